// Siding orders: the refusals, the rebuilt itinerary with its minutes and
// actions, and the state the order leaves the train in.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "tables/names.h"
#include "tables/settings_record.h"
#include "tables/table_locks.h"
#include "tables/global_data.h"
#include "sim/siding_orders.h"
#include "sim/train_table.h"
#include "temp_dir.h"

namespace {

// Fixture for addViaPathEx. Every case starts from train 0 standing at platform 4, and tests that
// loop over cases call SetUp again so that each case sees the same starting state.
class SidingOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::strcpy(filePrefix, "TestUser");
        gC = SettingsRecord{};
        gC.logLevel = 2;
        gC.runFlg = 3;
        platformCount = defaultPlatformCount;
        createTableLocks();
        std::memset(static_cast<void*>(&gD), 0, sizeof gD);
        resetTrainTable();
        for (int l = 0; l < locationCount; ++l) {
            gD.loc.platformLength[l] = 12;
            gD.loc.standDirection[l] = 1;
        }
        // Locations 14 and 22 face the other way, and the return-action cases compare these -1
        // values against the 1 of the others.
        gD.loc.standDirection[14] = -1;
        gD.loc.standDirection[22] = -1;
        gD.gameClock = 600;
        t = 0;
        gD.trainCount = 1;
        TrainRecord& r = TrainDB[0];
        // Entry 0 starts as a copy of the record at trainCountMax, so any field not set below
        // takes that record's value in every case.
        r = TrainDB[trainCountMax];
        r.state = stateAtPlatform;
        r.location = 4;
        r.destination = 4;
        r.trainNo = 321;
        r.exitLine = 25;
        // With no saved stop the return minute becomes this minus 10, so 630.
        r.schedDeparture = 640;
        // A permit of -1 makes the order refuse with -3.
        r.shuntPermit() = 51;
        r.arrivalService.kind = 5;
    }

    // Sets the itinerary from entry 0: (track, minute, action) triples, then -1.
    void itinerary(std::initializer_list<std::initializer_list<int>> stops) {
        TrainRecord& r = TrainDB[t];
        int i = 0;
        for (auto stop : stops) {
            const int* v = stop.begin();
            r.viaTrackArea[i] = static_cast<i16>(v[0]);
            r.viaTime[i] = static_cast<i16>(v[1]);
            r.viaActionArea[i] = static_cast<i16>(v[2]);
            ++i;
        }
        // tracks() stops at this -1 terminator; an empty list writes only the terminator, at entry
        // 0.
        r.viaTrackArea[i] = -1;
    }

    // Reads train t's tracks up to the -1 terminator or viaTrackCount entries, whichever comes
    // first.
    std::vector<int> tracks() const {
        std::vector<int> v;
        for (int i = 0; i < TrainRecord::viaTrackCount && TrainDB[t].viaTrackArea[i] != -1; ++i)
            v.push_back(TrainDB[t].viaTrackArea[i]);
        return v;
    }

    TempDir dir;
    // Index of the train under test; SetUp fills only entry 0, so it stays 0.
    i16 t = 0;
};

