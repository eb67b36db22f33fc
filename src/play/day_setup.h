// Game set-up of one day, without a window: the day's settings, the replay
// of an operation log, the removal of trains that do not run, the save or
// start preset, the instruction buttons, the conversions of older data, the
// worker minute, the ticks of a game minute and the loop state. The game
// calls it after its menu; daysim and demodata after openGameFolder
// (play/pass_start.h).
#pragma once
#include <cstddef>

#include "sim/game_clock.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"

struct DayChoice {
    int runFlg = runManual;   // run mode, tables/run_mode.h
    int rinjiOpt = 1;         // extra-train level 0..3 (-1: every extra train runs)
    int amaiFlg = 0;          // lenient delay counting
    bool closed[12] = {};     // closed platforms 1..11 (a platform that does not exist is never closed)
    int chienTime = defaultChienTime;  // start minute of a delay-recovery run
    int preset = 0;           // start preset U0..U6; -1 the start data alone (as the presets are made)
    const char* save = nullptr;    // save slot "01".."11" instead of a preset
    const char* replay = nullptr;  // operation-log slot "01".."10" to replay
};

// The start preset of a recorded day by its log's sdataFlg: 10 + n is Un,
// and 0, a plain start, is U0 as well.
int recordedPreset(int sdataFlg);

// Results of setUpDay besides 0.
constexpr int setUpBadLog = -1;        // the operation log cannot be loaded or is refused
constexpr int setUpBadSave = -2;       // the save cannot be used
constexpr int setUpBadPreset = -3;     // the start preset is missing or cannot be used
constexpr int setUpMissingSave = 1;    // the save slot is empty: the day goes on from the start data

// Sets up the day from the data loaded at start (start data in gD and the
// train table). Returns 0, setUpMissingSave, or a negative code with a
// message in `error`.
int setUpDay(const DayChoice& choice, ClockLoopState* loop, char* error, std::size_t errorSize);

// setUpDay in its four steps, for the game, which shows its loading screen
// and joins its sound worker between the first two and logs the start
// between the last two. Errors are returned with their message, not logged.
// The day's settings from the choice, the operation log of a replay, the
// worker minute and the trains that do not run. 0 or setUpBadLog.
int chooseDay(const DayChoice& choice, ClockLoopState* loop, char* error, std::size_t errorSize);
// The start clock and the save or the start preset. 0, setUpMissingSave,
// setUpBadSave or setUpBadPreset.
int loadDay(const DayChoice& choice, ClockLoopState* loop, char* error, std::size_t errorSize);
// The loop state, the period music's slot and the closed-platform count.
void handOverToLoop(ClockLoopState* loop);
// The instruction buttons of the loaded day (setUpButtonPositions), the
// conversions of older data (with their log lines), the ticks of a game
// minute and the deferred-data worker's hooks.
void finishDaySetUp();
