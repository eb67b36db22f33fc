/*
 * Checks the train table helpers: resetting every record, finding a train kind by its prefix,
 * counting live and pending trains, the earliest start time, and the car and path edits done by
 * compactCars and reverseTrain together with updateEndCells. Each test starts and ends with a
 * reset table and a trainCount of 0, and fills slots from 0 upward. The path tests all work on
 * slot 0, built by trainOnPath with path cells numbered from 100.
 */
#include "tables/global_data.h"
#include "sim/train_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class TrainTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetTrainTable();
        gD.trainCount = 0;
    }
    void TearDown() override {
        resetTrainTable();
        gD.trainCount = 0;
    }
    // Places trains of the given state and class in slots 0..n-1.
    void place(std::initializer_list<std::pair<int, int>> trains) {
        int i = 0;
        for (auto [state, extraClass] : trains) {
            TrainDB[i].state = static_cast<i16>(state);
            TrainDB[i].extraClass = extraClass;
            ++i;
        }
        gD.trainCount = static_cast<i16>(i);
    }
};

// Filling the whole table with a byte pattern first shows that reset writes each checked field
// itself. Slots 0, 500 and 1023 are sampled. trainCount is left as it was, while every
// trainHandled entry becomes -1.
TEST_F(TrainTableTest, ResetWritesTheResetValues) {
    std::memset(TrainDB, 0x5a, sizeof TrainDB);
    gD.trainCount = 17;
    gD.trainHandled[3] = 1;
    resetTrainTable();
    EXPECT_EQ(gD.trainCount, 17);
    for (int s : {0, 500, 1023}) {
        const TrainRecord& t = TrainDB[s];
        EXPECT_EQ(t.state, 0);
        EXPECT_EQ(t.location, 0);
        for (int j = 0; j < TrainRecord::viaTrackCount; ++j) EXPECT_EQ(t.viaTrackArea[j], -1);
        for (i16 c : t.path) EXPECT_EQ(c, -1);
        for (i16 c : t.splitTrack) EXPECT_EQ(c, -1);
        for (i16 v : t.viaTime) EXPECT_EQ(v, 0);
        EXPECT_EQ(t.shuntPermit(), -1);
        EXPECT_EQ(t.linkedTrain(), -1);
        EXPECT_EQ(t.turnbackTrack(), 0);
        EXPECT_EQ(t.parentNumber, -1);
        EXPECT_EQ(t.originName[0], 0);
        EXPECT_EQ(t.arrivalService.serviceName[0], 0);
        EXPECT_EQ(t.splitService.destName[0], 0);
        EXPECT_EQ(t.extraClass, 0);
        EXPECT_EQ(t.waitTicks, 0);
    }
    for (i16 h : gD.trainHandled) EXPECT_EQ(h, -1);
}

TEST_F(TrainTableTest, FindKindByPrefix) {
    TrainKind* k = gD.trainKinds();
    std::memset(k, 0, sizeof(TrainKind) * trainKindCount);
    // Category -2 marks an empty entry.
    for (int i = 0; i < trainKindCount; ++i) k[i].category = -2;
    std::strcpy(k[2].prefix, "A");
    k[2].category = 0;
    std::strcpy(k[3].prefix, "B");
    k[3].category = -2;  // empty entry: never matched
    std::strcpy(k[5].prefix, "B");
    k[5].category = -1;
    std::strcpy(k[6].prefix, "A");
    k[6].category = 1;
    std::memset(k[7].prefix, 'C', sizeof k[7].prefix);  // fills its field
    k[7].category = 1;
    const std::string full(sizeof k[7].prefix, 'C');
    const struct {
        const char* text;
        int kind;
    } cases[] = {{"", 0}, {"A", 2}, {"B", 5}, {"AB", 0}, {"Z", 0}, {full.c_str(), 7}, {"CC", 0}};
    // The first entry whose prefix matches and whose category is not -2 is returned: "A" finds 2
    // before 6, and "B" skips entry 3 for 5. Entry 7 fills its whole prefix field with no
    // terminating NUL and matches only text of exactly that length, not "CC". No match, an empty
    // text and nullptr all give 0.
    for (const auto& c : cases) EXPECT_EQ(findKindByPrefix(c.text), c.kind) << c.text;
    EXPECT_EQ(findKindByPrefix(nullptr), 0);
}

