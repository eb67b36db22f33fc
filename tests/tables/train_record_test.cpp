/*
 * Pins which train states count as moving and which stored states count as damaged. The four
 * moving states must be reported as moving and the eleven standing ones must not, while
 * damagedTrainState must mark only values outside -1..256.
 */
#include <gtest/gtest.h>

#include "tables/train_record.h"

namespace {

TEST(TrainStateTest, MovingStatesAreTheOnesTheStepAdvances) {
    const int moving[] = {stateRunning, stateShunting, stateEntering, stateMovingUnlisted};
    const int standing[] = {stateFree,          stateScheduled,     stateEntryReady,       stateAwaitingChoice,
                            stateStabled,       stateAtHomeSignal,  stateAwaitingPartner, stateAtPlatform,
                            stateAwaitingShunt, stateAwaitingShuntFixed, stateNightStabled};
    for (int s : moving) EXPECT_TRUE(isMovingState(s)) << s;
    for (int s : standing) EXPECT_FALSE(isMovingState(s)) << s;
}

// The loaders free a stored record whose state lies outside -1..256.
TEST(TrainStateTest, DamagedStatesAreTheOnesOutsideTheStoredRange) {
    // -2 and 257 sit just outside the stored range and 256 at its top, while -32768 and 32767 are
    // the ends of a 16-bit value.
    const struct {
        int state;
        bool damaged;
    } cases[] = {{-32768, true}, {-2, true}, {stateFree, false}, {stateScheduled, false}, {stateNightStabled, false},
                 {256, false},   {257, true}, {32767, true}};
    for (const auto& c : cases) EXPECT_EQ(damagedTrainState(c.state), c.damaged) << c.state;
}

}  // namespace
