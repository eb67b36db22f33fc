// Whole days on the fixture station: the day ends by the end test with no
// stuck train and no broken invariant, and runs repeat exactly.
#include "step_fixture.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "play/day_run.h"
#include "sim/zaisen.h"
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
    // The hour of the peak holds it.
    EXPECT_EQ(*std::max_element(std::begin(s.peakInAreaByHour), std::end(s.peakInAreaByHour)), s.peakInArea);
    // A train a minute from 05:00: the busiest hour is a full one.
    const int busiest = busiestHour(s);
    ASSERT_GE(busiest, 5);
    EXPECT_GE(s.arrivalsByHour[busiest], 55);
    EXPECT_EQ(s.stuckStill + s.stuckWaiting, 0);
}

}  // namespace

namespace {

struct AreaCase {
    const char* what;
    i16 state;
    i16 location;
    i16 namedBy;  // the occupancy entry that names the train, -1 none
    int counted;
};

}  // namespace

// The count at once is of trains on the station's own tracks. A service
// waiting in a turnback siding beyond a line end is still to enter the area,
// although that siding's occupancy names it.
TEST_F(StepTest, TrainsInAreaCountsTrainsOnTheStationsTracks) {
    const AreaCase cases[] = {
        {"running on a route", stateRunning, 2, -1, 1},
        {"entering from a line end", stateEntering, 21, -1, 1},
        {"at the home signal", stateAtHomeSignal, 21, -1, 1},
        {"standing at a platform", stateAtPlatform, 1, 1, 1},
        {"stabled in a siding, waiting to be joined", stateStabled, 12, 12, 1},
        {"in a siding, waiting for its shunting route", stateAwaitingShunt, 13, 13, 1},
        {"stabled for the night", stateNightStabled, 14, 14, 1},
        {"service waiting in a turnback siding", stateScheduled, 0, 17, 0},
        {"scheduled, not yet appeared", stateScheduled, 0, -1, 0},
        {"free slot", stateFree, 1, -1, 0},
    };
    int expected = 0;
    for (const AreaCase& c : cases) {
        beginStationAgain();
        stationkit::TrainSpec spec;
        spec.state = c.state;
        spec.location = c.location;
        const int t = stationkit::addTrain(spec);
        if (c.namedBy >= 0) {
            ASSERT_GE(zaisenRegister(c.namedBy, static_cast<i16>(t), 1), 0) << c.what;
        }
        EXPECT_EQ(trainsInArea(), c.counted) << c.what;
        expected += c.counted;
    }
    // All at once, each counted once.
    beginStationAgain();
    for (const AreaCase& c : cases) {
        stationkit::TrainSpec spec;
        spec.state = c.state;
        spec.location = c.location;
        stationkit::addTrain(spec);
    }
    EXPECT_EQ(trainsInArea(), expected);
}
