#include "play/input_keys.h"

#include "play/operation_codes.h"
#include "tables/global_data.h"

const KeyCode commandKeys[commandKeyCount] = {
    {88, opSaveLog},     {59, opToggleManual}, {28, opEnter},     {156, opEnter},     {15, opNextItem},
    {50, opMute},        {205, opEffectsUp},   {203, opEffectsDown}, {49, opNo},      {21, opYes},
    {208, opMusicDown},  {200, opMusicUp},     {38, opSpeedDown}, {35, opSpeedUp},
};

const int mainDigitScan[10] = {11, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const int padDigitScan[10] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};

const KeyCode menuLetters[menuLetterCount] = {{18, menuKeyE}, {44, menuKeyZ}, {30, menuKeyA}, {16, menuKeyQ}};

namespace {

bool down(const char* keys, int scan) { return scan > 0 && scan < 256 && keys[scan] != 0; }

int trackKey(const char* keys, int edition) {
    for (int t = firstKeyedTrack; t < locationCount; ++t) {
        if (t == skippedTrack && edition >= 1988 && edition <= 2015) continue;
        const int scan = gD.loc.trackKeyCode[t];
        if (scan >= 0 && down(keys, scan)) return t;
    }
    return opNone;
}

}  // namespace

int decodeKeys(const char* keys, int mode, int phase, int edition) {
    if (down(keys, scanEsc)) return opEscape;
    for (const KeyCode& k : commandKeys)
        if (down(keys, k.scan)) return k.code;
    if (down(keys, scanMinus) || down(keys, scanPadMinus)) return phase == phaseMenu ? menuKeyMinus : gameKeyMinus;
    if (down(keys, mainDigitScan[0]) || down(keys, padDigitScan[0])) return 0;
    for (int d = 9; d >= 1; --d)
        if (down(keys, mainDigitScan[d]) || down(keys, padDigitScan[d])) return d;
    if (mode == keyModeGame) return trackKey(keys, edition);
    for (const KeyCode& k : menuLetters)
        if (down(keys, k.scan)) return k.code;
    return opNone;
}
