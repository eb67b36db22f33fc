/*
 * Tests the departure boards in gD. setDepartureBoard places a train in a board's next or third
 * slot and writes that row, and removeDepartureBoard clears slots on one board or on all of them.
 * Each drawn pass clamps strips, asks whether the next row shows, then advances rolls and flashes.
 * refreshDepartureBoards reconciles boards with platform occupancy, and BoardRowCellsTest checks
 * how boardRowCells turns a stored row into image indices. DepartureBoard values are written in
 * brace order: current, roll, next, flash, third, spare.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display/departure_board.h"
#include "display/platform_panel.h"
#include "display_fixture.h"

namespace {

class DepartureBoardTest : public DisplayTest {
protected:
    static DepartureBoard& board(int b) { return gD.departureBoards[b]; }
    // Rows 0, 1 and 2 of a board hold the current, next and third train, as the row-choice cases
    // show.
    static BoardRow& row(int b, int r) { return gD.boardRows[b][r]; }
    // The four time cells read hours then minutes, one digit each; 10 stands for a blank cell.
    static std::vector<int> digits(const BoardRow& r) {
        return {r.timeDigits[0], r.timeDigits[1], r.timeDigits[2], r.timeDigits[3]};
    }
    static bool rowIsZero(const BoardRow& r) {
        // Compares every byte, so a cleared row means a fully zeroed BoardRow.
        const auto* p = reinterpret_cast<const unsigned char*>(&r);
        for (std::size_t i = 0; i < sizeof r; ++i)
            if (p[i] != 0) return false;
        return true;
    }
    // One drawn pass of the boards: the model half before the drawing, what
    // the drawing of board b shows (true: the next row), the half after it.
    static bool drawnPass(int b = 3) {
        // Strips are clamped before drawing, the drawing's choice is read next, and only then do
        // rolls and flashes move.
        clampBoardStrips();
        const bool next = boardShowsNextRow(board(b));
        advanceDepartureBoards();
        return next;
    }
};

struct RowChoiceCase {
    const char* name;
    DepartureBoard before;
    int board;
    int result;
    DepartureBoard after;
    int filledRow;  // -1: no row written
};

// Train 5 is entered; train 3 and 6 are others.
const RowChoiceCase rowChoiceCases[] = {
    {"empty board starts a roll", {-1, 0, -1, 0, -1, 0}, 4, 0, {-1, 30, 5, 0, -1, 0}, 1},
    {"current train again stops the roll", {5, 12, -1, 0, -1, 0}, 4, 0, {5, 0, -1, 0, -1, 0}, 0},
    {"next held by another train", {3, 0, 6, 0, -1, 0}, 4, -1, {3, 0, 6, 0, -1, 0}, -1},
    {"roll of 25 or less sends it to third", {3, 25, -1, 0, -1, 0}, 4, 0, {3, 25, -1, 0, 5, 0}, 2},
    {"roll of 1 sends it to third", {-1, 1, -1, 0, -1, 0}, 4, 0, {-1, 1, -1, 0, 5, 0}, 2},
    {"roll of 26 puts it in next", {3, 26, -1, 0, -1, 0}, 4, 0, {3, 26, 5, 0, -1, 0}, 1},
    {"idle board with a current train", {3, 0, -1, 0, -1, 0}, 4, 0, {3, 0, 5, 0, -1, 0}, 1},
    {"train already next is refilled", {3, 0, 5, 0, -1, 0}, 4, 0, {3, 0, 5, 0, -1, 0}, 1},
    {"board 11 is board 0", {-1, 0, -1, 0, -1, 0}, 11, 0, {-1, 30, 5, 0, -1, 0}, 1},
    {"board 12 is refused", {-1, 0, -1, 0, -1, 0}, 12, -8, {-1, 0, -1, 0, -1, 0}, -1},
    {"negative board is refused", {-1, 0, -1, 0, -1, 0}, -1, -8, {-1, 0, -1, 0, -1, 0}, -1},
};

// An empty board that gets a train starts a roll of 30. While the roll is above 25 the train goes
// to next; from 25 down to 1 it goes to third. With no roll it goes to next, unless another train
// holds next, which returns -1.
TEST_F(DepartureBoardTest, SetChoosesTheRowByRollAndContents) {
    for (const RowChoiceCase& c : rowChoiceCases) {
        SCOPED_TRACE(c.name);
        // Rows are zeroed first so the filled-row check sees only what this call wrote.
        std::memset(gD.boardRows, 0, sizeof gD.boardRows);
        makeTrain(5);
        // Board 11 is stored as board 0. Refused board numbers are checked against board 4, which
        // must stay exactly as set.
        const int b = c.board == 11 ? 0 : (c.board >= 0 && c.board <= 10 ? c.board : 4);
        board(b) = c.before;
        EXPECT_EQ(setDepartureBoard(5, static_cast<i16>(c.board)), c.result);
        const DepartureBoard& d = board(b);
        EXPECT_EQ(d.current, c.after.current);
        EXPECT_EQ(d.roll, c.after.roll);
        EXPECT_EQ(d.next, c.after.next);
        EXPECT_EQ(d.third, c.after.third);
        // Only the chosen row is non-zero; a filledRow of -1 expects all three rows untouched.
        for (int r = 0; r < 3; ++r) EXPECT_EQ(!rowIsZero(row(b, r)), r == c.filledRow) << "row " << r;
    }
}

TEST_F(DepartureBoardTest, NegativeTrainIsRefused) {
    EXPECT_EQ(setDepartureBoard(-1, 3), -8);
    EXPECT_EQ(board(3).next, -1);
}

TEST_F(DepartureBoardTest, NormalViewFillsDestinationTimeKindServiceAndNumber) {
    TrainRecord& t = makeTrain(5);
    // 547 minutes gives hour 09 and minute 07. Service sequence 345 is stored as hundreds 3 and
    // units 45.
    t.schedDeparture = 9 * 60 + 7;
    setText(t.departureService.serviceName, u8"ヒヨリ");
    t.departureService.serviceSeq = 345;
    ASSERT_EQ(setDepartureBoard(5, 3), 0);
    const BoardRow& r = row(3, 1);
    EXPECT_EQ(r.plate, 1);
    EXPECT_EQ(digits(r), (std::vector<int>{0, 9, 0, 7}));
    EXPECT_EQ(r.zero5, 0);
    EXPECT_EQ(r.strip, 1);
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.seqHundreds, 3);
    EXPECT_EQ(r.seqUnits, 45);
}

TEST_F(DepartureBoardTest, UserNamesAreSearchedBeforeStationNames) {
    setService(64, u8"ヒヨリ");
    // Entry 64 holds the matching names and entry 124 is also made non-empty; both the strip and
    // the plate come out as 64.
    gD.serviceNames[124][0] = 1;
    setDestination(64, u8"港口");
    gD.destinationNames[124][0] = 1;
    TrainRecord& t = makeTrain(5);
    setText(t.departureService.serviceName, u8"ヒヨリ");
    ASSERT_EQ(setDepartureBoard(5, 3), 0);
    EXPECT_EQ(row(3, 1).strip, 64);
    EXPECT_EQ(row(3, 1).plate, 64);
}

struct NormalViewCase {
    const char8_t* destination;
    const char8_t* prefix;
    const char8_t* serviceName;
    int plate;
    bool timeBlank;
    int strip;
};

// Columns are the destination, prefix and service name going in, then the expected plate, whether
// the time is blank, and the strip. An unknown destination gives plate 53 and a blank time.
// Prefixes 回, 単 and 試 give 53 with the time kept, 貨 gives 54, and 快 or 附 give 1. Only ミルネ gives
// strip 0.
const NormalViewCase normalViewCases[] = {
    {u8"港口", u8"快", u8"", 1, false, 191},
    {u8"どこか", u8"快", u8"", 53, true, 191},     // destination found nowhere
    {u8"港口", u8"回", u8"", 53, false, 191},
    {u8"港口", u8"単", u8"", 53, false, 191},
    {u8"港口", u8"試", u8"", 53, false, 191},
    {u8"港口", u8"貨", u8"", 54, false, 191},
    {u8"港口", u8"附", u8"", 1, false, 191},
    {u8"港口", u8"快", u8"ミズハ", 1, false, 191},  // service name found nowhere
    {u8"港口", u8"快", u8"ミルネ", 1, false, 0},
};

TEST_F(DepartureBoardTest, NormalViewPlatesAndStrips) {
    for (const NormalViewCase& c : normalViewCases) {
        SCOPED_TRACE(utf8(c.destination) + "/" + utf8(c.prefix) + "/" + utf8(c.serviceName));
        resetDisplayState();
        TrainRecord& t = makeTrain(5);
        setText(t.departureService.destName, c.destination);
        setText(t.departureService.prefix, c.prefix);
        setText(t.departureService.serviceName, c.serviceName);
        ASSERT_EQ(setDepartureBoard(5, 3), 0);
        const BoardRow& r = row(3, 1);
        EXPECT_EQ(r.plate, c.plate);
        EXPECT_EQ(r.strip, c.strip);
        // A kept time reads 10:05, because these cases set no departure of their own.
        if (c.timeBlank)
            EXPECT_EQ(digits(r), (std::vector<int>{10, 10, 10, 10}));
        else
            EXPECT_EQ(digits(r), (std::vector<int>{1, 0, 0, 5}));
    }
}

// The special view sets plate, strip, kind and number units to 53, 191, 0 and 0. It appears when
// viaTrackArea[1] holds a further stop or the suffix is 附. A viaTrackArea[0] of 253 keeps the
// normal view.
TEST_F(DepartureBoardTest, SpecialViewForAFurtherStopOrAnAttachedPortion) {
    struct Case {
        const char* name;
        i16 following;
        const char8_t* suffix;
        const char8_t* prefix;
        i16 firstSlot;
        bool special;
    };
    const Case cases[] = {
        {"no further stop", -1, u8"", u8"快", -1, false},
        {"further stop", 14, u8"", u8"快", 14, true},
        {"attached suffix", -1, u8"附", u8"", -1, true},
        // The suffix is read as its own two bytes, whatever the prefix holds.
        {"attached suffix with a prefix", -1, u8"附", u8"快", -1, true},
        {"process again on arrival", 14, u8"", u8"快", 253, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetDisplayState();
        TrainRecord& t = makeTrain(5);
        t.trViaP = 1;
        t.viaTrackArea[0] = c.firstSlot;
        t.viaTrackArea[1] = c.following;
        t.viaTime[0] = 600;
        t.viaTime[1] = 12 * 60 + 34;
        setText(t.departureService.suffix, c.suffix);
        setText(t.departureService.prefix, c.prefix);
        setText(t.departureService.serviceName, u8"ミルネ");
        t.departureService.serviceSeq = 7;
        ASSERT_EQ(setDepartureBoard(5, 3), 0);
        const BoardRow& r = row(3, 1);
        if (c.special) {
            EXPECT_EQ(r.plate, 53);
            EXPECT_EQ(r.strip, 191);
            EXPECT_EQ(r.kind, 0);
            EXPECT_EQ(r.seqUnits, 0);
        } else {
            EXPECT_EQ(r.strip, 0);
            EXPECT_EQ(r.seqUnits, 7);
        }
    }
}

// A record with a parentNumber shows nextTime unless it runs to a platform, where, like any moving
// train, it shows the following slot. A standing train shows its current slot, and an attached
// portion with no further stop is blank.
TEST_F(DepartureBoardTest, SpecialViewTimes) {
    struct Case {
        const char* name;
        i16 parent;
        i16 state;
        i16 destination;
        i16 following;
        std::vector<int> digits;
    };
    // nextTime 11:11, current slot 10:00, following slot 12:34.
    const Case cases[] = {
        {"split record at a platform shows nextTime", 3, stateAtPlatform, 3, 14, {1, 1, 1, 1}},
        {"split record moving to a siding shows nextTime", 3, stateRunning, 14, 14, {1, 1, 1, 1}},
        {"split record moving to a platform shows the next stop", 3, stateRunning, 4, 14, {1, 2, 3, 4}},
        {"standing train shows its current stop", -1, stateAtPlatform, 3, 14, {1, 0, 0, 0}},
        {"moving train shows its next stop", -1, stateRunning, 3, 14, {1, 2, 3, 4}},
        {"attached portion without a further stop is blank", -1, stateAtPlatform, 3, -1, {10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetDisplayState();
        TrainRecord& t = makeTrain(5);
        t.parentNumber = c.parent;
        t.state = c.state;
        t.destination = c.destination;
        t.nextTime = 11 * 60 + 11;
        t.trViaP = 1;
        t.viaTrackArea[0] = 3;
        t.viaTrackArea[1] = c.following;
        t.viaTime[0] = 600;
        // 754 minutes is 12:34 and 600 is 10:00; a following slot of -1 means no further stop.
        t.viaTime[1] = 12 * 60 + 34;
        setText(t.departureService.suffix, u8"附");
        ASSERT_EQ(setDepartureBoard(5, 3), 0);
        EXPECT_EQ(digits(row(3, 1)), c.digits);
    }
}

// A planned minute of 0 or below gives four blank cells, whether it comes from viaTime[0] of a
// running train or from schedDeparture.
TEST_F(DepartureBoardTest, PlannedMinutesOfZeroOrLessAreBlank) {
    for (i16 minute : {0, -5}) {
        resetDisplayState();
        TrainRecord& t = makeTrain(5);
        t.state = stateRunning;
        t.trViaP = 0;
        t.viaTrackArea[0] = 14;
        t.viaTime[0] = minute;
        ASSERT_EQ(setDepartureBoard(5, 3), 0);
        EXPECT_EQ(digits(row(3, 1)), (std::vector<int>{10, 10, 10, 10})) << minute;
    }
    resetDisplayState();
    makeTrain(5).schedDeparture = -30;
    ASSERT_EQ(setDepartureBoard(5, 3), 0);
    EXPECT_EQ(digits(row(3, 1)), (std::vector<int>{10, 10, 10, 10}));
}

// 1505 minutes is hour 25, which is shown as 01 with minute 05.
TEST_F(DepartureBoardTest, HoursPastMidnightWrap) {
    makeTrain(5).schedDeparture = 25 * 60 + 5;
    ASSERT_EQ(setDepartureBoard(5, 3), 0);
    EXPECT_EQ(digits(row(3, 1)), (std::vector<int>{0, 1, 0, 5}));
}

// Each case gives the train and board passed, the expected result, the states of boards 3 and 0
// afterwards, and whether rows 1 and 2 of board 3 end up zeroed.
struct RemoveCase {
    const char* name;
    int t;
    int board;
    int result;
    // Board 3 and board 0 before: current 5, next 6, third 7 (rows filled).
    DepartureBoard after3;
    DepartureBoard after0;
    bool nextRowZero3;
    bool thirdRowZero3;
};

// Removing the current train keeps it shown and starts a roll of 30. Removing next or third clears
// that slot and its row, 9999 clears next alone, and a negative train clears next and third and
// starts a roll. Board 99 acts on every board and empties current, leaving rows alone. Boards 12,
// 90 and below 0 are refused, and so is 9999 with board 99.
const RemoveCase removeCases[] = {
    {"current from its own board starts a roll", 5, 3, 0, {5, 30, 6, 0, 7, 0}, {5, 0, 6, 0, 7, 0}, false, false},
    {"next from its board", 6, 3, 0, {5, 0, -1, 0, 7, 0}, {5, 0, 6, 0, 7, 0}, true, false},
    {"third from its board", 7, 3, 0, {5, 0, 6, 0, -1, 0}, {5, 0, 6, 0, 7, 0}, false, true},
    {"train not on the board", 9, 3, 0, {5, 0, 6, 0, 7, 0}, {5, 0, 6, 0, 7, 0}, false, false},
    {"9999 clears the next row", 9999, 3, 0, {5, 0, -1, 0, 7, 0}, {5, 0, 6, 0, 7, 0}, true, false},
    {"below 0 clears next and third", -1, 3, 0, {5, 30, -1, 0, -1, 0}, {5, 0, 6, 0, 7, 0}, true, true},
    {"board 99: current from every board", 5, 99, 0, {-1, 30, 6, 0, 7, 0}, {-1, 30, 6, 0, 7, 0}, false, false},
    {"board 99: next from every board", 6, 99, 0, {5, 0, -1, 0, 7, 0}, {5, 0, -1, 0, 7, 0}, false, false},
    {"board 11 is board 0", 6, 11, 0, {5, 0, 6, 0, 7, 0}, {5, 0, -1, 0, 7, 0}, false, false},
    {"board 12 is refused", 6, 12, -8, {5, 0, 6, 0, 7, 0}, {5, 0, 6, 0, 7, 0}, false, false},
    {"board 90 is refused", 6, 90, -8, {5, 0, 6, 0, 7, 0}, {5, 0, 6, 0, 7, 0}, false, false},
    {"negative board is refused", 6, -2, -8, {5, 0, 6, 0, 7, 0}, {5, 0, 6, 0, 7, 0}, false, false},
    {"9999 on board 99 is refused", 9999, 99, -8, {5, 0, 6, 0, 7, 0}, {5, 0, 6, 0, 7, 0}, false, false},
};

TEST_F(DepartureBoardTest, RemovalForms) {
    for (const RemoveCase& c : removeCases) {
        SCOPED_TRACE(c.name);
        for (int b : {0, 3}) {
            board(b) = DepartureBoard{5, 0, 6, 0, 7, 0};
            // Rows are filled with byte 1 so that any row the removal clears shows up as zero.
            for (int r = 0; r < 3; ++r) std::memset(&row(b, r), 1, sizeof(BoardRow));
        }
        EXPECT_EQ(removeDepartureBoard(static_cast<i16>(c.t), static_cast<i16>(c.board)), c.result);
        for (int b : {3, 0}) {
            const DepartureBoard& want = b == 3 ? c.after3 : c.after0;
            SCOPED_TRACE(b);
            EXPECT_EQ(board(b).current, want.current);
            EXPECT_EQ(board(b).roll, want.roll);
            EXPECT_EQ(board(b).next, want.next);
            EXPECT_EQ(board(b).third, want.third);
        }
        // Row 0 is never cleared by a removal, even when current is.
        EXPECT_FALSE(rowIsZero(row(3, 0)));
        EXPECT_EQ(rowIsZero(row(3, 1)), c.nextRowZero3);
        EXPECT_EQ(rowIsZero(row(3, 2)), c.thirdRowZero3);
    }
}

// A roll already running, here 12, is kept rather than restarted at 30, both when current is
// removed from its own board and when board 99 empties current.
TEST_F(DepartureBoardTest, RemovingTheCurrentTrainKeepsARunningRoll) {
    board(3) = DepartureBoard{5, 12, -1, 0, -1, 0};
    EXPECT_EQ(removeDepartureBoard(5, 3), 0);
    EXPECT_EQ(board(3).roll, 12);
    EXPECT_EQ(removeDepartureBoard(5, 99), 0);
    EXPECT_EQ(board(3).current, -1);
    EXPECT_EQ(board(3).roll, 12);
}

// The roll and the flash advance once per drawn pass.
TEST_F(DepartureBoardTest, RollTimelineOverThirtyPasses) {
    makeTrain(5).schedDeparture = 605;
    makeTrain(6).schedDeparture = 620;
    board(3) = DepartureBoard{5, 0, -1, 0, -1, 0};
    setDepartureBoard(5, 3);  // refills row 0
    ASSERT_EQ(removeDepartureBoard(5, 3), 0);
    ASSERT_EQ(board(3).roll, 30);
    ASSERT_EQ(setDepartureBoard(6, 3), 0);  // roll 30: goes to next
    ASSERT_EQ(board(3).next, 6);
    // A steady flash of 1 is cleared on the first pass of the roll and stays 0.
    board(3).flash = 1;
    for (int pass = 1; pass <= 29; ++pass) {
        drawnPass();
        EXPECT_EQ(board(3).roll, 30 - pass);
        EXPECT_EQ(board(3).flash, 0);
        EXPECT_EQ(board(3).current, 5);
    }
    // The 30th pass ends the roll: next becomes current, row 0 is rewritten with 620 minutes as
    // 10:20, and row 1 is zeroed.
    drawnPass();
    EXPECT_EQ(board(3).roll, 0);
    EXPECT_EQ(board(3).current, 6);
    EXPECT_EQ(board(3).next, -1);
    EXPECT_EQ(digits(row(3, 0)), (std::vector<int>{1, 0, 2, 0}));
    EXPECT_TRUE(rowIsZero(row(3, 1)));
    drawnPass();
    EXPECT_EQ(board(3).current, 6);
    EXPECT_EQ(board(3).roll, 0);
}

// The board 99 removal leaves current -1 with a roll of 30, ten passes bring the roll to 20, and
// train 7 set at roll 20 goes to third. When the roll ends, the empty next becomes current and the
// third moves to next with its row, 700 minutes as 11:40. A new roll of 30 then starts, and 30
// more passes make 7 current.
TEST_F(DepartureBoardTest, ThirdTrainNeedsASecondRoll) {
    makeTrain(5);
    makeTrain(7).schedDeparture = 700;
    board(3) = DepartureBoard{5, 0, -1, 0, -1, 0};
    removeDepartureBoard(5, 99);  // current -1, roll 30
    for (int i = 0; i < 10; ++i) drawnPass();
    ASSERT_EQ(board(3).roll, 20);
    ASSERT_EQ(setDepartureBoard(7, 3), 0);
    ASSERT_EQ(board(3).third, 7);
    for (int i = 0; i < 20; ++i) drawnPass();
    // The first roll ended with nothing current: the third moved up and a second roll began.
    EXPECT_EQ(board(3).current, -1);
    EXPECT_EQ(board(3).next, 7);
    EXPECT_EQ(board(3).third, -1);
    EXPECT_EQ(board(3).roll, 30);
    EXPECT_EQ(digits(row(3, 1)), (std::vector<int>{1, 1, 4, 0}));
    EXPECT_TRUE(rowIsZero(row(3, 2)));
    for (int i = 0; i < 30; ++i) drawnPass();
    EXPECT_EQ(board(3).current, 7);
    EXPECT_EQ(board(3).next, -1);
    EXPECT_EQ(board(3).roll, 0);
}

// A flash of 2 or more counts up once per pass, reaching 30 after the 28th pass. The 29th pass
// clears it and leaves a roll of 29, because that pass already counts as the roll's first.
TEST_F(DepartureBoardTest, CountingFlashRunsTwentyNinePassesThenRolls) {
    makeTrain(5);
    board(3) = DepartureBoard{5, 0, -1, 2, -1, 0};
    for (int pass = 1; pass <= 28; ++pass) {
        drawnPass();
        EXPECT_EQ(board(3).flash, 2 + pass);
        EXPECT_EQ(board(3).roll, 0);
    }
    drawnPass();  // the 29th counting pass ends the flash and starts a roll
    EXPECT_EQ(board(3).flash, 0);
    EXPECT_EQ(board(3).roll, 29);
}

// What the drawing shows: a roll shows the next row in 30 drawn passes; a
// counting flash shows its colour in 29 and its last pass already draws the
// roll it starts.
TEST_F(DepartureBoardTest, ARollShowsTheNextRowInThirtyDrawnPasses) {
    struct Case {
        const char* name;
        DepartureBoard start;
        int flashPasses;
        int firstNextPass;
    };
    for (const Case& c : {Case{"roll", {5, 30, 6, 0, -1, 0}, 0, 1}, Case{"counting flash", {5, 0, 6, 2, -1, 0}, 29, 29}}) {
        SCOPED_TRACE(c.name);
        makeTrain(5);
        makeTrain(6);
        board(3) = c.start;
        int flashPasses = 0, nextPasses = 0, firstNext = 0;
        // flash is sampled before each pass, and drawnPass reports whether that pass drew the next
        // row; 80 passes cover a 29-pass flash plus a 30-pass roll.
        for (int pass = 1; pass <= 80; ++pass) {
            if (board(3).flash > 1) ++flashPasses;
            if (!drawnPass()) continue;
            ++nextPasses;
            if (firstNext == 0) firstNext = pass;
        }
        EXPECT_EQ(flashPasses, c.flashPasses);
        EXPECT_EQ(firstNext, c.firstNextPass);
        // Either way the next row is drawn on exactly 30 passes, after which train 6 is current
        // and the roll is over.
        EXPECT_EQ(nextPasses, 30);
        EXPECT_EQ(board(3).current, 6);
        EXPECT_EQ(board(3).roll, 0);
    }
}

// A flash of 1 or -1 never counts up, so neither starts a roll over 40 passes.
TEST_F(DepartureBoardTest, SteadyAndHeldFlashesStay) {
    board(3) = DepartureBoard{5, 0, -1, 1, -1, 0};
    board(4) = DepartureBoard{5, 0, -1, -1, -1, 0};
    for (int i = 0; i < 40; ++i) drawnPass();
    EXPECT_EQ(board(3).flash, 1);
    EXPECT_EQ(board(4).flash, -1);
}

TEST_F(DepartureBoardTest, ClosedOrMissingBoardsDoNotAdvance) {
    // A closed platform 3 and a board 4 with no box are both skipped: roll, flash and the row-0
    // strip of 191 stay as set.
    gC.platformClosed[3] = 1;
    gD.boardBoxes[4].x = 0;
    for (int b : {3, 4}) {
        board(b) = DepartureBoard{5, 30, -1, 2, -1, 0};
        row(b, 0).strip = 191;
    }
    for (int i = 0; i < 40; ++i) drawnPass();
    for (int b : {3, 4}) {
        EXPECT_EQ(board(b).roll, 30);
        EXPECT_EQ(board(b).flash, 2);
        EXPECT_EQ(row(b, 0).strip, 191);
    }
}

// Only rows 0 and 1 are clamped, and only strips above 124 become 0; board 4 keeps 124 and board
// 3's third row keeps 191.
TEST_F(DepartureBoardTest, StripCellAbove124IsClampedInCurrentAndNextRows) {
    board(3) = DepartureBoard{5, 0, 6, 0, 7, 0};
    row(3, 0).strip = 191;
    row(3, 1).strip = 125;
    row(3, 2).strip = 191;
    row(4, 0).strip = 124;
    drawnPass();
    EXPECT_EQ(row(3, 0).strip, 0);
    EXPECT_EQ(row(3, 1).strip, 0);
    EXPECT_EQ(row(3, 2).strip, 191);
    EXPECT_EQ(row(4, 0).strip, 124);
}

// Platform 3 is not occupied. A running current train starts a roll of 30 and stays current, while
// an entry-ready or entering train keeps the board idle.
TEST_F(DepartureBoardTest, RefreshRollsBoardsOfEmptiedPlatforms) {
    struct Case {
        const char* name;
        i16 state;
        bool rolls;
    };
    const Case cases[] = {
        {"train left", stateRunning, true},
        {"entry route ready", stateEntryReady, false},
        {"entering", stateEntering, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeTrain(5).state = c.state;
        board(3) = DepartureBoard{5, 0, -1, 0, -1, 0};
        refreshDepartureBoards();
        EXPECT_EQ(board(3).roll, c.rolls ? 30 : 0);
        EXPECT_EQ(board(3).current, 5);
    }
}

TEST_F(DepartureBoardTest, RefreshKeepsBoardsOfOccupiedPlatformsAndRunningRolls) {
    makeTrain(5).state = stateRunning;
    board(3) = DepartureBoard{5, 0, -1, 0, -1, 0};
    // Train 5 occupies platform 3, so its board starts no roll; board 4's running roll of 7 is
    // left as it is.
    occupy(3, 5);
    board(4) = DepartureBoard{5, 7, -1, 0, -1, 0};
    refreshDepartureBoards();
    EXPECT_EQ(board(3).roll, 0);
    EXPECT_EQ(board(4).roll, 7);
}

// Train 5 stands at platform 11, whose board is board 0, so refresh puts it in next with a roll of
// 30 and in front of panel 11. Board 4 is already rolling, so train 6 enters neither board 4 nor
// panel 4.
TEST_F(DepartureBoardTest, RefreshFillsIdleBoardsOfOccupiedPlatforms) {
    makeTrain(5, 11);
    occupy(11, 5);
    makeTrain(6, 4);
    occupy(4, 6);
    board(4) = DepartureBoard{-1, 5, -1, 0, -1, 0};  // rolling: left alone
    refreshDepartureBoards();
    EXPECT_EQ(board(0).next, 5);
    EXPECT_EQ(board(0).roll, 30);
    EXPECT_EQ(gD.platformPanels[11].front, 5);
    EXPECT_EQ(board(4).next, -1);
    EXPECT_EQ(gD.platformPanels[4].front, -1);
}

TEST_F(DepartureBoardTest, RefreshLogsTheRollAtLevelTwo) {
    // At log level 2 refresh writes the roll line to the fixture folder's log; the expected text
    // is converted to cp932 before the search.
    gC.logLevel = 2;
    makeTrain(5).state = stateRunning;
    board(3) = DepartureBoard{5, 0, -1, 0, -1, 0};
    refreshDepartureBoards();
    const std::string log = dir.read("Re2022Userx.log");
    EXPECT_NE(log.find(cp932(u8"10:00(600-0): ●●●●● 幕回し  3  at F  5(1)")), std::string::npos) << utf8(
        reinterpret_cast<const char8_t*>(log.c_str()));
}

}  // namespace

namespace {

// Gives kinds 1 to 3 number colours 1, 2 and 3, and gives kinds 2 and 4 board strips 77 and 90, so
// cases can tell a kind's own strip from the fallbacks.
class BoardRowCellsTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        gD.trainKinds()[1].numberColour = 1;
        gD.trainKinds()[2].numberColour = 2;
        gD.trainKinds()[2].boardStrip = 77;
        gD.trainKinds()[3].numberColour = 3;
        gD.trainKinds()[4].boardStrip = 90;
    }
    // Builds a row directly, splitting seq into hundreds and units as setDepartureBoard stores it.
    static BoardRow row(int plate, std::vector<int> time, int strip, int kind, int seq) {
        BoardRow r{};
        r.plate = static_cast<unsigned char>(plate);
        for (int i = 0; i < 4; ++i) r.timeDigits[i] = static_cast<unsigned char>(time[i]);
        r.strip = static_cast<unsigned char>(strip);
        r.kind = static_cast<unsigned char>(kind);
        r.seqHundreds = static_cast<unsigned char>(seq / 100);
        r.seqUnits = static_cast<unsigned char>(seq % 100);
        return r;
    }
    static std::vector<int> number(const BoardRowCells& c) {
        return {c.numberDigits[0], c.numberDigits[1], c.numberDigits[2]};
    }
    static std::vector<int> time(const BoardRowCells& c) {
        return {c.timeDigits[0], c.timeDigits[1], c.timeDigits[2], c.timeDigits[3]};
    }
};

TEST_F(BoardRowCellsTest, ServiceNumberDigits) {
    struct Case {
        int seq;
        int kind;
        int colour;
        std::vector<int> digits;
    };
    // Leading zero digits become -1 so they are not drawn: 45 gives -1, 4, 5, while 305 keeps its
    // inner 0. The colour is the kind's numberColour, and it is -1 for kind 3, whose 3 lies
    // outside 0 to 2. A sequence of 0 or above 999, or an unknown kind, draws nothing.
    const Case cases[] = {
        {5, 1, 1, {-1, -1, 5}},   {45, 1, 1, {-1, 4, 5}},  {345, 2, 2, {3, 4, 5}},
        {305, 0, 0, {3, 0, 5}},   {0, 1, -1, {-1, -1, -1}},
        {999, 1, 1, {9, 9, 9}},   {1000, 1, -1, {-1, -1, -1}},  // no digit images past 999
        {45, 3, -1, {-1, -1, -1}},                             // colour outside 0..2
        {45, 16, -1, {-1, -1, -1}},                            // kind outside the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seq);
        const BoardRowCells cells = boardRowCells(row(1, {1, 0, 0, 5}, 0, c.kind, c.seq));
        EXPECT_EQ(cells.numberColour, c.colour);
        EXPECT_EQ(number(cells), c.digits);
    }
}

// A leading hour zero is blanked, a cell of 10 is blank, and a cell of 11 blanks all four.
TEST_F(BoardRowCellsTest, TimeDigits) {
    EXPECT_EQ(time(boardRowCells(row(1, {1, 0, 0, 5}, 0, 1, 0))), (std::vector<int>{1, 0, 0, 5}));
    EXPECT_EQ(time(boardRowCells(row(1, {0, 0, 0, 5}, 0, 1, 0))), (std::vector<int>{-1, 0, 0, 5}));
    EXPECT_EQ(time(boardRowCells(row(1, {10, 10, 10, 10}, 0, 1, 0))), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(time(boardRowCells(row(1, {1, 0, 11, 5}, 0, 1, 0))), (std::vector<int>{-1, -1, -1, -1}));
}

TEST_F(BoardRowCellsTest, PlateAndStrip) {
    struct Case {
        const char* name;
        int plate;
        int strip;
        int kind;
        int wantPlate;
        int wantStrip;
    };
    // A non-zero strip is used as stored. A strip of 0 takes the kind's boardStrip, or 49 for kind
    // 1, which has none. Plate 53 takes kind 4's strip of 90 whatever is stored. Plate 116, strip
    // 120 and kind 200 each map to -1.
    const Case cases[] = {
        {"service strip", 1, 30, 1, 1, 30},
        {"kind's own strip", 1, 0, 2, 1, 77},
        {"strip by kind number", 1, 0, 1, 1, 49},
        {"blank plate: deadhead strip", 53, 30, 1, 53, 90},
        {"user plate", 115, 0, 1, 115, 49},
        {"plate outside the table", 116, 0, 1, -1, 49},
        {"strip outside the table", 1, 120, 1, 1, -1},
        {"kind outside the table", 1, 0, 200, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardRowCells cells = boardRowCells(row(c.plate, {1, 0, 0, 5}, c.strip, c.kind, 0));
        EXPECT_EQ(cells.plate, c.wantPlate);
        EXPECT_EQ(cells.strip, c.wantStrip);
    }
    // With kind 4's boardStrip cleared, a blank plate falls back to strip 52.
    gD.trainKinds()[4].boardStrip = 0;
    EXPECT_EQ(boardRowCells(row(53, {1, 0, 0, 5}, 0, 1, 0)).strip, 52);
}

}  // namespace