TEST_F(TrainTableTest, LiveAndPendingCounts) {
    const struct Case {
        std::vector<std::pair<int, int>> trains;  // state, extraClass
        int live, pending;
    } cases[] = {
        {{}, -1, -1},
        {{{21, 0}, {-1, 0}}, -1, -1},              // night-stabled and free only
        {{{6, 0}, {6, 0}}, -2, -2},                // live but none pending
        {{{13, 9}}, -2, 1},                        // class 9 in state 13
        {{{1, 0}, {11, 10}, {-1, 0}}, 2, 1},
        {{{7, 9}, {0, 10010}, {12, 0}, {3, 0}}, 4, 1},
        {{{0, 11}, {0, 10011}}, -2, -2},
        {{{10, 9}}, 1, 1},
    };
    for (const Case& c : cases) {
        // Each case is loaded into a freshly reset table. An empty table, or one holding only
        // state-21 and free slots, gives -1 from both counts.
        resetTrainTable();
        int i = 0;
        for (auto [state, extraClass] : c.trains) {
            TrainDB[i].state = static_cast<i16>(state);
            TrainDB[i].extraClass = extraClass;
            ++i;
        }
        gD.trainCount = static_cast<i16>(i);
        EXPECT_EQ(countLiveTrains(), c.live) << c.trains.size();
        EXPECT_EQ(countPendingTrains(), c.pending) << c.trains.size();
    }
    // A trainCount beyond the table is held to it.
    gD.trainCount = 30000;
    EXPECT_EQ(countLiveTrains(), 1024);
    // A negative trainCount gives -1, as an empty table does.
    gD.trainCount = -3;
    EXPECT_EQ(countLiveTrains(), -1);
}

TEST_F(TrainTableTest, EarliestStartTime) {
    EXPECT_EQ(earliestStartTime(), -1);  // no trains
    place({{0, 0}, {0, 0}, {-1, 0}});
    TrainDB[0].schedArrival = 4;
    TrainDB[2].nextTime = 10;  // free slots offer nothing
    EXPECT_EQ(earliestStartTime(), -1);
    TrainDB[1].schedArrival = 400;
    // A scheduled train offers its schedArrival less 4, so 400 gives 396. Slot 0's arrival of 4
    // gave no offer before this.
    EXPECT_EQ(earliestStartTime(), 396);
    TrainDB[0].nextTime = 300;
    EXPECT_EQ(earliestStartTime(), 300);
    TrainDB[1].nextTime = 4320;  // not below 4320: no offer, no stop either
    EXPECT_EQ(earliestStartTime(), 300);
    TrainDB[1].nextTime = 7200;  // held by the player
    // A nextTime of 7200, like a running train below, makes the result 0 whatever the other slots
    // offer.
    EXPECT_EQ(earliestStartTime(), 0);
    TrainDB[1].nextTime = 0;
    TrainDB[1].state = stateRunning;
    EXPECT_EQ(earliestStartTime(), 0);
}

// A train of `cars` whose path holds cells 100.. from index 0 and whose head is at `pathPos`.
TrainRecord& trainOnPath(std::vector<unsigned char> cars, int cells, int pathPos) {
    TrainRecord& t = TrainDB[0];
    std::memset(t.cars, 0, sizeof t.cars);
    for (std::size_t j = 0; j < cars.size(); ++j) t.cars[j] = cars[j];
    // Cells past `cells` are -1, so the path's end is visible to the edits.
    for (int j = 0; j < 128; ++j) t.path[j] = j < cells ? static_cast<i16>(100 + j) : -1;
    // Non-zero attributes let the reverse test see that reverseTrain clears them.
    for (int j = 0; j < 128; ++j) t.pathAttr[j] = static_cast<i16>(j % 3);
    t.pathPos = static_cast<i16>(pathPos);
    // carCount includes the 255 and 0 entries as given, so compactCars has entries to drop.
    t.carCount = static_cast<i16>(cars.size());
    t.effectiveLength = t.carCount;
    t.frontCorrection = 0;
    t.direction = 1;
    updateEndCells(t);
    return t;
}

