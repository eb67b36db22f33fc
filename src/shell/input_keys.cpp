/*
 * Decodes the kit's key array into one operation code; a failed read gives opNone.
 */
#include "shell/input_keys.h"

#include "platform/kit/input.h"
#include "play/operation_codes.h"
#include "shell/pass_state.h"
#include "tables/names.h"

int getKeyOperation(int mode) {
    char keys[256] = {};
    if (GetAllKeyStates(keys) != 0) return opNone;
    return decodeKeys(keys, mode, programPhase, editionYear);
}
