/*
 * Exercises the per-track approach queues in gD.approachQueues, each a front and a back slot.
 * addApproach fills front then back and refuses bad tracks or trains, and removeApproach drops a
 * train from one queue or from every queue. A pass is split in two: updateApproachPanels draws and
 * records waiting trains, then promoteApproachQueues moves the back train into an empty front.
 * Each test starts from the DisplayTest fixture's state.
 */
#include <gtest/gtest.h>

#include "display/approach_queue.h"
#include "display_fixture.h"

namespace {

class ApproachQueueTest : public DisplayTest {
protected:
    // Queues are indexed from track 20, so track 22 is element 2 and track 25 is element 5.
    static ApproachQueue& queue(int track) { return gD.approachQueues[track - 20]; }
};

TEST_F(ApproachQueueTest, AddFillsFrontThenBack) {
    EXPECT_EQ(addApproach(5, 22), 0);
    EXPECT_EQ(addApproach(5, 22), 0);  // twice: no change
    EXPECT_EQ(queue(22).front, 5);
    EXPECT_EQ(queue(22).back, -1);
    EXPECT_EQ(addApproach(6, 22), 0);
    EXPECT_EQ(addApproach(6, 22), 0);
    EXPECT_EQ(queue(22).back, 6);
    // With both slots full, a third train gets -1 and neither slot changes.
    EXPECT_EQ(addApproach(7, 22), -1);
    EXPECT_EQ(queue(22).front, 5);
    EXPECT_EQ(queue(22).back, 6);
}

TEST_F(ApproachQueueTest, AddRefusals) {
    // Tracks 19, 30, -1 and 99 all give -8, so adding accepts only tracks 20 to 29. Trains -1 and
    // 1024 are refused the same way, and afterwards no queue has a front.
    for (int track : {19, 30, -1, 99}) EXPECT_EQ(addApproach(5, static_cast<i16>(track)), -8) << track;
    EXPECT_EQ(addApproach(-1, 22), -8);
    EXPECT_EQ(addApproach(1024, 22), -8);
    for (const ApproachQueue& q : gD.approachQueues) EXPECT_EQ(q.front, -1);
}

struct RemoveCase {
    const char* name;
    ApproachQueue before;
    int t;
    int track;
    int result;
    ApproachQueue after;
};

// Each row gives the queue before, the train and track passed, the expected result and the queue
// after. Tracks 99 and 91 act on every queue, tracks 19 and 90 are refused, and a negative train
// drops whatever is in front.
const RemoveCase removeCases[] = {
    {"front", {5, 6}, 5, 22, 0, {6, -1}},
    {"back", {5, 6}, 6, 22, 0, {5, -1}},
    {"neither", {5, 6}, 7, 22, -1, {5, 6}},
    {"below 0 drops the front", {5, 6}, -1, 22, 0, {6, -1}},
    // Train 0 is a real train: it leaves only from its own slot.
    {"train 0 in back", {5, 0}, 0, 22, 0, {5, -1}},
    {"train 0 in front", {0, 5}, 0, 22, 0, {5, -1}},
    {"train 0 in neither", {5, 6}, 0, 22, -1, {5, 6}},
    {"track 19", {5, 6}, 5, 19, -8, {5, 6}},
    {"track 90", {5, 6}, 5, 90, -8, {5, 6}},
    {"every queue, front", {5, 6}, 5, 99, 0, {6, -1}},
    {"every queue, back", {5, 6}, 6, 99, 0, {5, -1}},
    {"every queue from 91", {5, 6}, 6, 91, 0, {5, -1}},
};

TEST_F(ApproachQueueTest, RemoveForms) {
    for (const RemoveCase& c : removeCases) {
        SCOPED_TRACE(c.name);
        queue(22) = c.before;
        queue(25) = c.before;
        EXPECT_EQ(removeApproach(static_cast<i16>(c.t), static_cast<i16>(c.track)), c.result);
        EXPECT_EQ(queue(22).front, c.after.front);
        EXPECT_EQ(queue(22).back, c.after.back);
        // Queue 25 starts equal to queue 22 and must change only for the every-queue forms, tracks
        // 91 and above.
        const ApproachQueue other = c.track >= 91 ? c.after : c.before;
        EXPECT_EQ(queue(25).front, other.front);
        EXPECT_EQ(queue(25).back, other.back);
    }
}

// The panel is drawn between the two halves: it is empty in the pass that
// finds the front empty, and shows the train behind from the next pass on.
TEST_F(ApproachQueueTest, EmptyFrontShowsOneEmptyPassThenTheTrainBehind) {
    // A plannedTrack of 256 lets the train be recorded as waiting; a later test shows that 4 does
    // not.
    makeTrain(6, 22).plannedTrack = 256;
    queue(22) = ApproachQueue{-1, 6};
    updateApproachPanels();
    EXPECT_EQ(queue(22).front, -1);  // drawn empty
    EXPECT_EQ(gD.waitingTrain[22], -1);
    promoteApproachQueues();
    EXPECT_EQ(queue(22).front, 6);
    EXPECT_EQ(queue(22).back, -1);
    updateApproachPanels();
    EXPECT_EQ(gD.waitingTrain[22], 6);  // shown and waiting from the next pass
}

TEST_F(ApproachQueueTest, QueueWithoutPanelIsNotCompacted) {
    // An x of 0 gives track 22 no panel box, so promotion leaves the empty front in place.
    gD.trackPanelBoxes[22].x = 0;
    queue(22) = ApproachQueue{-1, 6};
    updateApproachPanels();
    promoteApproachQueues();
    EXPECT_EQ(queue(22).front, -1);
    EXPECT_EQ(queue(22).back, 6);
}

TEST_F(ApproachQueueTest, WaitingTrainIsIndexedByTheTrainsOwnLocation) {
    TrainRecord& t = makeTrain(5, 24);
    t.plannedTrack = 256;
    queue(22) = ApproachQueue{5, -1};
    updateApproachPanels();
    // waitingTrain is keyed by the train's own location 24, not by the queue's track 22, and it
    // clears once plannedTrack no longer qualifies.
    EXPECT_EQ(gD.waitingTrain[24], 5);
    EXPECT_EQ(gD.waitingTrain[22], -1);
    t.plannedTrack = 4;
    updateApproachPanels();
    EXPECT_EQ(gD.waitingTrain[24], -1);
}

TEST_F(ApproachQueueTest, LateApproachResetsTheStreak) {
    struct Case {
        int late;
        int streak;
    };
    // The train is 0, 1 or 2 behind gameClock at its scheduled arrival; only 2 resets the streak
    // from 7 to 0.
    for (const Case& c : {Case{0, 7}, Case{1, 7}, Case{2, 0}}) {
        SCOPED_TRACE(c.late);
        makeTrain(5, 22).schedArrival = static_cast<i16>(gD.gameClock - c.late);
        queue(22) = ApproachQueue{5, -1};
        gD.onTimeStreak = 7;
        updateApproachPanels();
        EXPECT_EQ(gD.onTimeStreak, c.streak);
    }
}

}  // namespace
