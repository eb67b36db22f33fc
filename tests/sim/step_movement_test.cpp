// The movement pass: cell steps, the path end, exits, home signals, early
// release, the plain stop, and the punctuality counters of arrivals.
#include "step_fixture.h"

#include "sim/route_setting.h"
#include "sim/step_passes.h"
#include "sim/zaisen.h"

namespace {

// Every movement test starts at 600:00 on the fixture station.
class StepMovement : public StepTest {
protected:
    void SetUp() override {
        StepTest::SetUp();
        setClock(600, 0);
    }
    // A train of `cars` cars on route `route` with its head on `head`.
    int onRoute(i16 state, int route, int head, i16 location, i16 destination, int cars = 4) {
        stationkit::TrainSpec spec;
        spec.state = state;
        spec.location = location;
        spec.destination = destination;
        spec.cars = cars;
        spec.exitLine = 22;
        const int t = stationkit::addTrain(spec);
        stationkit::placeTrainOnRoute(t, route, head);
        TrainRecord& r = TrainDB[t];
        r.nextTime = 600;
        r.homeCell = -1;
        return t;
    }
};

// The head is on the last cell of the path, and the stop cell is one the path never reaches. Two
// steps leave pathPos and the head where they were, and the step logs the halt at the path end.
TEST_F(StepMovement, NoTrainStepsPastTheEndOfItsPath) {
    const int t = onRoute(stateRunning, station.from1, station.line22 + 29, 1, anyFreePlatform);
    TrainRecord& r = TrainDB[t];
    r.stopCell = 5;  // not on its path
    const i16 pos = r.pathPos;
    stepOnce();
    stepOnce();
    EXPECT_EQ(r.pathPos, pos);
    EXPECT_EQ(r.headCell, station.line22 + 29);
    EXPECT_TRUE(logged("経路終端で停止"));
}

TEST_F(StepMovement, ExitEndsTheMovementPassForThisTick) {
    const int leaving = onRoute(stateRunning, station.from1, station.line22 + 19, 1, 22);
    TrainDB[leaving].stopCell = station.line22 + 20;
    const int behind = onRoute(stateRunning, station.from2, station.p2 + 21, 2, 22);
    TrainDB[behind].stopCell = station.line22 + 20;
    TrainDB[behind].progress = 2;
    const i16 pos = TrainDB[behind].pathPos;
    stepOnce();
    EXPECT_EQ(TrainDB[leaving].state, stateFree);
    EXPECT_EQ(TrainDB[behind].pathPos, pos);
    stepOnce();
    EXPECT_EQ(TrainDB[behind].pathPos, pos + 1);
}

// A home signal toward siding 14 turns the train's direction to -1 while it waits at the signal.
TEST_F(StepMovement, HomeSignalTowardASidingReversesTheTrain) {
    const int t = onRoute(stateEntering, station.to1, station.home21() - 1, 21, 14);
    TrainRecord& r = TrainDB[t];
    r.homeCell = static_cast<i16>(station.home21());
    r.stopCell = r.homeCell;
    stepOnce();
    // It stands at the home signal (the small station gives no route to 14:
    // the same step's request leaves it to the player).
    EXPECT_EQ(r.headCell, station.home21());
    EXPECT_EQ(r.state, stateAwaitingChoice);
    EXPECT_EQ(r.direction, -1);
}

// With no platform given yet, the train stops at the home signal for the player's choice and plays
// sound 12.
TEST_F(StepMovement, HomeSignalWithoutPlatformWaitsForThePlayer) {
    const int t = onRoute(stateEntering, station.to1, station.home21() - 1, 21, notYetGiven);
    TrainRecord& r = TrainDB[t];
    r.homeCell = static_cast<i16>(station.home21());
    stepOnce();
    EXPECT_EQ(r.state, stateAwaitingChoice);
    EXPECT_TRUE(played(12));
}

// The head is at out1 + 1, and the stop cell is 20 cells ahead after the next step. For line end
// 22 that step releases the train's line-22 count; for 21 the count stays at 1.
TEST_F(StepMovement, EarlyReleaseTwentyCellsBeforeALineEndButNotForLine21) {
    for (i16 destination : {22, 21}) {
        beginStationAgain();
        setClock(600, 0);
        const int t = onRoute(stateRunning, station.from1, station.out1 + 1, 1, destination);
        TrainRecord& r = TrainDB[t];
        r.stopCell = static_cast<i16>(station.line22 + 18);  // 20 cells ahead after the next cell step
        r.progress = 2;
        zaisenRegister(1, static_cast<i16>(t), 1);
        zaisenRegister(22, static_cast<i16>(t), 1);
        stepOnce();
        EXPECT_EQ(gD.zaisen[22].count, destination == 22 ? 0 : 1) << destination;
    }
}

// Action 5 has nothing to do here, so arriving on the stop cell only sets location 1, stands the
// train at the platform and takes the departure minute 700 as its next time.
TEST_F(StepMovement, ActionWithNothingToDoIsAPlainStop) {
    const int t = onRoute(stateShunting, station.from1, station.p1 + 18, 1, 1);
    TrainRecord& r = TrainDB[t];
    r.location = 2;  // shunted over from platform 2 (a line below 20: no ticker line)
    r.stopCell = static_cast<i16>(station.p1 + 19);
    r.nextAction = 5;
    r.schedDeparture = 700;
    stepOnce();
    EXPECT_EQ(r.location, 1);
    EXPECT_EQ(r.state, stateAtPlatform);
    EXPECT_EQ(r.nextTime, 700);
    EXPECT_TRUE(logged("次動作 5 で停止のみ"));
    EXPECT_TRUE(logged("入換列車"));
}

// One arrival case: the value written to gC.amaiFlg, the minutes late, and the delayStats row the
// arrival is counted in.
struct DelayCase {
    int amai;
    int delay;
    int row;  // the count row
};

// Delays up to amaiFlg count in row 0 (2 of 2, 5 of 5). With amaiFlg 2, 3 minutes late goes to row
// 1 and 6 minutes to row 3. An arrival 3 minutes early is recorded as 600 and counted as 0
// minutes.
TEST_F(StepMovement, ArrivalCountersByDelay) {
    const DelayCase cases[] = {{2, 2, 0}, {2, 3, 1}, {2, 6, 3}, {0, -3, 0}, {5, 5, 0}};
    for (const DelayCase& c : cases) {
        beginStationAgain();
        gC.amaiFlg = static_cast<i16>(c.amai);
        const int t = onRoute(stateAtPlatform, station.from1, station.p1 + 19, 1, 1);
        TrainRecord& r = TrainDB[t];
        r.schedArrival = 600;
        r.actualArrival = static_cast<i16>(600 + c.delay);
        countArrival(static_cast<i16>(t));
        const int d = c.delay < 0 ? 0 : c.delay;
        EXPECT_EQ(gD.delayStats[c.row][0], 1) << c.delay;
        EXPECT_EQ(gD.delayStats[c.row][4], 1) << c.delay;
        // The late minutes add up in column 4 of row 5 when the count row is 0, and otherwise in
        // the row after the count row.
        EXPECT_EQ(gD.delayStats[c.row == 0 ? 5 : c.row + 1][4], d) << c.delay;
        EXPECT_EQ(gD.trackStats[1][0][0][0], 1);
        if (c.delay < 0) {
            EXPECT_EQ(r.actualArrival, 600);
        }
    }
}

// Number 16500 is counted in column 1 of trackStats, and 6000 in column 0.
TEST_F(StepMovement, ExtraTrainsCountInTheirColumn) {
    for (u16 number : {16500, 6000}) {
        beginStationAgain();
        const int t = onRoute(stateAtPlatform, station.from1, station.p1 + 19, 1, 1);
        TrainDB[t].arrivalService.number = number;
        TrainDB[t].schedArrival = TrainDB[t].actualArrival = 600;
        countArrival(static_cast<i16>(t));
        EXPECT_EQ(gD.trackStats[1][0][0][number == 16500 ? 1 : 0], 1) << number;
    }
}

// With runFlg 2, the sixteenth on-time arrival in a row (i 15, scheduled at 615) sets recoveryTime
// to that minute. A later arrival 2 minutes late resets the streak but keeps 615.
TEST_F(StepMovement, RecoveryGoalAfterSixteenOnTimeEvents) {
    gC.runFlg = 2;
    const int t = onRoute(stateAtPlatform, station.from1, station.p1 + 19, 1, 1);
    TrainRecord& r = TrainDB[t];
    for (int i = 0; i < 17; ++i) {
        r.schedArrival = static_cast<i16>(600 + i);
        r.actualArrival = r.schedArrival;
        countArrival(static_cast<i16>(t));
        EXPECT_EQ(gD.recoveryTime, i < 15 ? 0 : 615) << i;
    }
    r.actualArrival = static_cast<i16>(r.schedArrival + 2);
    countArrival(static_cast<i16>(t));
    EXPECT_EQ(gD.onTimeStreak, 0);
    EXPECT_EQ(gD.recoveryTime, 615);
    EXPECT_TRUE(logged("遅延回復達成(a1)"));
}

}  // namespace
