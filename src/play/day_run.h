// A whole game day without window or pacing: the model passes from the
// current clock to the end of the day, with an account of what the trains
// did, stuck trains, a call at every game minute and the invariant check
// after every pass. The state hash is computed only by those who ask. Used
// by daysim, demodata, the benchmarks and the tests.
#pragma once
#include <cstdint>

#include "sim/game_clock.h"
#include "sim/invariants.h"

struct DayOptions {
    bool check = false;              // invariant check after every pass; stop at the first breach
    long maxPasses = 4000000;        // a safety bound, far beyond one day
    // Called at each new game minute (when set); simulationStateHash gives
    // the minute's hash to those who need it.
    void (*onMinute)(void* context, int minute) = nullptr;
    void* context = nullptr;
    // Called in every pass before its operation is read (when set).
    void (*beforeInput)(void* context) = nullptr;
    // Called after every pass (when set) with the pass number.
    void (*onPass)(void* context, long pass) = nullptr;
};

enum class DayEnd { noTrainLeft, pastLastMinute, recoveryGoal, invariantBroken, passLimit };

struct DaySummary {
    int startMinute = 0;
    int endMinute = 0;
    DayEnd reason = DayEnd::passLimit;
    long passes = 0;
    int appeared = 0;     // scheduled trains that entered the station area
    int arrived = 0;      // first arrivals of trains
    int departed = 0;     // departures of trains standing for departure (state 11)
    int left = 0;         // trains that left the station area at a line end
    int stabled = 0;      // trains that went to stand stabled (state 6 or 21)
    int stuckWaiting = 0; // trains waiting for a platform choice in an automatic run
    int stuckStill = 0;   // trains that wanted to act and did not move for 60 minutes
    int peakInArea = 0;   // most trains in the station area at once
    int sidingOrders = 0; // siding orders carried out (the player's or a replay's)
    int peakInAreaByHour[30] = {};  // the same within each hour of the game clock (0..29)
    int arrivalsByHour[30] = {};  // first arrivals by hour of the game clock (0..29)
    InvariantReport invariants;
};

// Runs the day from the current clock. Returns 0 when it ended by the end
// test, 1 when an invariant broke (with --check) or the pass bound was hit.
int runDay(ClockLoopState& loop, const DayOptions& options, DaySummary* summary);

// A hash of the simulation state: the game-data block and the used train slots.
std::uint64_t simulationStateHash();

// The reason as a short text.
const char* dayEndText(DayEnd reason);

// Trains in the station area now: slots in use that have appeared.
int trainsInArea();

// The hour with the most first arrivals (the earliest of equals), or -1 when none arrived.
int busiestHour(const DaySummary& s);
