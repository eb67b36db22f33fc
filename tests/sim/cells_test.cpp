#include "sim/cells.h"

#include "tables/global_data.h"
#include "station_fixture.h"

#include <vector>

namespace {

using namespace stationkit;

// A straight run of 40 cells 0..39 and one train on it, facing +1.
class CellsTest : public StationTest {
protected:
    void SetUp() override {
        StationTest::SetUp();
        beginStation();
        layCells(40, 0, 0, 10, 0);
    }
    int trainAt(i16 state, int headCell, int cars, unsigned char code = 7) {
        TrainSpec spec;
        spec.state = state;
        spec.cars = cars;
        spec.trainNo = 321;
        const int t = addTrain(spec);
        for (int k = 0; k < cars; ++k) TrainDB[t].cars[k] = code;
        placeTrain(t, cellRun(0, 39), headCell);
        TrainDB[t].homeCell = -1;
        TrainDB[t].pS = -1;
        return t;
    }
    i16 cell(int c) const { return gD.zahyo.cellState[c]; }
};

// What each mark does to a cell that already holds a code.
TEST_F(CellsTest, MarkOverCodeTable) {
    const i16 otherTrain = 500;
    const struct {
        i16 before;
        i16 route;      // a moving train's route mark ahead of it
        i16 head;       // a standing train's head mark (state 11, facing +1)
        i16 car;        // a car of code 7
        i16 interlock;  // the target of an interlock whose trigger holds a car
    } rows[] = {
        {0, 251, 205, 7, 254},
        {5, 5, 5, 7, 5},          // another car
        {201, 201, 201, 7, 201},  // a head mark
        {241, 241, 241, 7, 241},  // a closed-platform label
        {251, 251, 205, 7, 251},  // another train's route mark
        {252, 252, 205, 7, 252},
        {253, 251, 205, 7, 254},  // a released mark
        {254, 254, 205, 7, 254},  // an interlock lock
        {10000, 10000, 10000, 7, 10000},
        {10001, 10001, 10001, 7, 254},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.before);
        // Route mark on cell 30, ahead of a moving train with its head on 10.
        beginStation();
        layCells(40, 0, 0, 10, 0);
        int t = trainAt(stateRunning, 10, 2);
        gD.zahyo.cellState[30] = row.before;
        gD.zahyo.cellTrain[30] = otherTrain;
        paintTrainCells(static_cast<i16>(t));
        EXPECT_EQ(cell(30), row.route);
        const bool written = row.before == 0 || row.before == 253;
        EXPECT_EQ(gD.zahyo.cellTrain[30], written ? t : otherTrain);

        // Head mark on cell 12 and car on cell 10 of a standing train.
        beginStation();
        layCells(40, 0, 0, 10, 0);
        t = trainAt(stateAtPlatform, 10, 2);
        gD.zahyo.cellState[12] = row.before;
        gD.zahyo.cellState[10] = row.before;
        paintTrainCells(static_cast<i16>(t));
        EXPECT_EQ(cell(12), row.head);
        EXPECT_EQ(cell(10), row.car);
        EXPECT_EQ(gD.zahyo.cellTrain[10], t);
        EXPECT_EQ(gD.zahyo.cellTrainNo[10], 321);

        // Interlock target.
        beginStation();
        layCells(40, 0, 0, 10, 0);
        addInterlock(5, 6);
        gD.zahyo.cellState[5] = 3;
        gD.zahyo.cellState[6] = row.before;
        applyInterlocks();
        EXPECT_EQ(cell(6), row.interlock);
    }
}

TEST_F(CellsTest, InterlockTriggers) {
    const struct {
        i16 trigger;
        bool locks;
    } rows[] = {{0, false}, {1, true}, {204, true}, {241, true}, {251, true}, {253, false}, {254, true},
                {9999, true}, {10000, false}, {10001, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.trigger);
        beginStation();
        layCells(10, 0, 0, 10, 0);
        addInterlock(1, 2);
        gD.zahyo.cellState[1] = row.trigger;
        applyInterlocks();
        EXPECT_EQ(cell(2), row.locks ? 254 : 0);
    }
}

TEST_F(CellsTest, RouteRefreshOfRouteSettingLeavesReleasedMark) {
    addInterlock(1, 2);
    addInterlock(1, 3);
    gD.zahyo.cellState[1] = 5;
    gD.zahyo.cellState[2] = 253;
    gD.zahyo.cellState[3] = 10005;
    lockInterlockTargets(false);
    EXPECT_EQ(cell(2), 253);
    EXPECT_EQ(cell(3), 254);
}

