// The game day's rules by the clock: the clock advance with the idle-time
// skip, the end test and its countdown, the release of the night trains at
// 28:00, the daily statistics clear, the deferred-data worker's start and
// poll. The model pass of src/play runs them in the loop's order.
#pragma once
#include "tables/train_record.h"

// Ticks added to the 30 of a game minute: 3 from edition 2021 on, else 0.
extern int extraTicksPerMinute;

constexpr int endCountdownPasses = 120;
constexpr int lastMinuteOfDay = 1740;      // the day ends once the clock is past it
constexpr int nightReleaseMinute = 1680;   // 28:00
constexpr int statsClearMinute = 255;      // 04:15
constexpr int dataWorkerStartTick = 19;
constexpr int dataWorkerNumber = 13;

// The loop's clock state for one game day (set up by game set-up).
struct ClockLoopState {
    int endCountdown = 0;
    int idleMinutes = 0;
    int skipTarget = 0;
    int statusTimer = 0;
    char statusText[256] = {};
    i16 dataWorkerMinute = 0;
    int workerNumber = 0;  // dataWorkerNumber while the worker runs, 0 when none
};

// Full passes in a game minute.
int ticksPerMinute();

// What one clock advance did.
struct ClockAdvance {
    bool newMinute = false;
    int skippedMinutes = 0;     // above 0 when the clock jumped
    bool refreshTitle = false;  // the title shows statusText anew (only while endCountdown is 0)
};

// One tick of the clock with the idle-time skip (full passes only).
ClockAdvance advanceClock(ClockLoopState& s);

// The end condition of the day: a delay-recovery goal reached more than 5
// minutes ago, the clock past 29:00, or no train left to run.
bool endConditionHolds();
// Counts the passes in a row in which the end condition holds. True once the
// day ends (endCountdown reached 120).
bool updateEndCountdown(ClockLoopState& s);
// The number shown in the countdown title (4..1), or 0 when none is shown.
int countdownNotice(int endCountdown);
// The late goal tests of delay-recovery runs, run at the countdown notices.
void lateRecoveryGoalTests();

// At 28:00 tick 1: trains stabled for the night go back to work. Returns
// how many were released.
int releaseNightTrains();
// At 04:15 tick 0: the punctuality counters start the day at 0. True when cleared.
bool clearDailyStatistics();
// The on-time streak ends while a standing train is overdue.
void resetStreakWhenOverdue();

// The deferred-data worker as the loop sees it. start: starts it (0 started);
// finish: waits for it to end, then applies what it decoded. Unset hooks
// mean no worker.
struct DataWorkerHooks {
    int (*start)() = nullptr;
    void (*finish)() = nullptr;
};
void setDataWorkerHooks(const DataWorkerHooks& hooks);
// Poll once per full pass: a started worker is finished and logged at the
// first poll, so its result lands on a fixed tick whatever the machine's
// speed (the decode takes milliseconds: the wait is normally none).
void pollDataWorker(ClockLoopState& s);
// Starts the worker at dataWorkerMinute, tick 19, when none runs.
void startDataWorkerIfDue(ClockLoopState& s);
