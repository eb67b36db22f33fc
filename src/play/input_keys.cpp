/*
 * Maps the array of pressed keys to one operation or menu code per call, by a fixed priority:
 * Escape, the command keys in table order, minus, digit 0, digits 9 down to 1, then the track keys
 * in game mode or the menu letters otherwise. `keys` is indexed by scan code, with non-zero
 * meaning down. Track keys come from the location table's trackKeyCode, which applyStationDefaults
 * fills for data without a version.
 */
#include "play/input_keys.h"

#include "play/operation_codes.h"
#include "tables/global_data.h"

const KeyCode commandKeys[commandKeyCount] = {
    {scanF12, opSaveLog}, {scanF1, opToggleManual}, {scanEnter, opEnter}, {scanPadEnter, opEnter},
    {scanTab, opNextItem}, {scanM, opMute}, {scanRight, opEffectsUp}, {scanLeft, opEffectsDown},
    {scanN, opNo}, {scanY, opYes}, {scanDown, opMusicDown}, {scanUp, opMusicUp},
    {scanL, opSpeedDown}, {scanH, opSpeedUp},
};

const int mainDigitScan[10] = {scan0, scan1, scan2, scan3, scan4, scan5, scan6, scan7, scan8, scan9};
const int padDigitScan[10] = {scanPad0, scanPad1, scanPad2, scanPad3, scanPad4,
                              scanPad5, scanPad6, scanPad7, scanPad8, scanPad9};

const KeyCode menuLetters[menuLetterCount] = {{scanE, menuKeyE}, {scanZ, menuKeyZ}, {scanA, menuKeyA}, {scanQ, menuKeyQ}};

namespace {

// Only scan codes 1..255 are looked up; 0, negatives and larger codes never count as down.
bool down(const char* keys, int scan) { return scan > 0 && scan < 256 && keys[scan] != 0; }

int trackKey(const char* keys, int edition) {
    for (int t = firstKeyedTrack; t < locationCount; ++t) {
        // skippedTrack has no key in editions 1988..2015.
        if (t == skippedTrack && edition >= 1988 && edition <= 2015) continue;
        const int scan = gD.loc.trackKeyCode[t];
        // A negative code means no key; the lowest location with a pressed key wins.
        if (scan >= 0 && down(keys, scan)) return t;
    }
    return opNone;
}

}  // namespace

int decodeKeys(const char* keys, int mode, int phase, int edition) {
    if (down(keys, scanEsc)) return opEscape;
    for (const KeyCode& k : commandKeys)
        if (down(keys, k.scan)) return k.code;
    // Minus gives a different code in the menu phase.
    if (down(keys, scanMinus) || down(keys, scanPadMinus)) return phase == phaseMenu ? menuKeyMinus : gameKeyMinus;
    // Digit 0 outranks the others, and the rest go from 9 down: 0 and 5 give 0, 3 and 7 give 7.
    if (down(keys, mainDigitScan[0]) || down(keys, padDigitScan[0])) return 0;
    for (int d = 9; d >= 1; --d)
        if (down(keys, mainDigitScan[d]) || down(keys, padDigitScan[d])) return d;
    if (mode == keyModeGame) return trackKey(keys, edition);
    for (const KeyCode& k : menuLetters)
        if (down(keys, k.scan)) return k.code;
    return opNone;
}

// Platforms 1..9 map to their digit, 10 to digit 0 (10 % 10) and 11 to minus; any other number
// gives -1.
int platformKeyScan(int platform) {
    if (platform < 1 || platform > 11) return -1;
    return platform == 11 ? scanMinus : mainDigitScan[platform % 10];
}
