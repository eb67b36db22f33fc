/*
 * Reads the kit's key array, pointer position and queued left-button events and passes them
 * through play's decoders to get operation codes; installGameInput gives the mouse reader and a
 * game-mode key reader to the operation poll.
 */
#include "input/kit_input.h"

#include "platform/kit/input.h"
#include "play/operation_codes.h"
#include "play/operation_poll.h"
#include "play/play_state.h"
#include "tables/names.h"

int getKeyOperation(int mode) {
    char keys[256] = {};
    // A failed read of the key array reports no operation.
    if (GetAllKeyStates(keys) != 0) return opNone;
    return decodeKeys(keys, mode, programPhase, editionYear);
}

LeftClick takeLeftClick() {
    LeftClick click;
    int whole = 0;
    click.seen = DrainLeftClick(&click.x, &click.y, &whole, &click.pressX, &click.pressY) == 0;
    click.whole = click.seen && whole != 0;
    return click;
}

PointerRead readPointer() {
    PointerRead read;
    GetMousePosition(&read.x, &read.y);
    read.click = takeLeftClick();
    return read;
}

int getMouseOperation() {
    const PointerRead p = readPointer();
    return decodeGameMouse(p.x, p.y, p.click);
}

namespace {

int gameKeys() { return getKeyOperation(keyModeGame); }

}  // namespace

void installGameInput() { setOperationInput(OperationInput{getMouseOperation, gameKeys}); }

void dropQueuedClicks() { DrainLeftClick(nullptr, nullptr, nullptr, nullptr, nullptr); }