TEST_F(TrainTableTest, CompactCars) {
    // The 255 and 0 entries are dropped and cars 12 and 13 moved to the front. The head steps back
    // from path index 12 to 8, which gives head cell 108 and tail cell 106, and frontCorrection is
    // cleared.
    TrainRecord& t = trainOnPath({255, 255, 12, 0, 13}, 20, 12);
    t.frontCorrection = 2;
    EXPECT_EQ(compactCars(0), 0);
    EXPECT_EQ(t.cars[0], 12);
    EXPECT_EQ(t.cars[1], 13);
    for (int j = 2; j < 16; ++j) EXPECT_EQ(t.cars[j], 0);
    EXPECT_EQ(t.carCount, 2);
    EXPECT_EQ(t.effectiveLength, 2);
    EXPECT_EQ(t.frontCorrection, 0);
    EXPECT_EQ(t.pathPos, 8);
    EXPECT_EQ(t.headCell, 108);
    EXPECT_EQ(t.tailCell, 106);

    // With no real car left, carCount becomes 0 and the head does not move.
    TrainRecord& empty = trainOnPath({255, 0}, 20, 5);
    compactCars(0);
    EXPECT_EQ(empty.carCount, 0);
    EXPECT_EQ(empty.pathPos, 5);

    // Moving back past the start of the path gives no cell instead of reading outside it.
    TrainRecord& edge = trainOnPath({255, 255, 255, 7}, 20, 2);
    compactCars(0);
    EXPECT_EQ(edge.pathPos, -4);
    EXPECT_EQ(edge.headCell, -1);
}

TEST_F(TrainTableTest, ReverseTwiceGivesBackTheTrain) {
    // carCount 3 over the entries 3, 0, 255, 4, 5 still reverses the three real cars 3, 4 and 5.
    // The 30-cell path 100..129 is turned end to end to start at 129, the head lands on the old
    // tail, and every attribute is cleared. A second reverse restores car order, direction,
    // pathPos 20 and the cells.
    TrainRecord& t = trainOnPath({3, 0, 255, 4, 5}, 30, 20);
    t.carCount = 3;
    updateEndCells(t);
    const i16 head = t.headCell, tail = t.tailCell;
    reverseTrain(0);
    EXPECT_EQ(t.headCell, tail);
    EXPECT_EQ(t.tailCell, head);
    EXPECT_EQ(t.direction, -1);
    EXPECT_EQ(t.cars[0], 5);
    EXPECT_EQ(t.cars[1], 4);
    EXPECT_EQ(t.cars[2], 3);
    EXPECT_EQ(t.carCount, 3);
    EXPECT_EQ(t.path[0], 129);
    EXPECT_EQ(t.path[30], -1);
    EXPECT_EQ(t.path[t.pathPos], tail);
    for (i16 a : t.pathAttr) EXPECT_EQ(a, 0);
    reverseTrain(0);
    EXPECT_EQ(t.cars[0], 3);
    EXPECT_EQ(t.cars[1], 4);
    EXPECT_EQ(t.cars[2], 5);
    EXPECT_EQ(t.direction, 1);
    EXPECT_EQ(t.pathPos, 20);
    EXPECT_EQ(t.headCell, head);
    for (int j = 0; j < 30; ++j) EXPECT_EQ(t.path[j], 100 + j);
}

// The cells 50, 51, 50 at indices 3 to 5 are reversed into indices 0 to 2, with no leading gap
// left. The new head, the old tail 50, occurs twice, and pathPos lands on its last occurrence,
// index 2.
TEST_F(TrainTableTest, ReversePacksALeadingGapAndTakesTheLastRepeat) {
    TrainRecord& t = trainOnPath({1, 2}, 0, 0);
    for (int j = 0; j < 128; ++j) t.path[j] = -1;
    t.path[3] = 50;
    t.path[4] = 51;
    t.path[5] = 50;  // the new head cell occurs twice
    t.headCell = 51;
    t.tailCell = 50;
    reverseTrain(0);
    EXPECT_EQ(t.path[0], 50);
    EXPECT_EQ(t.path[1], 51);
    EXPECT_EQ(t.path[2], 50);
    EXPECT_EQ(t.path[3], -1);
    EXPECT_EQ(t.headCell, 50);
    EXPECT_EQ(t.pathPos, 2);
}

}  // namespace
