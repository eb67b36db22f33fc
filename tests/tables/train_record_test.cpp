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

}  // namespace
