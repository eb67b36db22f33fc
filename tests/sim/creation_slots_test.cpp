// Slots for new records: appended up to 1020, then freed slots 11..199 reused
// in place, and a full table refused.
#include "creation_fixture.h"
#include "tables/table_locks.h"
#include "sim/train_creation.h"

namespace {

class SlotTest : public CreationTest {
protected:
    // A six-car train in slot 0 and the table filled up to `count`.
    int fillTo(int count) {
        const int t = standing(3, 150, 1, {1, 2, 3, 4, 5, 6}, 300);
        for (int s = gD.trainCount; s < count; ++s) TrainDB[s].state = stateNightStabled;
        gD.trainCount = static_cast<i16>(count);
        return t;
    }
};

TEST_F(SlotTest, AppendsAt1019ThenReusesTheLowestFreeSlot) {
    const int t = fillTo(1019);
    ASSERT_EQ(createTrain(t, 11, 0, 0), 0);
    EXPECT_EQ(TrainDB[1019].state, stateAtPlatform);
    EXPECT_EQ(gD.trainCount, 1020);

    // Freed slots below 11 and above 199 are never reused.
    TrainDB[5].state = stateFree;
    TrainDB[150].state = stateFree;
    TrainDB[40].state = stateFree;
    TrainDB[500].state = stateFree;
    std::memset(&TrainDB[40].homeCell, 0x7f, sizeof(i16));  // leftovers of the freed record
    ASSERT_EQ(createTrain(t, 11, 0, 0), 0);
    EXPECT_EQ(TrainDB[40].state, stateAtPlatform);
    EXPECT_EQ(TrainDB[40].homeCell, 0);  // filled from the blank template
    EXPECT_EQ(TrainDB[40].trainNo, 300);
    EXPECT_EQ(gD.trainCount, 1020);
    EXPECT_EQ(TrainDB[150].state, stateFree);
    EXPECT_EQ(TrainDB[5].state, stateFree);
}

TEST_F(SlotTest, ReuseNeverLowersTheHighWaterMark) {
    const int t = fillTo(1023);  // a loaded table may reach 1023
    TrainDB[1022].state = stateAtPlatform;
    TrainDB[77].state = stateFree;
    ASSERT_EQ(createTrain(t, 11, 0, 0), 0);
    EXPECT_EQ(TrainDB[77].state, stateAtPlatform);
    EXPECT_EQ(gD.trainCount, 1023);  // slot 1022 stays in every loop over trains
}

TEST_F(SlotTest, ReuseStaysFreeWhenNothingSplitsOff) {
    const int t = fillTo(1020);
    TrainDB[30].state = stateFree;
    EXPECT_EQ(createTrain(t, 19, 0, 0), 0);  // five cars into slot 30
    EXPECT_EQ(TrainDB[30].state, stateAtPlatform);
    TrainDB[31].state = stateFree;
    EXPECT_EQ(createTrain(t, 19, 0, 0), -1);  // one car left: nothing leaves
    EXPECT_EQ(TrainDB[31].state, stateFree);
    EXPECT_EQ(gD.trainCount, 1020);
}

TEST_F(SlotTest, FullTableRefusesTheNewTrainAndTheTrainKeepsItsCars) {
    const int t = fillTo(1020);
    const TrainRecord before = TrainDB[t];
    EXPECT_EQ(createTrain(t, 13, 0, 0), -1);
    EXPECT_EQ(std::memcmp(&TrainDB[t], &before, sizeof before), 0);
    EXPECT_EQ(gD.trainCount, 1020);
    EXPECT_EQ(TrainDB[1020].state, 0);  // untouched beyond the high-water mark
    EXPECT_TRUE(logged("列車表に空きがなく分割できません"));

    // A turnback split is refused the same way.
    gD.loc.platformLength[15] = -5;
    TrainDB[t].plannedTrack = 15;
    TrainDB[t].viaTrackArea[0] = 2;
    const TrainRecord beforeEx = TrainDB[t];
    EXPECT_EQ(createTrainEx(t), -1);
    EXPECT_EQ(std::memcmp(&TrainDB[t], &beforeEx, sizeof beforeEx), 0);
    EXPECT_TRUE(logged("列車表に空きがなく折返列車を生成できません"));
}

TEST_F(SlotTest, AllocationHoldsTheTrainTableLockAndCopiesTheTemplate) {
    gD.trainCount = 7;
    TrainDB[trainTableSlots - 1].homeCell = 0;
    std::memset(&TrainDB[7], 0x55, sizeof(TrainRecord));
    NamedMutexLock lock(mutexTrainDB);
    const i16 s = allocateTrainSlot();
    ASSERT_EQ(s, 7);
    EXPECT_EQ(std::memcmp(&TrainDB[7], &TrainDB[trainTableSlots - 1], sizeof(TrainRecord)), 0);
    EXPECT_EQ(gD.trainCount, 7);  // raised only once the record is filled
    commitTrainSlot(s);
    EXPECT_EQ(gD.trainCount, 8);
}

}  // namespace
