/*
 * Runs a loaded day headless to its end and counts arrivals on the way. runDemoDay seeds a static
 * watch from the current train table, so arrivals already set before the run are not counted. It
 * then runs the day with the invariant check, and watchArrivals is called after each pass. The
 * watch compares each slot's actualArrival with the value it last saw. runDayWithoutWaits swaps in
 * a clock hook that does nothing around runDay, then clears the hooks again.
 */
#include "demo_day.h"

#include "tables/settings_record.h"
#include "platform/sys/clock.h"
#include "sim/game_clock.h"
#include "tables/global_data.h"

namespace {

// Watches the first arrivals at platforms that the punctuality counters count.
struct ArrivalWatch {
    i16 seen[trainTableSlots];
    bool live[trainTableSlots];
    DemoDayRun* run;
};

void watchArrivals(void* context, long) {
    ArrivalWatch& w = *static_cast<ArrivalWatch*>(context);
    const TrainKind* kinds = gD.trainKinds();
    for (int t = 0; t < gD.trainCount; ++t) {
        const TrainRecord& r = TrainDB[t];
        if (r.state == stateFree) {
            w.live[t] = false;
            continue;
        }
        // A slot that was free and now holds a record starts from that record's current arrival,
        // so a record placed with its arrival already set is not counted.
        if (!w.live[t]) {  // a record new in this slot
            w.live[t] = true;
            w.seen[t] = r.actualArrival;
        }
        if (r.actualArrival == w.seen[t]) continue;
        w.seen[t] = r.actualArrival;
        const int kind = r.arrivalService.kind;
        // Only changes at platforms 1..platformCount count, and only for kinds in the kind table
        // other than 9 whose category lies in 0..3.
        if (r.location < 1 || r.location > platformCount || kind == 9 || kind < 0 || kind >= trainKindCount) continue;
        if (kinds[kind].category < 0 || kinds[kind].category > 3) continue;
        // A delay up to gC.amaiFlg counts as on time: with amaiFlg 2, a scheduled 600 and an
        // actual 602 give 2, which is on time.
        if (r.actualArrival - r.schedArrival <= gC.amaiFlg) ++w.run->onTimeArrivals;
        else ++w.run->lateArrivals;
    }
}

}  // namespace

DemoDayRun runDemoDay(ClockLoopState& loop) {
    DemoDayRun run;
    static ArrivalWatch watch;
    for (int t = 0; t < trainTableSlots; ++t) {
        watch.seen[t] = TrainDB[t].actualArrival;
        watch.live[t] = TrainDB[t].state != stateFree;
    }
    watch.run = &run;
    DayOptions options;
    options.check = true;
    options.onPass = watchArrivals;
    options.context = &watch;
    run.result = runDayWithoutWaits(loop, options, &run.summary);
    return run;
}

int runDayWithoutWaits(ClockLoopState& loop, const DayOptions& options, DaySummary* summary) {
    // The hook whose argument is ignored stands in for the clock's wait, so passes follow each
    // other at once.
    setClockHooks(ClockHooks{nullptr, [](int) {}});
    const int result = runDay(loop, options, summary);
    setClockHooks(ClockHooks{nullptr, nullptr});
    return result;
}
