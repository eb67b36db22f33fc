// The shape changes of the next action after arrival.
#include "creation_fixture.h"
#include "sim/next_action_branches.h"
#include "sim/train_creation.h"

namespace {

using Cars = std::vector<int>;

// Each case pairs a raw code with the base and the three flags it must split into.
struct DecodeCase {
    int code, base, reverseAfter, stayStabled, handOver;
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// Flags come off as 10000, 1000 and 100, and the remainder is the base. For example, 11119 drops
// 10000 to 1119, then 1000 to 119, then 100 to base 19.
TEST_P(DecodeTest, TakesTheFlagsOffHighestFirst) {
    const DecodeCase& c = GetParam();
    const NextActionCode a = decodeNextAction(c.code);
    EXPECT_EQ(a.base, c.base);
    EXPECT_EQ(a.reverseAfter, c.reverseAfter);
    EXPECT_EQ(a.stayStabled, c.stayStabled);
    EXPECT_EQ(a.handOver, c.handOver);
}

INSTANTIATE_TEST_SUITE_P(Codes, DecodeTest,
                         ::testing::Values(DecodeCase{10112, 12, 1, 0, 1}, DecodeCase{1023, 23, 0, 1, 0},
                                           DecodeCase{11119, 19, 1, 1, 1}, DecodeCase{3, 3, 0, 0, 0},
                                           DecodeCase{10000, 0, 1, 0, 0}));

class ShapeTest : public CreationTest {
protected:
    NextActionCode code(int c) { return decodeNextAction(c); }
};

// The true argument marks a met train. A stabled one ahead is absorbed, and the mover takes the
// platform's front panel.
TEST_F(ShapeTest, MetStabledTrainIsAbsorbed) {
    const int t = standing(3, 150, 1, {11, 12}, 101, stateAwaitingShunt);
    const int s = standing(3, 154, 1, {21, 22}, 202, stateStabled);
    applyNextActionShape(t, code(0), true);
    EXPECT_EQ(TrainDB[s].state, stateFree);
    EXPECT_EQ(carsOf(t), (Cars{21, 22, 11, 12}));
    EXPECT_EQ(gD.platformPanels[3].front, t);
}

// A train at a platform cannot be absorbed, so both keep their cars and the refusal is logged.
TEST_F(ShapeTest, MetTrainThatCannotBeAbsorbedIsLogged) {
    const int t = standing(3, 150, 1, {11, 12}, 101, stateAwaitingShunt);
    const int s = standing(3, 154, 1, {21, 22}, 202, stateAtPlatform);
    applyNextActionShape(t, code(0), true);
    EXPECT_EQ(TrainDB[s].state, stateAtPlatform);
    EXPECT_EQ(carsOf(t), (Cars{11, 12}));
    EXPECT_TRUE(logged("列車衝突 連結不可"));
}

// With the attachment prefix on its arrival service, the train hands every car to the platform
// train ahead and is freed.
TEST_F(ShapeTest, AttachmentHandsItsCarsToTheTrainAheadAndIsGoneForGood) {
    const int t = standing(3, 150, 1, {11, 12}, 101, stateAwaitingShunt);
    copyText(TrainDB[t].arrivalService.prefix, sizeof TrainDB[t].arrivalService.prefix, "附");
    const int p = standing(3, 154, 1, {21, 22}, 202, stateAtPlatform);
    // Base 3 with the reverse flag: a stabling for the night after the hand-over
    // must not bring the freed record back.
    applyNextActionShape(t, code(10003), true);
    EXPECT_EQ(TrainDB[t].state, stateFree);
    EXPECT_EQ(carsOf(p), (Cars{21, 22, 11, 12}));
    EXPECT_NE(gD.platformPanels[3].front, t);
    EXPECT_NE(gD.platformPanels[3].back, t);
}

// Code 112 is base 12 with the hand-over flag, so only the two front cars go. Base 2 alone hands
// every car and frees the giver.
TEST_F(ShapeTest, BaseTwoHandsEveryCarAndHandOverHandsFrontCars) {
    const int t = standing(3, 150, 1, {11, 12, 13}, 101, stateAwaitingShunt);
    const int p = standing(3, 153, 1, {21}, 202, stateStabled);  // covers 153 and 152
    applyNextActionShape(t, code(112), false);  // hand two front cars over
    EXPECT_EQ(carsOf(p), (Cars{21, 11, 12}));
    EXPECT_EQ(carsOf(t), (Cars{13}));
    EXPECT_EQ(TrainDB[p].state, stateAtPlatform);

    const int u = standing(5, 300, 1, {31, 32}, 103, stateAwaitingShunt);
    const int q = standing(5, 303, 1, {41}, 204, stateStabled);
    applyNextActionShape(u, code(2), false);
    EXPECT_EQ(TrainDB[u].state, stateFree);
    EXPECT_EQ(carsOf(q), (Cars{41, 31, 32}));
}

TEST_F(ShapeTest, StablingSplitCodesStabledThenSplit) {
    const int t = standing(3, 150, 1, {1, 2, 3, 4}, 101);
    applyNextActionShape(t, code(18), false);  // stand stabled, two front cars split off
    EXPECT_EQ(TrainDB[t].state, stateStabled);
    EXPECT_EQ(carsOf(t), (Cars{3, 4}));
    EXPECT_EQ(carsOf(1), (Cars{1, 2}));
}

// A one-car train has nothing to split off, so no record is added.
TEST_F(ShapeTest, FailedSplitIsLogged) {
    const int t = standing(3, 150, 1, {1}, 101);
    applyNextActionShape(t, code(19), false);
    EXPECT_EQ(gD.trainCount, 1);
    EXPECT_TRUE(logged("createTrain 切り離し失敗"));
}

// Base 3 with the reverse flag stables the train for the night and turns it about, flipping both
// its direction and its car order.
TEST_F(ShapeTest, NightStablingAndReversal) {
    const int t = standing(3, 150, 1, {1, 2, 3}, 101);
    TrainDB[t].nextTime = 590;
    gD.subTick = 20;
    applyNextActionShape(t, code(10003), false);
    const TrainRecord& r = TrainDB[t];
    EXPECT_EQ(r.state, stateNightStabled);
    EXPECT_EQ(r.direction, -1);
    EXPECT_EQ(carsOf(t), (Cars{3, 2, 1}));
    EXPECT_EQ(r.nextTime, 604);  // tick 20: three minutes and one on

    const int u = standing(4, 300, 1, {1, 2}, 102, stateAwaitingShunt);
    copyText(TrainDB[u].arrivalService.prefix, sizeof TrainDB[u].arrivalService.prefix, "単");
    TrainDB[u].nextTime = 590;
    gD.subTick = 3;
    applyNextActionShape(u, code(10000), false);
    EXPECT_EQ(TrainDB[u].nextTime, 602);  // a light engine needs a minute less
}

// The via entries are 15 then 2, the pointer is at 1 and the planned track is 15. Base 0 then
// sends the train to location 15's exit cell 27 and links it to a scheduled record in slot 1.
TEST_F(ShapeTest, PlannedTurnbackSidingMakesTheDeadhead) {
    gD.loc.platformLength[15] = -6;
    gD.loc.exitCell[15] = 27;
    const int t = standing(4, 300, -1, {1, 2}, 101, stateAwaitingShunt);
    TrainRecord& r = TrainDB[t];
    r.viaTrackArea[0] = 15;
    r.viaTrackArea[1] = 2;
    r.trViaP = 1;
    r.plannedTrack = r.destination = 15;
    applyNextActionShape(t, code(0), false);
    EXPECT_EQ(r.state, stateAtPlatform);
    EXPECT_EQ(r.destination, 27);
    EXPECT_EQ(r.linkedTrain(), 1);
    EXPECT_EQ(TrainDB[1].state, stateScheduled);
}

}  // namespace