// Sidings outside 12..19 give -1, a used entry 7 gives -2 and a missing shunt permit gives -3,
// checked in that order. Siding 11 with both other faults still gives -1, and siding 12 with entry
// 7 used and no permit gives -2.
TEST_F(SidingOrderTest, Refusals) {
    struct Case {
        int siding;
        int viaTrack7;
        int shuntPermit;
        int want;
    };
    const Case cases[] = {
        {11, -1, 51, -1}, {20, -1, 51, -1}, {0, -1, 51, -1}, {-5, -1, 51, -1},
        {12, 3, 51, -2},  {19, 0, 51, -2},  {12, -1, -1, -3}, {11, 3, -1, -1},  // the first refusal wins
        {12, 3, -1, -2},
    };
    for (const Case& c : cases) {
        SetUp();
        itinerary({{4, 630, 0}, {25, 645, 0}});
        TrainRecord& r = TrainDB[t];
        // The two stops and their terminator fill entries 0..2, so entry 7 stays untouched unless
        // this case writes 3 or 0 into it.
        r.viaTrackArea[7] = static_cast<i16>(c.viaTrack7);
        r.shuntPermit() = static_cast<i16>(c.shuntPermit);
        // The byte comparison after the call proves that a refusal writes nothing into the record.
        const TrainRecord before = r;
        EXPECT_EQ(addViaPathEx(t, static_cast<i16>(c.siding)), c.want) << c.siding;
        EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0) << c.siding;
    }
    // Train indices outside the table are refused with -1 as well.
    EXPECT_EQ(addViaPathEx(-1, 12), -1);
    EXPECT_EQ(addViaPathEx(2000, 12), -1);
}

TEST_F(SidingOrderTest, TheSidingAndTheReturnGoInFrontOfTheRemainingStops) {
    // Once trViaP is 1, entry 0 (track 3) counts as passed, so only entries 1 and 2 are kept
    // behind the new pair.
    itinerary({{3, 500, 0}, {4, 630, 7}, {25, 650, 0}});
    TrainDB[t].trViaP = 1;
    ASSERT_EQ(addViaPathEx(t, 12), 0);
    const TrainRecord& r = TrainDB[t];
    // Marker 256 is the return entry; it sits between siding 12 and the kept stops 4 and 25.
    EXPECT_EQ(tracks(), (std::vector<int>{12, 256, 4, 25}));
    // This is clock 600 plus 1, because arrival kind 5 never waits for the arrival.
    EXPECT_EQ(r.viaTime[0], 601);
    EXPECT_EQ(r.viaActionArea[0], turnAfterArrival);
    EXPECT_EQ(r.viaTime[1], 620);               // first saved minute - 10
    EXPECT_EQ(r.viaActionArea[1], turnAfterArrival);  // siding 12 stands as line end 25
    EXPECT_EQ(r.viaTime[2], 630);
    EXPECT_EQ(r.viaActionArea[2], 7);
    EXPECT_EQ(r.viaTime[3], 650);
    // The entry after the last kept stop is cleared to minute 0 and action 0.
    EXPECT_EQ(r.viaTime[4], 0);
    EXPECT_EQ(r.viaActionArea[4], 0);
    EXPECT_EQ(r.trViaP, 1);
    EXPECT_EQ(r.destination, 12);
    EXPECT_EQ(r.plannedTrack, 12);
    // The train now heads for the siding, and its next event is the siding entry's minute and
    // action.
    EXPECT_EQ(r.state, stateAwaitingShunt);
    EXPECT_EQ(r.nextTime, 601);
    EXPECT_EQ(r.nextAction, turnAfterArrival);
}

// trViaP 10 lies beyond the six stops, so nothing is kept and the return minute falls back to the
// departure.
TEST_F(SidingOrderTest, ATrainFarAlongItsItineraryKeepsNoStops) {
    itinerary({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}});
    TrainRecord& r = TrainDB[t];
    r.trViaP = 10;
    ASSERT_EQ(addViaPathEx(t, 19), 0);
    EXPECT_EQ(tracks(), (std::vector<int>{19, 256}));
    EXPECT_EQ(r.viaTime[1], 630);  // schedDeparture - 10
}

