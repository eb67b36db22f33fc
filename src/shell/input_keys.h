// Keyboard decoding: the kit's key array (DirectInput scan codes, 1 = down)
// to one operation code. Reports the keys held now; when a key counts as a
// stroke is the caller's business.
#pragma once

// Modes of getKeyOperation.
constexpr int keyModeTitle = 0;
constexpr int keyModeGame = 1;    // the game screen and the pause menu
constexpr int keyModeEnding = 2;

// Program phases: the title menu, the game, the ending.
constexpr int phaseMenu = 1;
constexpr int phaseGame = 2;
constexpr int phaseEnding = 3;

// The code of the keys down in `keys` (256 entries): Esc first, then the
// command keys by precedence, "-" and 0, the digits, and the track keys of
// the game (mode 1) or the menu letters (modes 0 and 2). -1 when none.
// `phase` decides what "-" means; `edition` which track keys count.
int decodeKeys(const char* keys, int mode, int phase, int edition);

// decodeKeys on GetAllKeyStates, programPhase and editionYear.
int getKeyOperation(int mode);
