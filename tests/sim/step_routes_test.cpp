// The route passes: departures by kind, one route per step, shunting only
// in a step without a departure, refusals counted and their resets.
#include "step_fixture.h"

#include "sim/route_setting.h"
#include "sim/step_passes.h"
#include "sim/zaisen.h"

namespace {

// Fixture for the route passes. Each test starts at minute 600, tick 4, with a spare record
// standing at location 20. block() registers that record as the occupant of any location, so a
// route can be refused without a second real train being moved there.
class StepRoutes : public StepTest {
protected:
    void SetUp() override {
        StepTest::SetUp();
        // Minute 600 equals the nextTime that atPlatform and atHomeSignal give their trains, so
        // those trains are due in the first step.
        setClock(600, 4);
        // Added before any test train, so the blocker never shares a slot with the trains under
        // test.
        blocker = addStanding(stateAtPlatform, 20, 22);  // a record that only holds occupancy
    }
    int addStanding(i16 state, i16 location, i16 destination) {
        stationkit::TrainSpec spec;
        spec.state = state;
        spec.location = location;
        spec.destination = destination;
        spec.exitLine = 22;
        return stationkit::addTrain(spec);
    }
    // A train at platform p (1 or 2) ready to leave for line end 22.
    int atPlatform(int p, i16 kind, i16 state = stateAtPlatform) {
        const int t = addStanding(state, static_cast<i16>(p), 22);
        // Each train is placed 19 cells past its platform's start, on the route that leaves that
        // platform.
        stationkit::placeTrainOnRoute(t, p == 1 ? station.from1 : station.from2,
                                      (p == 1 ? station.p1 : station.p2) + 19);
        TrainDB[t].departureService.kind = kind;
        TrainDB[t].nextTime = 600;
        return t;
    }
    // A train standing at the home signal of line end 21 for platform `destination`.
    int atHomeSignal(i16 destination) {
        const int t = addStanding(stateAtHomeSignal, 21, destination);
        stationkit::placeTrainOnRoute(t, station.to1, station.home21());
        TrainDB[t].nextTime = 600;
        // Registers the train as the one occupant of location 21, so the pass sees the home signal
        // held by this train and by no other.
        zaisenRegister(21, static_cast<i16>(t), 1);
        return t;
    }
    // The location is held by the blocker record.
    void block(int location) { zaisenRegister(static_cast<i16>(location), static_cast<i16>(blocker), 1); }
    void standing(std::initializer_list<int> trains) {
        // Replaces the standing list with exactly these trains, in the order given; the route
        // passes only see trains on this list.
        gD.standingCount = 0;
        for (int t : trains) gD.standingList[gD.standingCount++] = static_cast<i16>(t);
    }
    void refuseTimes(int n) {
        for (int i = 0; i < n; ++i) step::routePasses();
    }
    int blocker = -1;
};

// The express stands second on the list and still departs, so list order does not decide. Only one
// route is set per step, so the plain train is never asked and its refusal count stays 0.
TEST_F(StepRoutes, KindThreeDepartsFirstAndOneRoutePerStep) {
    const int plain = atPlatform(1, 0);
    const int express = atPlatform(2, 3);
    standing({plain, express});
    step::routePasses();
    EXPECT_EQ(TrainDB[express].state, stateRunning);
    EXPECT_EQ(TrainDB[express].waitTicks, 6);
    EXPECT_EQ(TrainDB[express].actualDeparture, 600);
    EXPECT_EQ(TrainDB[plain].state, stateAtPlatform);
    EXPECT_EQ(TrainDB[plain].waitTicks, 0);  // not even asked
}

TEST_F(StepRoutes, KindTwoBeforeOthers) {
    const int plain = atPlatform(1, 0);
    const int rapid = atPlatform(2, 2);
    standing({plain, rapid});
    step::routePasses();
    EXPECT_EQ(TrainDB[rapid].state, stateRunning);
    EXPECT_EQ(TrainDB[plain].state, stateAtPlatform);
}

// Blocking line end 22 refuses every departure. A kind-2 train is asked in two passes of the same
// step, so one step adds 2 to waitTicks.
TEST_F(StepRoutes, RefusedKindTwoCountsTwiceInOneStep) {
    const int rapid = atPlatform(1, 2);
    block(22);
    standing({rapid});
    step::routePasses();
    EXPECT_EQ(TrainDB[rapid].waitTicks, 2);
}

// The shunting train is listed first, but the step that sets the departure sets no shunting route,
// and the shunt is not even asked.
TEST_F(StepRoutes, NoShuntingRouteInAStepWithADeparture) {
    const int shunt = atPlatform(2, 0, stateAwaitingShunt);
    const int dep = atPlatform(1, 0);
    standing({shunt, dep});
    step::routePasses();
    EXPECT_EQ(TrainDB[dep].state, stateRunning);
    EXPECT_EQ(TrainDB[shunt].state, stateAwaitingShunt);
    EXPECT_EQ(TrainDB[shunt].waitTicks, 0);
}

TEST_F(StepRoutes, ShuntingRouteWhenNothingDeparts) {
    const int shunt = atPlatform(2, 0, stateAwaitingShunt);
    // Two minutes before the clock, so the shunting route is logged with the late mark.
    TrainDB[shunt].nextTime = 598;
    standing({shunt});
    step::routePasses();
    EXPECT_EQ(TrainDB[shunt].state, stateShunting);
    EXPECT_EQ(TrainDB[shunt].waitTicks, 0);
    EXPECT_TRUE(logged("《入換》 ●"));  // late against its nextTime
}

// A train at the home signal bound for platform 1 gets its route and starts running in the first
// step, with no refusal counted.
TEST_F(StepRoutes, LineEndDepartureMovesAtOnce) {
    const int t = atHomeSignal(1);
    standing({t});
    step::routePasses();
    ASSERT_EQ(TrainDB[t].state, stateRunning);
    EXPECT_EQ(TrainDB[t].waitTicks, 0);
}

// One train kept refused until its count resets its target. For example, "manual" gets 256 and
// waits for the player, while "shuntBeyondPlatforms", bound for 22, keeps both its target and its
// state.
struct ResetCase {
    const char* name;
    int runFlg;
    int closed;         // platforms closed for the day
    i16 location;       // 21: at the home signal; 12: at the siding
    i16 state;
    i16 destination;
    int refusalsBefore; // refusals that do not yet reset
    i16 expectTarget;
    i16 expectState;
};

class StepResets : public StepRoutes, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(StepResets, ResetAfterItsCount) {
    const ResetCase& c = GetParam();
    gC.runFlg = static_cast<i16>(c.runFlg);
    closedPlatformCount = c.closed;
    // Platform 2 is the one marked closed whenever `closed` is set.
    if (c.closed) gC.platformClosed[2] = 1;
    int t;
    if (c.location == 21) {
        t = atHomeSignal(c.destination);
    } else {
        t = addStanding(c.state, c.location, c.destination);
        TrainDB[t].nextTime = 600;
    }
    // The blocker holds the target, so every route request for it is refused.
    block(c.destination);
    // Cleared so the final check shows whether the reset registered this train as waiting at its
    // location.
    gD.waitingTrain[c.location] = -1;
    standing({t});
    // Only the shunting pass or the last departure pass asks when the kind is 0;
    // one step counts one refusal for a shunting train, three for a departure.
    const bool departure = c.state == stateAtHomeSignal || c.state == stateAtPlatform;
    if (departure) TrainDB[t].departureService.kind = 3;  // asked in pass 0 and pass 2
    // Starts the count one step short. For "manual" it starts at 23, the first step brings it to
    // exactly 25 with no reset, and the second step passes 25 and resets.
    TrainDB[t].waitTicks = c.refusalsBefore - (departure ? 2 : 1);
    step::routePasses();
    EXPECT_EQ(TrainDB[t].destination, c.destination) << "reset too early";
    EXPECT_EQ(TrainDB[t].waitTicks, c.refusalsBefore);
    step::routePasses();
    EXPECT_EQ(TrainDB[t].destination, c.expectTarget);
    EXPECT_EQ(TrainDB[t].plannedTrack, c.expectTarget);
    EXPECT_EQ(TrainDB[t].state, c.expectState);
    // The reset also moves nextTime to 601, one minute past the clock.
    EXPECT_EQ(TrainDB[t].nextTime, 601);
    // The train is entered as waiting at its location only when its target was changed. A target
    // kept as it was leaves the entry at -1.
    EXPECT_EQ(gD.waitingTrain[c.location], c.expectTarget == c.destination ? -1 : t);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepResets,
    ::testing::Values(
        ResetCase{"manual", 3, 0, 21, stateAtHomeSignal, 1, 25, 256, stateAwaitingChoice},
        ResetCase{"special1", 0, 1, 21, stateAtHomeSignal, 1, 25, 255, stateAtHomeSignal},
        ResetCase{"special2", 1, 1, 12, stateAtPlatform, 1, 40, 255, stateAtPlatform},
        ResetCase{"special3", 3, 1, 12, stateAwaitingShunt, 2, 5, 256, stateAwaitingChoice},
        ResetCase{"shuntBeyondPlatforms", 3, 0, 12, stateAwaitingShunt, 22, 25, 22, stateAwaitingShunt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StepRoutes, UnreachableTargetWaitsForThePlayer) {
    const int t = atHomeSignal(22);  // line end 21 lists only platforms 1 and 2
    standing({t});
    step::routePasses();
    EXPECT_EQ(TrainDB[t].state, stateAwaitingChoice);
    EXPECT_TRUE(logged("setPath 進路構成不能"));
}

// The same refused shunt into an occupied platform is run in modes 0 and 3. Mode 0 turns its
// target into 255 and keeps it awaiting the shunt; mode 3 gives 256 and hands the choice to the
// player. The log line is checked once, after both runs.
TEST_F(StepRoutes, ShuntingCodeSixGivesTheTargetBack) {
    for (int run : {0, 3}) {
        beginStationAgain();
        gC.runFlg = static_cast<i16>(run);
        setClock(600, 4);
        const int stabled = addStanding(stateStabled, 2, 22);
        // The stabled train holds platform 2, which is the shunt's target set below.
        zaisenRegister(2, static_cast<i16>(stabled), 2);
        const int t = atPlatform(1, 0, stateAwaitingShunt);
        TrainDB[t].destination = TrainDB[t].plannedTrack = 2;
        TrainDB[t].arrivalService.kind = 9;
        stationkit::setItinerary(t, {22});
        standing({t});
        step::routePasses();
        EXPECT_EQ(TrainDB[t].destination, run == 0 ? 255 : 256) << run;
        EXPECT_EQ(TrainDB[t].state, run == 0 ? stateAwaitingShunt : stateAwaitingChoice) << run;
    }
    EXPECT_TRUE(logged("setPath 番線使用不能(再考)（入換）"));
}

// After 40 refusals one more refusal changes turnback track 17 to 18 on the train and on its
// linked train alike, and restarts the count at 0.
TEST_F(StepRoutes, TurnbackSwapAfterFortyRefusals) {
    const int t = atPlatform(1, 0);
    const int linked = addStanding(stateScheduled, 0, 0);
    TrainDB[t].turnbackTrack() = 17;
    TrainDB[t].linkedTrain() = static_cast<i16>(linked);
    TrainDB[t].waitTicks = 40;
    block(22);
    standing({t});
    step::routePasses();  // 41: swapped to 18 and counted afresh, not swapped back
    EXPECT_EQ(TrainDB[t].turnbackTrack(), 18);
    EXPECT_EQ(TrainDB[linked].turnbackTrack(), 18);
    EXPECT_EQ(TrainDB[t].waitTicks, 0);
}

}  // namespace
