// The scripted player of daysim's manual runs: its strokes go through the
// kit's input, the game screen's decoders and the model pass's operation
// exactly as a player's would, so they are recorded in gD.opLog and can be
// replayed. It clicks where playscript does: the click points beside the
// decoders, on the buttons the day's set-up gave.
#pragma once

// Forgets the player's plans, the kit's input and the input pairing (the
// day's set-up has cleared the pass flags).
void resetScriptedPlayer();

// The player's next key press or click, before the pass reads its operation
// (a hook of the model pass).
void scriptedPlayerInput(void* context);
