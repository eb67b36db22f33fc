// The headless day runner and its account of the trains.
#include "play/day_run.h"

#include <cstring>

#include "play/model_pass.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"
#include "tables/global_data.h"
#include "sim/siding_orders.h"
#include "sim/train_table.h"

namespace {

// Minutes without a change in state, location or head cell before a train counts as standing
// still; it is also how far nextTime must lie behind the clock.
constexpr int stillMinutes = 60;

// Per-slot snapshot of the previous pass, compared by account to detect each change once.
struct Watch {
    i16 state;
    i16 location;
    i16 headCell;
    i16 actualArrival;
    int sinceMinute;  // the minute from which the train has not moved
};

// All trainTableSlots are filled by watchAll, but account and countStuck read only the used slots.
Watch watches[trainTableSlots];

int usedSlots() {
    const int n = gD.trainCount;
    return n < 0 ? 0 : (n > trainCountMax ? trainCountMax : n);
}

// sinceMinute starts at the clock of the run's start, so a train that never moves counts as still
// 60 minutes after that.
void watchAll() {
    for (int t = 0; t < trainTableSlots; ++t) {
        const TrainRecord& r = TrainDB[t];
        watches[t] = Watch{r.state, r.location, r.headCell, r.actualArrival, gD.gameClock};
    }
}

// Counts what each train did in the pass just run.
void account(DaySummary& s) {
    const int n = usedSlots();
    for (int t = 0; t < n; ++t) {
        const TrainRecord& r = TrainDB[t];
        Watch& w = watches[t];
        // Each change is counted once, because the snapshot is updated right after the
        // comparisons.
        if (w.state == stateScheduled && r.state != stateScheduled && r.state != stateFree) ++s.appeared;
        // A first arrival is actualArrival going from 0 to non-zero; it is bucketed by the clock's
        // hour (e.g. minute 1435 gives hour 23), and hours outside 0..29 count only in the total.
        if (w.actualArrival == 0 && r.actualArrival != 0 && r.state != stateFree) {
            ++s.arrived;
            const int hour = gD.gameClock / 60;
            if (hour >= 0 && hour < 30) ++s.arrivalsByHour[hour];
        }
        if (w.state == stateAtPlatform && r.state == stateRunning) ++s.departed;
        if (isMovingState(w.state) && r.state == stateFree) ++s.left;
        if (w.state != r.state && (r.state == stateStabled || r.state == stateNightStabled)) ++s.stabled;
        // Any change of state, location or head cell restarts the still time.
        if (r.state != w.state || r.location != w.location || r.headCell != w.headCell) w.sinceMinute = gD.gameClock;
        w.state = r.state;
        w.location = r.location;
        w.headCell = r.headCell;
        w.actualArrival = r.actualArrival;
    }
    const int inArea = trainsInArea();
    if (inArea > s.peakInArea) s.peakInArea = inArea;
    const int hour = gD.gameClock / 60;
    if (hour >= 0 && hour < 30 && inArea > s.peakInAreaByHour[hour]) s.peakInAreaByHour[hour] = inArea;
}

// At the end of the day: trains left waiting or standing still.
void countStuck(DaySummary& s) {
    const int n = usedSlots();
    for (int t = 0; t < n; ++t) {
        const TrainRecord& r = TrainDB[t];
        if (r.state == stateFree || r.state == stateScheduled || r.state == stateStabled ||
            r.state == stateNightStabled)
            continue;
        // A train awaiting a choice counts as waiting only in an automatic run; otherwise it goes
        // on to the still test.
        if (r.state == stateAwaitingChoice && automaticRun()) {
            ++s.stuckWaiting;
            continue;
        }
        const bool still = gD.gameClock - watches[t].sinceMinute >= stillMinutes;
        // A train wants to act when it is moving or its nextTime is at least 60 minutes past, e.g.
        // nextTime 540 at clock 600; trains whose nextTime is nextTimeHeld are never counted.
        const bool wanted = isMovingState(r.state) || r.nextTime <= gD.gameClock - stillMinutes;
        if (still && wanted && r.nextTime != nextTimeHeld) ++s.stuckStill;
    }
}

DayEnd endReason() {
    // The recovery goal is reached when a recoveryTime is set and lies more than 5 minutes before
    // the clock.
    if (recoveryRun() && gD.recoveryTime != 0 && gD.recoveryTime < gD.gameClock - 5) return DayEnd::recoveryGoal;
    if (gD.gameClock > lastMinuteOfDay) return DayEnd::pastLastMinute;
    return DayEnd::noTrainLeft;
}

// FNV-1a over 8-byte words (the tail byte by byte): the whole state is
// about 1.3 MB, so a word at a time keeps a hash per minute affordable.
std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t size) {
    // Words are read with memcpy, so no alignment is needed, but their value follows the machine's
    // byte order.
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        h ^= word;
        h *= 1099511628211ull;
    }
    for (; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

int trainsInArea() {
    int count = 0;
    const int n = usedSlots();
    for (int t = 0; t < n; ++t)
        if (TrainDB[t].state != stateFree && TrainDB[t].state != stateScheduled) ++count;
    return count;
}

int busiestHour(const DaySummary& s) {
    int best = -1;
    // The strict comparison keeps the earliest hour of equals: with 12 arrivals at hours 7 and 17
    // the result is 7.
    for (int h = 0; h < 30; ++h)
        if (s.arrivalsByHour[h] > 0 && (best < 0 || s.arrivalsByHour[h] > s.arrivalsByHour[best])) best = h;
    return best;
}

std::uint64_t simulationStateHash() {
    // The FNV 64-bit offset basis; the train table is hashed after gD, and only its used slots.
    std::uint64_t h = 14695981039346656037ull;
    h = fnv(h, &gD, sizeof gD);
    h = fnv(h, TrainDB, sizeof(TrainRecord) * static_cast<std::size_t>(usedSlots()));
    return h;
}

const char* dayEndText(DayEnd reason) {
    switch (reason) {
    case DayEnd::noTrainLeft: return "no train left to run";
    case DayEnd::pastLastMinute: return "past 29:00";
    case DayEnd::recoveryGoal: return "delay-recovery goal reached";
    case DayEnd::invariantBroken: return "invariant broken";
    case DayEnd::passLimit: return "pass limit";
    }
    return "?";
}

int runDay(ClockLoopState& loop, const DayOptions& options, DaySummary* summary) {
    DaySummary local;
    // With a null summary the counts go to a local summary and are discarded.
    DaySummary& s = summary ? *summary : local;
    s = DaySummary{};
    s.startMinute = gD.gameClock;
    // Siding orders are counted as the difference of the running total since the day's start.
    const long ordersBefore = sidingOrdersCarriedOut();
    // Every exit records the reason and end minute, then counts stuck trains against the final
    // snapshot.
    const auto finish = [&](DayEnd reason) {
        s.reason = reason;
        s.endMinute = gD.gameClock;
        s.sidingOrders = static_cast<int>(sidingOrdersCarriedOut() - ordersBefore);
        countStuck(s);
    };
    // The snapshot must be taken before the first pass so that the first account has a base.
    watchAll();
    for (long pass = 0; pass < options.maxPasses; ++pass) {
        const int minuteBefore = gD.gameClock;
        ModelPassHooks hooks;
        hooks.beforeInput = options.beforeInput;
        hooks.context = options.context;
        const bool ended = runModelPass(loop, hooks).ended;
        ++s.passes;
        account(s);
        if (options.onPass) options.onPass(options.context, pass);
        // The check runs after account, so the summary includes the breaking pass.
        if (options.check && checkInvariants(&s.invariants) > 0) {
            finish(DayEnd::invariantBroken);
            return 1;
        }
        // onMinute fires only when the clock changed during the pass; a jump of several minutes
        // gives one call with the new minute.
        if (options.onMinute && gD.gameClock != minuteBefore)
            options.onMinute(options.context, gD.gameClock);
        if (ended) {
            finish(endReason());
            return 0;
        }
    }
    // Reached only when maxPasses passes ran without the day ending.
    finish(DayEnd::passLimit);
    return 1;
}
