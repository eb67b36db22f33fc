// One train followed through the step: appearance, home signal, arrival on
// time with its counters, ticker line and chime, departure and exit.
#include "step_fixture.h"

#include "display/ticker.h"
#include "display/train_sounds.h"
#include "sim/route_setting.h"

namespace {

class StepLifecycle : public StepTest {};

bool inTicker(int t, int kind) {
    for (const MessageEntry& m : gD.messageList)
        if (m.train == t && m.kind == kind && m.life > 0) return true;
    return false;
}

TEST_F(StepLifecycle, OneTrainFromAppearanceToExit) {
    const int t = scheduledTrain(1, 600, 605, 1234);
    TrainRecord& r = TrainDB[t];
    setClock(596, 0);

    // Not before tick 10, then at the first tick its gate admits (h = 4, facing +1).
    ASSERT_TRUE(stepUntil([&] { return r.state != stateScheduled; }));
    EXPECT_EQ(gD.gameClock, 596);
    EXPECT_EQ(gD.subTick, 11);  // the step at tick 10 made it appear; the clock has moved on
    EXPECT_EQ(r.state, stateEntryReady);
    EXPECT_EQ(r.location, 21);
    EXPECT_EQ(r.headCell, station.entryHead21());
    EXPECT_EQ(r.path[r.pathPos], r.headCell);
    EXPECT_EQ(r.trainNo, 1234);
    EXPECT_EQ(r.carriedDelay, 0);
    EXPECT_EQ(r.nextTime, 597);
    EXPECT_EQ(gD.approachQueues[1].front, t);
    EXPECT_TRUE(played(soundSlotEnter));

    // schedArrival - 3 is the minute: the first move waits for tick 22.
    ASSERT_TRUE(stepUntil([&] { return r.state == stateEntering; }));
    EXPECT_EQ(gD.gameClock, 597);
    EXPECT_EQ(gD.subTick, 23);

    // Four cells to the home signal; the route is set in the same step.
    ASSERT_TRUE(stepUntil([&] { return r.state != stateEntering; }));
    EXPECT_EQ(r.state, stateRunning);
    EXPECT_EQ(r.destination, 1);
    EXPECT_EQ(gD.gameClock, 597);
    EXPECT_EQ(gD.subTick, 27);

    ASSERT_TRUE(stepUntil([&] { return r.state != stateRunning; }));
    EXPECT_EQ(r.state, stateAtPlatform);
    EXPECT_EQ(r.location, 1);
    EXPECT_EQ(r.headCell, station.p1 + 19);
    // Early arrival: recorded at the scheduled minute and counted on time.
    EXPECT_EQ(r.actualArrival, 600);
    EXPECT_EQ(gD.delayStats[0][0], 1);
    EXPECT_EQ(gD.delayStats[0][4], 1);
    EXPECT_EQ(gD.trackStats[1][0][0][0], 1);
    EXPECT_EQ(gD.trackStats[1][0][4][0], 1);
    EXPECT_TRUE(inTicker(t, messageKindArrival));
    EXPECT_TRUE(played(soundSlotChimePassenger) || played(soundSlotChimeOther) || played(soundSlotChimeMixed));
    EXPECT_EQ(r.nextTime, 605);
    EXPECT_EQ(r.destination, 22);
    EXPECT_EQ(r.trainNo, 1235);  // the departure identity

    // One minute ahead the board flashes once.
    ASSERT_TRUE(stepUntil([&] { return r.progress == 100; }));
    EXPECT_EQ(gD.gameClock, 604);
    EXPECT_EQ(gD.departureBoards[1].flash, 1);

    ASSERT_TRUE(stepUntil([&] { return r.state == stateRunning; }));
    EXPECT_EQ(r.actualDeparture, 605);
    EXPECT_EQ(gD.delayStats[0][4], 2);
    EXPECT_EQ(gD.trackStats[1][1][0][0], 1);
    EXPECT_TRUE(inTicker(t, messageKindDeparture));
    // It waits 6 ticks before its first cell.
    const i16 startPos = r.pathPos;
    for (int i = 0; i < 6; ++i) stepOnce();
    EXPECT_EQ(r.pathPos, startPos);
    stepOnce();
    EXPECT_EQ(r.pathPos, startPos + 1);

    ASSERT_TRUE(stepUntil([&] { return r.state == stateFree; }));
    for (const ZaisenEntry& e : gD.zaisen) EXPECT_EQ(e.count, 0);
    EXPECT_EQ(gD.approachQueues[2].front, -1);
    EXPECT_EQ(gD.platformPanels[1].front, -1);
}

}  // namespace

namespace {

TEST_F(StepLifecycle, TrainSplitOnArrivalAndBothPartsLeave) {
    const int t = scheduledTrain(1, 600, 605, 1234, 6);
    TrainDB[t].nextAction = 22;  // two rear cars stay behind as a train of their own
    setClock(596, 0);
    ASSERT_TRUE(stepUntil([&] { return TrainDB[t].state == stateAtPlatform; }));
    ASSERT_EQ(gD.trainCount, 2);
    const int n = 1;
    EXPECT_EQ(TrainDB[t].carCount, 4);
    EXPECT_EQ(TrainDB[n].carCount, 2);
    EXPECT_EQ(TrainDB[n].location, 1);
    EXPECT_EQ(TrainDB[n].destination, 22);
    // Both leave by line end 22, the front part first; the step keeps every invariant meanwhile.
    ASSERT_TRUE(stepUntil([&] { return TrainDB[t].state == stateFree && TrainDB[n].state == stateFree; }, 20000));
    EXPECT_LT(TrainDB[t].actualDeparture, TrainDB[n].actualDeparture + 1);
}

}  // namespace
