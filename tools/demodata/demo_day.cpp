#include "demo_day.h"

#include <cstring>

#include "data/settings_record.h"
#include "platform/sys/clock.h"
#include "sim/game_clock.h"
#include "sim/global_data.h"
#include "sim/step.h"
#include "sim/train_table.h"

void startDemoDay(const GlobalData& station, const DemoData& data, int runFlg, int rinjiOpt, int startMinute) {
    std::memcpy(&gD, &station, sizeof gD);
    resetTrainTable();
    int n = 0;
    for (const auto* block : {&data.tdA, &data.tdB})
        for (const TrainRecord& t : *block) TrainDB[n++] = t;
    gD.trainCount = static_cast<i16>(n);
    for (int t = 0; t < n; ++t) {
        const i32 c = TrainDB[t].extraClass;
        if (c == 3 || c == 10003 || (c == 9 && (runFlg == 2 || runFlg == 4))) TrainDB[t].state = stateFree;
    }
    gC.runFlg = static_cast<i16>(runFlg);
    gC.rinjiOpt = static_cast<i16>(rinjiOpt);
    gC.amaiFlg = 0;
    for (i16& p : gC.platformClosed) p = 0;
    closedPlatformCount = 0;
    for (int& s : arrivalTickStamp) s = 0;
    extraTicksPerMinute = 3;
    gD.singleLineCount = -5;
    gD.singleLineNextMinute = 0;
    gD.singleLineDirection = 0;
    gD.gameClock = static_cast<i16>(startMinute);
    gD.subTick = 0;
    gD.dataVersion = 1510;
}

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
        if (!w.live[t]) {  // a record new in this slot
            w.live[t] = true;
            w.seen[t] = r.actualArrival;
        }
        if (r.actualArrival == w.seen[t]) continue;
        w.seen[t] = r.actualArrival;
        const int kind = r.arrivalService.kind;
        if (r.location < 1 || r.location > platformCount || kind == 9 || kind < 0 || kind >= trainKindCount) continue;
        if (kinds[kind].category < 0 || kinds[kind].category > 3) continue;
        if (r.actualArrival - r.schedArrival <= gC.amaiFlg) ++w.run->onTimeArrivals;
        else ++w.run->lateArrivals;
    }
}

}  // namespace

DemoDayRun runDemoDay() {
    DemoDayRun run;
    static ArrivalWatch watch;
    for (int t = 0; t < trainTableSlots; ++t) {
        watch.seen[t] = TrainDB[t].actualArrival;
        watch.live[t] = TrainDB[t].state != stateFree;
    }
    watch.run = &run;
    setClockHooks(ClockHooks{nullptr, [](int) {}});
    ClockLoopState loop;
    loop.dataWorkerMinute = 230;
    DayOptions options;
    options.check = true;
    options.onPass = watchArrivals;
    options.context = &watch;
    run.result = runDay(loop, options, &run.summary);
    setClockHooks(ClockHooks{nullptr, nullptr});
    return run;
}