TEST_F(CellsTest, RouteMarksAheadBehindAndReleased) {
    const int t = trainAt(stateRunning, 20, 2);
    TrainDB[t].homeCell = 10;
    paintTrainCells(static_cast<i16>(t));
    EXPECT_EQ(cell(39), 251);
    EXPECT_EQ(cell(22), 204);  // head mark one car step ahead
    EXPECT_EQ(cell(21), 251);
    EXPECT_EQ(cell(20), 7);
    EXPECT_EQ(cell(19), 251);
    EXPECT_EQ(cell(18), 7);    // the last car, at the tail cell
    EXPECT_EQ(cell(17), 252);
    EXPECT_EQ(cell(11), 252);
    EXPECT_EQ(cell(10), 253);  // the home signal releases
    EXPECT_EQ(cell(0), 253);
    EXPECT_EQ(gD.zahyo.cellTrain[17], t);
    EXPECT_EQ(gD.zahyo.cellTrain[5], -1);  // a released mark names no train
}

TEST_F(CellsTest, RouteReleasedBehindCheckStartOnceHeadReachedCheckEnd) {
    const int t = trainAt(stateShunting, 30, 1);
    TrainDB[t].pS = 25;
    TrainDB[t].progress = 2;
    paintTrainCells(static_cast<i16>(t));
    EXPECT_EQ(cell(31), 251);
    EXPECT_EQ(cell(28), 252);
    EXPECT_EQ(cell(25), 253);
    EXPECT_EQ(cell(24), 253);
    EXPECT_EQ(cell(30), 7);
}

TEST_F(CellsTest, HeadMarkCodesByStateAndDirection) {
    const struct {
        i16 state;
        i16 direction;
        i16 code;
    } rows[] = {{1, 1, 204}, {2, -1, 201}, {8, 1, 204}, {3, -1, 202}, {10, 1, 205}, {11, -1, 202},
                {12, 1, 205}, {5, -1, 203}, {7, 1, 206}, {13, -1, 203}, {6, 1, 0},   {21, 1, 0},
                {11, 0, 0}};
    for (const auto& row : rows) EXPECT_EQ(headMarkCode(row.state, row.direction), row.code) << row.state;
}

TEST_F(CellsTest, StabledTrainShowsCarsButNoHeadMark) {
    for (i16 state : {stateStabled, stateNightStabled}) {
        beginStation();
        layCells(40, 0, 0, 10, 0);
        const int t = trainAt(state, 10, 2);
        paintTrainCells(static_cast<i16>(t));
        EXPECT_EQ(cell(10), 7);
        EXPECT_EQ(cell(8), 7);
        EXPECT_EQ(cell(12), 0);
    }
}

TEST_F(CellsTest, LeadingPlaceholdersCarryTheHeadMark) {
    const int t = trainAt(stateAtPlatform, 20, 4);
    TrainDB[t].cars[0] = 255;
    TrainDB[t].cars[1] = 255;
    paintTrainCells(static_cast<i16>(t));
    EXPECT_EQ(cell(22), 0);    // no mark ahead of the placeholder slot 0
    EXPECT_EQ(cell(20), 0);    // slot 0: placeholder followed by a placeholder
    EXPECT_EQ(cell(18), 205);  // last leading placeholder, one step ahead of the first car
    EXPECT_EQ(cell(16), 7);
    EXPECT_EQ(cell(14), 7);
}

TEST_F(CellsTest, ZeroAndHighCarCodesPaintNothing) {
    const int t = trainAt(stateAtPlatform, 20, 3);
    TrainDB[t].cars[1] = 0;
    TrainDB[t].cars[2] = 200;
    paintTrainCells(static_cast<i16>(t));
    EXPECT_EQ(cell(20), 7);
    EXPECT_EQ(cell(18), 0);
    EXPECT_EQ(cell(16), 0);
    EXPECT_EQ(gD.carDrawList.count, 1);
}

