// The kit's keyboard and mouse read through play's decoders: the one input
// path of the game (its game screen and menus) and of daysim's scripted
// player. Reads the kit's key array and button-event queue; opens nothing.
#pragma once
#include "play/input_keys.h"
#include "play/input_mouse.h"

// decodeKeys on the kit's key array (GetAllKeyStates), programPhase and
// editionYear: the key reported now, or -1.
int getKeyOperation(int mode);

// The left button's click of one read, the whole queue drained
// (DrainLeftClick): what the mouse decoders take.
LeftClick takeLeftClick();

// The game screen's mouse report: the pointer's hover and the click of the
// read through decodeGameMouse.
int getMouseOperation();

// The game screen's mouse and keys (mode 1) as the model pass's operation
// input.
void installGameInput();

// Drops the button events the kit has queued: a screen handing over to the
// next leaves it no click of its own.
void dropQueuedClicks();
