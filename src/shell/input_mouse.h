// The mouse as the screens read it: the kit's pointer and button-event
// queue, through play's drain and the game screen's decoder.
#pragma once
#include "play/input_mouse.h"

// For the menus: the whole queue drained (drainLeftClick on the kit's queue).
LeftClick takeLeftClick();

// readGameMouse on the kit's pointer and queue.
int getMouseOperation();
