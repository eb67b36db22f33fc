/*
 * Hands the kit's pointer query and event queue to play's click drain and game-screen decoder.
 */
#include "shell/input_mouse.h"

#include "platform/kit/input.h"

static_assert(leftButtonMask == mouseButtonLeft && releaseEventKind == mouseEventRelease,
              "play reads the kit's button events by the kit's codes");

LeftClick takeLeftClick() { return drainLeftClick(PopMouseEvent); }

int getMouseOperation() { return readGameMouse(GetMousePosition, PopMouseEvent); }