// At clock 600 these cases give a siding minute equal to the later of the arrival plus 4 and the
// clock plus 1, except for kind 5. The return minute is the first saved minute minus 10, or else
// the departure minus 10, but never earlier than the siding minute plus 2. For example, departure
// 605 gives 595, which is raised to 601 + 2 = 603; a saved minute of 0 also ends at 603.
TEST_F(SidingOrderTest, MinutesOfTheSidingAndTheReturn) {
    struct Case {
        int kind;
        int actualArrival;
        int savedMinute;     // minute of the first saved stop; -1: none saved
        int schedDeparture;
        int wantSiding, wantReturn;
    };
    const Case cases[] = {
        {0, 599, -1, 640, 603, 630},   // arrived a minute ago: arrival + 4
        {11, 598, -1, 640, 602, 630},
        {0, 597, -1, 640, 601, 630},   // three minutes ago: the next minute
        {5, 599, -1, 640, 601, 630},   // kind 5 never waits for the arrival
        {0, 0, -1, 640, 601, 630},
        {4, 0, -1, 605, 601, 603},     // the return never before the siding + 2
        {4, 0, 0, 640, 601, 603},      // a saved stop without a minute: the clock + 2
        {4, 0, 700, 640, 601, 690},
    };
    for (const Case& c : cases) {
        SetUp();
        TrainRecord& r = TrainDB[t];
        r.arrivalService.kind = static_cast<i16>(c.kind);
        r.actualArrival = static_cast<i16>(c.actualArrival);
        r.schedDeparture = static_cast<i16>(c.schedDeparture);
        if (c.savedMinute >= 0) itinerary({{25, c.savedMinute, 0}});
        else itinerary({});
        ASSERT_EQ(addViaPathEx(t, 13), 0);
        EXPECT_EQ(r.viaTime[0], c.wantSiding) << c.kind << " " << c.actualArrival;
        EXPECT_EQ(r.viaTime[1], c.wantReturn) << c.kind << " " << c.savedMinute;
    }
}

// The block written at entries 10..14 overrides the saved stop at 700, which alone would give 690.
// The return takes 670, the minute of the entry after the last siding (16, at entry 13).
TEST_F(SidingOrderTest, TheMovedItineraryOfAManualRunGivesTheReturnMinute) {
    itinerary({{25, 700, 0}});
    TrainRecord& r = TrainDB[t];
    // Entries 10..: platform 5, siding 15, platform 6 at 655, siding 16, platform 2 at 670, end.
    const int moved[][2] = {{5, 600}, {15, 610}, {6, 655}, {16, 660}, {2, 670}};
    for (int i = 0; i < 5; ++i) {
        r.viaTrackArea[10 + i] = static_cast<i16>(moved[i][0]);
        r.viaTime[10 + i] = static_cast<i16>(moved[i][1]);
    }
    // Ends the block at entry 15.
    r.viaTrackArea[15] = -1;
    ASSERT_EQ(addViaPathEx(t, 12), 0);
    EXPECT_EQ(r.viaTime[1], 670);  // the last siding's following minute
}

// The return action is turnAfterArrival when the siding's stand direction equals that of the first
// saved stop, or that of the exit line when no stop is saved, and 0 otherwise. Track 256 and exit
// line -3 never match.
TEST_F(SidingOrderTest, ReturnActionFollowsTheStandDirections) {
    struct Case {
        int siding;
        int exitLine;
        int firstSaved;  // -1: none
        int want;
    };
    const Case cases[] = {
        {12, 25, -1, turnAfterArrival},  // both 1
        {14, 25, -1, 0},                 // -1 against 1
        {14, 22, -1, turnAfterArrival},  // both -1
        {14, 25, 22, turnAfterArrival},  // the first saved stop decides next
        {14, 25, 256, 0},                // not a location
        {14, -3, 5, 0},                  // exit line out of range: no match, no read
    };
    for (const Case& c : cases) {
        SetUp();
        TrainRecord& r = TrainDB[t];
        r.exitLine = static_cast<i16>(c.exitLine);
        if (c.firstSaved != -1) itinerary({{c.firstSaved, 650, 0}});
        else itinerary({});
        ASSERT_EQ(addViaPathEx(t, static_cast<i16>(c.siding)), 0);
        EXPECT_EQ(r.viaActionArea[1], c.want) << c.siding << " " << c.exitLine << " " << c.firstSaved;
    }
}

}  // namespace
