// The mouse as the screens read it: the kit's pointer and button-event
// queue, and the game screen's decoder on them.
#pragma once
#include "play/input_mouse.h"

// For the menus and the game screen: takes events up to the oldest one with
// the left button and leaves the rest queued, so that a press and a release
// that came within one frame are reported in two frames and pair up as a click.
LeftClick takeLeftClick();

// decodeGameMouse on GetMousePosition and the oldest left-button event.
int getMouseOperation();
