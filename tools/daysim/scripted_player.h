// The scripted player of daysim's manual runs, and the operation passes of a
// headless day: the player's strokes go through the kit's input, the
// decoders and pollOperation exactly as a player's would, so they are
// recorded in gD.opLog and can be replayed.
#pragma once

// Forgets the player's plans and the kit's input.
void resetScriptedPlayer();

// The input step of one headless pass: the player's next key press or click
// (when `play`), then pollOperation, the prompt's model and the dispatch.
void operationPass(bool play);

// Siding orders the player gave.
int scriptedSidingOrders();
