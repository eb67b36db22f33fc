/*
 * Feeds the model pass's operation input from the kit: key states and mouse events pass through
 * play's game-screen decoders once installKitInput registers both reads.
 */
#include "kit_input.h"

#include "platform/kit/input.h"
#include "play/input_keys.h"
#include "play/input_mouse.h"
#include "play/operation_codes.h"
#include "play/operation_poll.h"
#include "tables/names.h"

namespace {

int gameKeys() {
    char keys[256] = {};
    // A failed key read yields opNone instead of decoding the zeroed array.
    if (GetAllKeyStates(keys) != 0) return opNone;
    return decodeKeys(keys, keyModeGame, phaseGame, editionYear);
}

int gameMouse() { return readGameMouse(GetMousePosition, PopMouseEvent); }

}  // namespace

void installKitInput() { setOperationInput(OperationInput{gameMouse, gameKeys}); }
