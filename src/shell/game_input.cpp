/*
 * Binds the mouse decoder and the game-mode key decoder as the model pass's operation input.
 */
#include "shell/game_input.h"

#include "play/operation_poll.h"
#include "shell/input_keys.h"
#include "shell/input_mouse.h"

namespace {

int gameKeys() { return getKeyOperation(keyModeGame); }

}  // namespace

void installGameInput() { setOperationInput(OperationInput{getMouseOperation, gameKeys}); }
