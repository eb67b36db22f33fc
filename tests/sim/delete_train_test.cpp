/*
 * These tests check that deleteTrain removes a train from every list that names it and that
 * zaisenRemove clears it from one location or from all of them. SetUp empties each zaisen entry to
 * count 0 with four pairs whose train is -1. The names helper then searches every zaisen pair,
 * approach queue, platform panel and departure board for a train index. The trains left behind
 * must keep their order, moving up into the deleted train's place. Out-of-range indices must leave
 * the whole global state byte-identical.
 */
#include <gtest/gtest.h>

#include "display/approach_queue.h"
#include "display/departure_board.h"
#include "display/platform_panel.h"
#include "display_fixture.h"
#include "tables/table_locks.h"
#include "sim/delete_train.h"
#include "sim/zaisen.h"

namespace {

class DeleteTrainTest : public DisplayTest {
protected:
    // The table locks are created before each test because the tests check namedMutexDepth on
    // mutexZaisen.
    void SetUp() override {
        DisplayTest::SetUp();
        createTableLocks();
        for (ZaisenEntry& e : gD.zaisen) e = ZaisenEntry{0, 0, {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}}};
    }
    // Only departure boards 0 to 10 are searched.
    static bool names(int t) {
        for (const ZaisenEntry& e : gD.zaisen)
            for (const ZaisenPair& p : e.pairs)
                if (p.train == t) return true;
        for (const ApproachQueue& q : gD.approachQueues)
            if (q.front == t || q.back == t) return true;
        for (const PlatformPanel& p : gD.platformPanels)
            if (p.front == t || p.back == t) return true;
        for (int b = 0; b < 11; ++b) {
            const DepartureBoard& d = gD.departureBoards[b];
            if (d.current == t || d.next == t || d.third == t) return true;
        }
        return false;
    }
};

TEST_F(DeleteTrainTest, LeavesNoListNamingTheTrain) {
    makeTrain(0, 12);
    makeTrain(5, 12);
    makeTrain(6, 3);
    occupy(12, 0);
    occupy(12, 5);
    occupy(3, 5);
    occupy(3, 6);
    gD.pullOutCars[12] = 4;
    addApproach(5, 22);
    addApproach(6, 22);
    addApproach(0, 23);
    addApproach(5, 23);
    setPlatformPanel(5, 12);
    setPlatformPanel(0, 12);
    setPlatformPanel(6, 3);
    setPlatformPanel(5, 3);
    setDepartureBoard(6, 3);
    setDepartureBoard(5, 4);
    // Board 4 shows 5 as current. Once 5 is deleted, the board's roll is expected to be 30.
    gD.departureBoards[4].current = 5;

    EXPECT_EQ(deleteTrain(5), 0);
    EXPECT_FALSE(names(5));
    EXPECT_EQ(TrainDB[5].state, stateFree);
    // The other trains keep their places, moved up where 5 stood before them.
    EXPECT_EQ(gD.zaisen[12].count, 1);
    EXPECT_EQ(gD.zaisen[12].pairs[0].train, 0);
    // pullOutCars[12] stays 4 while train 0 remains there and is cleared to 0 once location 12 is
    // empty.
    EXPECT_EQ(gD.pullOutCars[12], 4);
    EXPECT_EQ(gD.zaisen[3].pairs[0].train, 6);
    EXPECT_EQ(gD.approachQueues[2].front, 6);
    EXPECT_EQ(gD.approachQueues[3].front, 0);
    EXPECT_EQ(gD.platformPanels[3].front, 6);
    EXPECT_EQ(gD.platformPanels[12].back, 0);
    EXPECT_EQ(gD.departureBoards[3].next, 6);
    EXPECT_EQ(gD.departureBoards[4].roll, 30);

    EXPECT_EQ(deleteTrain(0), 0);
    EXPECT_FALSE(names(0));
    EXPECT_EQ(gD.zaisen[12].count, 0);
    EXPECT_EQ(gD.pullOutCars[12], 0);
}

TEST_F(DeleteTrainTest, BadIndexChangesNothing) {
    addApproach(5, 22);
    gD.approachQueues[3] = ApproachQueue{-1, 7};
    const GlobalData before = gD;
    // Both -1 and 1024 are out of range. They still return 0, and gD must stay byte-identical.
    EXPECT_EQ(deleteTrain(-1), 0);
    EXPECT_EQ(deleteTrain(1024), 0);
    EXPECT_EQ(std::memcmp(&before, &gD, sizeof gD), 0);
}

TEST_F(DeleteTrainTest, ZaisenRemoveFromOneLocation) {
    makeTrain(5);
    makeTrain(6);
    occupy(3, 5);
    occupy(4, 5);
    occupy(4, 6);
    EXPECT_EQ(zaisenRemove(4, 5), 0);
    EXPECT_EQ(gD.zaisen[4].count, 1);
    EXPECT_EQ(gD.zaisen[4].pairs[0].train, 6);
    // The freed last pair is reset to train -1 and status 0.
    EXPECT_EQ(gD.zaisen[4].pairs[1].train, -1);
    EXPECT_EQ(gD.zaisen[4].pairs[1].status, 0);
    EXPECT_EQ(gD.zaisen[3].count, 1);
    // Locations 30, -1, 98 and 100 are rejected with -1. Location 99 means every location, as the
    // next test shows.
    for (int l : {30, -1, 98, 100}) EXPECT_EQ(zaisenRemove(static_cast<i16>(l), 5), -1) << l;
    EXPECT_EQ(namedMutexDepth(mutexZaisen), 0);
}

TEST_F(DeleteTrainTest, ZaisenRemoveEverywhereTellsThePanels) {
    makeTrain(5, 13);
    makeTrain(6, 13);
    occupy(13, 5);
    occupy(13, 6);
    occupy(14, 5);
    gD.pullOutCars[14] = 6;
    setPlatformPanel(5, 13);
    setPlatformPanel(6, 13);
    setPlatformPanel(5, 14);
    EXPECT_EQ(zaisenRemove(99, 5), 0);
    EXPECT_EQ(gD.zaisen[13].count, 1);
    EXPECT_EQ(gD.zaisen[14].count, 0);
    EXPECT_EQ(gD.pullOutCars[14], 0);
    EXPECT_EQ(gD.platformPanels[13].front, -1);  // no moving up on every panel
    EXPECT_EQ(gD.platformPanels[13].back, 6);
    EXPECT_EQ(gD.platformPanels[14].front, -1);
}

}  // namespace
