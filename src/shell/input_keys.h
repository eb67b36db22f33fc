// The keyboard as the screens read it: the kit's key array through the
// decoder, in the current program phase and edition.
#pragma once
#include "play/input_keys.h"

// decodeKeys on GetAllKeyStates, programPhase and editionYear.
int getKeyOperation(int mode);
