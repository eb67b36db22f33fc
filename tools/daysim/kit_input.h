// daysim's game-screen input: the kit's key array and button-event queue,
// which the scripted player fills, read through play's decoders as the game
// reads them.
#pragma once

// Installs the reads as the operation input of the model pass.
void installKitInput();
