// The state changes of the station displays' drawing, gathered into one model
// step that runs once in every full pass whether or not anything is drawn.
#pragma once

// Before the station is drawn, in the game loop's drawing order: clears
// waitingTrain (the panels enter every train that still waits), the platform
// and side-track panels, the once-a-minute board refresh (subTick mod 30 =
// 25), the ticker's ageing, the approach panels' waiting trains and the
// boards' strip cells. The render halves only read.
void runDisplayModel();
// After the station is drawn: the approach queues' back trains move up and
// the departure boards' flashes and rolls count, so that what the drawing
// shows lasts as many drawn passes as the counters say.
void advanceDisplayModel();
