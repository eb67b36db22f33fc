/*
 * Tests the display model as a whole: resetDisplayState empties every list, runDisplayModel does
 * the per-pass work that is drawn, and advanceDisplayModel then moves queues and rolls on.
 */
#include <gtest/gtest.h>

#include "display/approach_queue.h"
#include "display/departure_board.h"
#include "display/display_model.h"
#include "display/platform_panel.h"
#include "display/ticker.h"
#include "display_fixture.h"

namespace {

class DisplayModelTest : public DisplayTest {};

TEST_F(DisplayModelTest, ResetEmptiesEveryList) {
    // Every byte starts at 0x5a, so the checks can tell which fields reset writes and which it
    // leaves, such as messageTexts and promptErrorTimer.
    std::memset(&gD, 0x5a, sizeof gD);
    resetDisplayState();
    for (const MessageEntry& e : gD.messageList) {
        EXPECT_EQ(e.train, -1);
        EXPECT_EQ(e.life, 0);
        EXPECT_EQ(e.kind, 0);
    }
    EXPECT_EQ(gD.messageTexts[0][0], 0x5a);  // texts are left as they are
    for (const ApproachQueue& q : gD.approachQueues) EXPECT_EQ(q.front + q.back, -2);
    for (const PlatformPanel& p : gD.platformPanels) EXPECT_EQ(p.front + p.back, -2);
    for (const DepartureBoard& d : gD.departureBoards) {
        EXPECT_EQ(d.current, -1);
        EXPECT_EQ(d.next, -1);
        EXPECT_EQ(d.third, -1);
        EXPECT_EQ(d.roll + d.flash + d.spare, 0);
    }
    EXPECT_EQ(gD.panelRecords[19][1].timeEnd, 0);
    EXPECT_EQ(gD.boardRows[11][2].seqUnits, 0);
    EXPECT_EQ(gD.selection, -1);
    for (int l = 0; l < 30; ++l) {
        EXPECT_EQ(gD.waitingTrain[l], -1);
        EXPECT_EQ(gD.trackHighlight[l], 0);
    }
    EXPECT_EQ(gD.promptErrorTimer, 0x5a5a);  // nothing else is touched
}

TEST_F(DisplayModelTest, StaleWaitingEntriesAreClearedEachPass) {
    makeTrain(5, 22).plannedTrack = 256;
    addApproach(5, 22);
    // No queue backs this entry, so the pass clears it; entry 22 clears once train 5's
    // plannedTrack stops qualifying.
    gD.waitingTrain[23] = 9;  // a train that no longer waits
    runDisplayModel();
    EXPECT_EQ(gD.waitingTrain[22], 5);
    EXPECT_EQ(gD.waitingTrain[23], -1);
    TrainDB[5].plannedTrack = 3;
    runDisplayModel();
    EXPECT_EQ(gD.waitingTrain[22], -1);
}

TEST_F(DisplayModelTest, RefreshRunsOnceAMinuteAtTick25) {
    makeTrain(5, 4);
    occupy(4, 5);
    for (int tick = 0; tick < 33; ++tick) {
        gD.subTick = static_cast<i16>(tick);
        runDisplayModel();
        // Board 4 receives train 5 only once subTick reaches 25, and keeps it on the later ticks.
        EXPECT_EQ(gD.departureBoards[4].next == 5, tick >= 25) << tick;
    }
}

TEST_F(DisplayModelTest, OnePassAdvancesEveryList) {
    makeTrain(5);
    addTrainMessage(5, 0);
    gD.approachQueues[0] = ApproachQueue{-1, 5};
    gD.departureBoards[3] = DepartureBoard{-1, 30, 5, 0, -1, 0};
    runDisplayModel();
    // After one pass the message's life reads 899, while the queue and the roll wait for
    // advanceDisplayModel.
    EXPECT_EQ(gD.messageList[0].life, 899);
    // The queue and the roll are drawn as they stand and move on afterwards.
    EXPECT_EQ(gD.approachQueues[0].front, -1);
    EXPECT_EQ(gD.departureBoards[3].roll, 30);
    advanceDisplayModel();
    EXPECT_EQ(gD.approachQueues[0].front, 5);
    EXPECT_EQ(gD.departureBoards[3].roll, 29);
}

}  // namespace
