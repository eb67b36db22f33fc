// Whole days on the fixture station: the day ends by the end test with no
// stuck train and no broken invariant, and runs repeat exactly.
#include "step_fixture.h"

#include <cstdint>
#include <vector>

#include "play/day_run.h"
#include "step_day_station.h"

namespace {

struct DayRun {
    int result = -1;
    DaySummary summary;
    std::vector<std::uint64_t> hashes;
};

class StepDay : public StepTest, public ::testing::WithParamInterface<int> {
protected:
    DayRun runFixtureDay(int runFlg) {
        buildDayStation(DayStationPlan{4, 2});
        addDayTimetable(36, 30, 4);
        gC.runFlg = static_cast<i16>(runFlg);
        gC.logLevel = 0;
        setClock(290, 0);
        DayRun run;
        ClockLoopState loop;
        loop.dataWorkerMinute = 230;
        DayOptions options;
        options.check = true;
        options.context = &run;
        options.onMinute = [](void* c, int) { static_cast<DayRun*>(c)->hashes.push_back(simulationStateHash()); };
        run.result = runDay(loop, options, &run.summary);
        return run;
    }
};

TEST_P(StepDay, EndsByTheEndTestWithNothingStuck) {
    const DayRun run = runFixtureDay(GetParam());
    const DaySummary& s = run.summary;
    EXPECT_EQ(run.result, 0) << s.invariants.first;
    EXPECT_EQ(s.invariants.breaches, 0) << s.invariants.first;
    EXPECT_EQ(s.reason, DayEnd::noTrainLeft);
    EXPECT_EQ(s.appeared, 36);
    EXPECT_EQ(s.arrived, 36);
    EXPECT_EQ(s.departed, 36);
    EXPECT_EQ(s.left, 36);
    EXPECT_EQ(s.stuckWaiting, 0);
    EXPECT_EQ(s.stuckStill, 0);
    EXPECT_GT(s.endMinute, 300 + 30 * 35);
    EXPECT_LT(s.endMinute, lastMinuteOfDay);
    EXPECT_EQ(gD.delayStats[0][4] + gD.delayStats[1][4] + gD.delayStats[3][4], 72);
    // A train every 30 minutes: two arrivals in each hour of the day's span.
    int byHour = 0;
    for (int n : s.arrivalsByHour) byHour += n;
    EXPECT_EQ(byHour, s.arrived);
    ASSERT_GE(busiestHour(s), 5);
    EXPECT_EQ(s.arrivalsByHour[busiestHour(s)], 2);
}

TEST_P(StepDay, TwoRunsGiveTheSameHashes) {
    const DayRun first = runFixtureDay(GetParam());
    const DayRun second = runFixtureDay(GetParam());
    ASSERT_FALSE(first.hashes.empty());
    EXPECT_EQ(first.hashes, second.hashes);
}

INSTANTIATE_TEST_SUITE_P(RunModes, StepDay, ::testing::Values(0, 1));

}  // namespace

namespace {

// The benchmark's busy day: 11 platforms, sidings full of stabled stock and a
// train every minute, with the invariants checked after every pass.
TEST_F(StepDay, BusyDayKeepsEveryInvariant) {
    buildDayStation(DayStationPlan{11, 6});
    for (int i = 0; i < 200; ++i)
        addThroughTrain(i % 2 == 0, 1 + (i / 2) % 11, 300 + i, 20, static_cast<u16>(100 + 2 * i),
                        static_cast<i16>(i % 4));
    gC.logLevel = 0;
    setClock(290, 0);
    ClockLoopState loop;
    DayOptions options;
    options.check = true;
    DaySummary s;
    EXPECT_EQ(runDay(loop, options, &s), 0) << s.invariants.first;
    EXPECT_EQ(s.left, 200);
    EXPECT_GE(s.peakInArea, 60);
    // A train a minute from 05:00: the busiest hour is a full one.
    const int busiest = busiestHour(s);
    ASSERT_GE(busiest, 5);
    EXPECT_GE(s.arrivalsByHour[busiest], 55);
    EXPECT_EQ(s.stuckStill + s.stuckWaiting, 0);
}

}  // namespace
