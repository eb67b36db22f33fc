// Keyboard decoding: the kit's key array (DirectInput scan codes, 1 = down)
// to one operation code. Reports the keys held now; when a key counts as a
// stroke is the caller's business. The key tables are public so that the
// help page can be made from them.
#pragma once
#include "platform/kit/key_codes.h"

// Modes of the keyboard decoder.
constexpr int keyModeTitle = 0;
constexpr int keyModeGame = 1;    // the game screen and the pause menu
constexpr int keyModeEnding = 2;

// Program phases: the title menu, the game, the ending.
constexpr int phaseMenu = 1;
constexpr int phaseGame = 2;
constexpr int phaseEnding = 3;

struct KeyCode {
    int scan;
    int code;
};

// Command keys, highest precedence first.
constexpr int commandKeyCount = 14;
extern const KeyCode commandKeys[commandKeyCount];
// Digits 0..9: main row, then keypad.
extern const int mainDigitScan[10];
extern const int padDigitScan[10];
// What "-" reports: 10 in the title menu, 11 elsewhere.
constexpr int menuKeyMinus = 10;
constexpr int gameKeyMinus = 11;
// What the letters of the title menu and the ending screen report.
constexpr int menuKeyA = 11;
constexpr int menuKeyZ = 12;
constexpr int menuKeyQ = 21;
constexpr int menuKeyE = 23;
// Those letters, in precedence order.
constexpr int menuLetterCount = 4;
extern const KeyCode menuLetters[menuLetterCount];
// Track keys come from the station's trackKeyCode for tracks 12..29; this
// track's key selects nothing in editions 1988 to 2015.
constexpr int firstKeyedTrack = 12;
constexpr int skippedTrack = 16;

// The code of the keys down in `keys` (256 entries): Esc first, then the
// command keys by precedence, "-" and 0, the digits, and the track keys of
// the game (mode 1) or the menu letters (modes 0 and 2). -1 when none.
// `phase` decides what "-" means; `edition` which track keys count.
int decodeKeys(const char* keys, int mode, int phase, int edition);

// The key that picks platform 1..11 on the game screen: its digit on the main
// row, 0 for 10 and "-" for 11. -1 for any other number.
int platformKeyScan(int platform);
