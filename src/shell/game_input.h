// The game screen's input for the model pass: the kit's mouse and keys
// through the game-screen decoders.
#pragma once

// Installs the decoders as the operation input of the model pass.
void installGameInput();
