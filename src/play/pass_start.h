// The start of a game pass without a window: the resets of the state every
// pass starts from, then its files (table locks, key file, settings file,
// start data) and the layout defaults of their data. The start data replace
// the game-data block gD whole (its counters, layout words, occupancy,
// statistics and operation log among it): nothing an earlier day left in gD
// outlives them, so the pass start resets none of it, and the day's set-up
// starts the single-line counters. The game takes the two halves around its
// own first steps (caption, debug configuration); daysim, demodata,
// playscript and the tests take them whole (openGameFolder).
#pragma once
#include <cstddef>

// The resets of a pass before its files are read: the setting defaults and
// the start minute of a delay-recovery run, the start preset flag, the
// platform count and the program's data version, the replay, the input
// pairing, the deferred data (a worker is joined), the loop state and the
// program phase. The log level is left as it is.
void resetPassState();

// Results of loadPassFiles besides 0.
constexpr int passKeysBad = -1;       // the key file cannot be used: `error` says why, not yet reported
constexpr int passStartDataBad = -2;  // the start data cannot be used: loadStartData has reported it

// The files of a pass: creates the table locks, drops the deferred block of
// an earlier pass, reads the key file, resets the train table, reads the
// settings file (the log level in force stays), reads the start data (errors
// shown with `caption`), which place the train table's first slots, gD whole
// and the deferred block, and applies their layout defaults
// (applyLayoutDefaults).
int loadPassFiles(const char* caption, char* error, std::size_t errorSize);

// A headless run's pass start in the working folder (a game folder): the
// file prefix and year of edition `edition` as the program of that edition
// derives them from its name (useEditionNames), resetPassState, the log at
// `logLevel` (the game's debug configuration decides it there), then
// loadPassFiles. `caption` names the program in messages. Returns 0, or -1
// with a message.
int openGameFolder(const char* caption, int edition, int logLevel, char* error, std::size_t errorSize);
