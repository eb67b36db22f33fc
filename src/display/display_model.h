// The state changes of the station displays' drawing, gathered into one model
// step that runs once in every full pass whether or not anything is drawn.
#pragma once

// In the game loop's drawing order: clears waitingTrain (the panels enter
// every train that still waits), the platform and side-track panels, the
// once-a-minute board refresh (subTick mod 30 = 25), the ticker's ageing,
// the approach queues and the departure boards. The render halves only read.
void runDisplayModel();
