// The kit's keyboard and mouse read through play's decoders: the one input
// path of the game (its game screen and menus) and of daysim's scripted
// player. Reads the kit's key array, pointer and button-event queue; opens
// nothing. No other room reads them.
#pragma once
#include "play/input_keys.h"
#include "play/input_mouse.h"

// decodeKeys on the kit's key array (GetAllKeyStates), programPhase and
// editionYear: the key reported now, or -1.
int getKeyOperation(int mode);

// The left button's click of one read, the whole queue drained
// (DrainLeftClick): what the mouse decoders take.
LeftClick takeLeftClick();

// One read of the pointer, as every screen's mouse decoder takes it: where
// it is now (GetMousePosition) and the left button's click (takeLeftClick).
struct PointerRead {
    int x = 0;
    int y = 0;
    LeftClick click;
};
PointerRead readPointer();

// The game screen's mouse report: the pointer's hover and the click of the
// read through decodeGameMouse.
int getMouseOperation();

// The game screen's mouse and keys (mode 1) as the model pass's operation
// input.
void installGameInput();

// Drops the button events the kit has queued: a screen handing over to the
// next leaves it no click of its own.
void dropQueuedClicks();