TEST_F(CellsTest, CarDrawListKeepsLastEntryWhenFull) {
    gD.zahyo.cellCount = 0;
    const int first = layCells(1000, 0, 0, 1, 0);
    ASSERT_EQ(first, 0);
    // 13 trains of 16 cars: 208 cars for a list of 200.
    int lastTrain = -1;
    for (int k = 0; k < 13; ++k) {
        TrainSpec spec;
        spec.cars = 16;
        lastTrain = addTrain(spec);
        placeTrain(lastTrain, cellRun(k * 40, k * 40 + 39), k * 40 + 30);
    }
    repaintCells(0);
    EXPECT_EQ(gD.carDrawList.count, 200);
    EXPECT_EQ(gD.carDrawList.train[199], lastTrain);
    EXPECT_EQ(gD.carDrawList.x[199], 12 * 40 + 30 - 2 * 15);  // the last car painted
    EXPECT_EQ(gD.carDrawList.train[198], 12);
}

TEST_F(CellsTest, OnlyStandingSkipsMovingTrains) {
    const int moving = trainAt(stateRunning, 10, 1);
    TrainSpec spec;
    spec.state = stateAtPlatform;
    spec.cars = 1;
    const int standing = addTrain(spec);
    placeTrain(standing, cellRun(0, 39), 30);
    TrainSpec gone;
    gone.state = stateScheduled;
    const int scheduled = addTrain(gone);
    placeTrain(scheduled, cellRun(0, 39), 36);

    repaintCells(1);
    EXPECT_EQ(cell(10), 0);
    EXPECT_EQ(cell(30), 1);
    EXPECT_EQ(cell(36), 0);
    repaintCells(0);
    EXPECT_EQ(cell(10), 7);
    EXPECT_EQ(gD.zahyo.cellTrain[10], moving);
    EXPECT_EQ(gD.zahyo.cellTrain[36], moving);  // the moving train's route; state 0 is never painted
    EXPECT_EQ(paintTrainCells(static_cast<i16>(scheduled)), -1);
}

TEST_F(StationTest, ClosedPlatformLabelsOverwriteCars) {
    stationkit::setTrack(3, station.p2, station.p2 + 21, 8);
    gC.platformClosed[3] = 1;
    const int c = gD.loc.stopCellMinus[3][6];
    for (int k = 0; k <= 10; ++k) gD.zahyo.cellState[c + k] = 5;  // cars left from before
    repaintCells(0);
    const i16 expected[] = {241, 242, 243, 244, 245, 241};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(gD.zahyo.cellState[c + 2 * k], expected[k]) << k;
}

// Paths with -1 gaps, cells outside the diagram and positions at the ends of
// path paint what they can, log the bad values and never leave the arrays.
TEST_F(CellsTest, GapsAndBadCellsInPath) {
    const int t = trainAt(stateRunning, 20, 4);
    TrainRecord& r = TrainDB[t];
    r.path[19] = -1;
    r.path[16] = 5000;
    r.path[30] = -7;
    r.path[127] = 12;
    paintTrainCells(static_cast<i16>(t));
    EXPECT_EQ(cell(20), 7);
    EXPECT_EQ(cell(18), 7);
    EXPECT_EQ(cell(14), 7);
    EXPECT_TRUE(logged("path=5000"));
    EXPECT_TRUE(logged("path=-7"));
    r.effectiveLength = 40;
    paintTrainCells(static_cast<i16>(t));
    EXPECT_TRUE(logged("effectiveLength=40"));

    for (int pos : {0, 1, 126, 127}) {
        SCOPED_TRACE(pos);
        beginStation();
        layCells(40, 0, 0, 10, 0);
        const int u = trainAt(stateRunning, 10, 16);
        TrainDB[u].pathPos = static_cast<i16>(pos);
        TrainDB[u].effectiveLength = 16;
        for (int k = 0; k < 16; ++k) TrainDB[u].cars[k] = k % 2 ? 255 : 9;
        for (int j = 0; j < 128; ++j) TrainDB[u].path[j] = static_cast<i16>(j % 3 == 0 ? -1 : j % 40);
        paintTrainCells(static_cast<i16>(u));
    }
}

TEST_F(CellsTest, BadInterlockAndLabelCellsAreLoggedAndSkipped) {
    addInterlock(1, 1300);
    addInterlock(-3, 2);
    gD.zahyo.cellState[1] = 5;
    applyInterlocks();
    EXPECT_TRUE(logged("interlock=1300"));
    EXPECT_TRUE(logged("interlock=-3"));
    EXPECT_EQ(cell(2), 0);

    gC.platformClosed[4] = 1;
    gD.loc.stopCellMinus[4][6] = 1195;
    repaintCells(0);
    EXPECT_EQ(gD.zahyo.cellState[1195], 241);
    EXPECT_EQ(gD.zahyo.cellState[1199], 243);
    EXPECT_TRUE(logged("stopCellMinus=1195"));
}

}  // namespace
