// The demo day run headless from a loaded game folder (loadGameFolderDay)
// through the game loop's passes to its end, counting the arrivals.
#pragma once
#include "tables/global_data.h"
#include "play/day_run.h"

struct DemoDayRun {
    int result = -1;
    DaySummary summary;
    int onTimeArrivals = 0;  // first arrivals at platforms that the statistics count
    int lateArrivals = 0;
};

// Runs the day to its end with the invariant check after every pass.
DemoDayRun runDemoDay(ClockLoopState& loop);

// runDay with the real clock's waits skipped (the passes are not paced).
int runDayWithoutWaits(ClockLoopState& loop, const DayOptions& options, DaySummary* summary);
