// The demo day as the game starts it, run headless: the compiled station and
// all its trains in the table, the settings of a run, the clock at a start
// minute; then the day runs through the game loop's passes to its end.
#pragma once
#include "demo_compiler.h"
#include "sim/global_data.h"
#include "sim/step_day.h"

struct DemoDayRun {
    int result = -1;
    DaySummary summary;
    int onTimeArrivals = 0;  // first arrivals at platforms that the statistics count
    int lateArrivals = 0;
};

// Puts the compiled day into the tables (gD as compiled, tdA and tdB in the
// train table, as after the deferred merge) and sets up run mode, extra-train
// level and clock as game set-up does for a plain start. The extra-train
// classes that never run are removed.
void startDemoDay(const GlobalData& station, const DemoData& data, int runFlg, int rinjiOpt, int startMinute);

// Runs the day to its end with the invariant check after every pass.
DemoDayRun runDemoDay();
