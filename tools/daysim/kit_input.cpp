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
    if (GetAllKeyStates(keys) != 0) return opNone;
    return decodeKeys(keys, keyModeGame, phaseGame, editionYear);
}

// The whole queue is drained; its last left-button event counts.
int gameMouse() {
    int px = 0, py = 0;
    GetMousePosition(&px, &py);
    LeftClick click;
    int button = 0, x = 0, y = 0, kind = 0;
    while (PopMouseEvent(&button, &x, &y, &kind) == 0) {
        if ((button & mouseButtonLeft) == 0) continue;
        click = LeftClick{true, x, y};
    }
    return decodeGameMouse(px, py, click);
}

}  // namespace

void installKitInput() { setOperationInput(OperationInput{gameMouse, gameKeys}); }
