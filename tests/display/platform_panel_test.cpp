/*
 * Checks how the platform panels are filled, emptied and modelled, working on the shared gD tables
 * and TrainDB that the fixture resets. Each panel location has a front and a back train slot, each
 * with its own PanelRecord: setPlatformPanel picks a slot and fills its record from the train's
 * departure (or arrival) service; removePlatformPanel clears slots and moves the back train up;
 * updatePlatformPanels normalises status codes and fills gD.waitingTrain for side tracks.
 * findDestination and panelCells are checked on their own, and the tests rely on makeTrain,
 * setText and cp932 from the fixture.
 */
#include <gtest/gtest.h>

#include "display/platform_panel.h"
#include "display_fixture.h"

namespace {

class PlatformPanelTest : public DisplayTest {
protected:
    static PlatformPanel& panel(int l) { return gD.platformPanels[l]; }
    // Slot 0 is the front train's record and slot 1 the back train's, so number and time default
    // to the front.
    static PanelRecord& record(int l, int s) { return gD.panelRecords[l][s]; }
    static std::string number(int l, int s = 0) { return record(l, s).numberText; }
    static std::string time(int l, int s = 0) { return record(l, s).timeText; }
    // Compares every byte, padding included, so a record passes only if it was wholly zeroed, not
    // just had its fields reset.
    static bool recordIsZero(const PanelRecord& r) {
        const auto* p = reinterpret_cast<const unsigned char*>(&r);
        for (std::size_t i = 0; i < sizeof r; ++i)
            if (p[i] != 0) return false;
        return true;
    }
    // Keeps every panel location occupied so removals do not clear them.
    static void occupyAll() {
        // Covers locations 0 to 19, the same range that setPlatformPanel accepts (20 is refused
        // with -8 below).
        for (int l = 0; l < 20; ++l) gD.zaisen[l].count = 1;
    }
};

// The first train goes to the front, the second to the back, setting the front train again refills
// its record in place, and a third train with both slots taken gets -1 and changes nothing.
TEST_F(PlatformPanelTest, SlotChoice) {
    occupyAll();
    makeTrain(5);
    makeTrain(6);
    makeTrain(7);
    EXPECT_EQ(setPlatformPanel(5, 3), 0);
    EXPECT_EQ(panel(3).front, 5);
    EXPECT_EQ(setPlatformPanel(6, 3), 0);
    EXPECT_EQ(panel(3).back, 6);
    EXPECT_EQ(setPlatformPanel(5, 3), 0);  // already front: refilled in place
    EXPECT_EQ(panel(3).front, 5);
    EXPECT_EQ(panel(3).back, 6);
    EXPECT_EQ(setPlatformPanel(7, 3), -1);
    EXPECT_EQ(panel(3).front, 5);
    EXPECT_EQ(panel(3).back, 6);
}

// A train whose departure number is 0 is refused with -4; a location outside 0..19 or a train
// outside 0..1023 gives -8, and no slot or record is touched.
TEST_F(PlatformPanelTest, Refusals) {
    makeTrain(5).departureService.number = 0;
    makeTrain(6);
    EXPECT_EQ(setPlatformPanel(5, 3), -4);  // even though the arrival view would apply
    EXPECT_EQ(setPlatformPanel(6, 20), -8);
    EXPECT_EQ(setPlatformPanel(6, -1), -8);
    EXPECT_EQ(setPlatformPanel(-1, 3), -8);
    EXPECT_EQ(setPlatformPanel(1024, 3), -8);
    EXPECT_EQ(panel(3).front, -1);
    EXPECT_TRUE(recordIsZero(record(3, 0)));
}

TEST_F(PlatformPanelTest, ArrivalView) {
    TrainRecord& t = makeTrain(5);
    t.actualArrival = 0;
    // 9 * 60 + 5 = 545 minutes, shown as " 9:05" with the hour padded to two places.
    t.schedArrival = 9 * 60 + 5;
    t.arrivalService.kind = 2;
    t.arrivalService.number = 21;
    setText(t.arrivalService.destName, u8"北ノ森");
    setText(t.arrivalService.prefix, u8"特");
    ASSERT_EQ(setPlatformPanel(5, 3), 0);
    EXPECT_EQ(number(3), cp932(u8"21ﾚ"));
    EXPECT_EQ(time(3), " 9:05");
    EXPECT_EQ(record(3, 0).plate, 2);
    EXPECT_EQ(record(3, 0).kind, 2);
    EXPECT_EQ(record(3, 0).status, 5);
}

TEST_F(PlatformPanelTest, NumberTextForms) {
    struct Case {
        i16 kind;
        const char8_t* prefix;
        const char8_t* suffix;
        const char8_t* want;
    };
    // The prefix is shown for kinds 4, 7 and 9 but not for kind 1, and an empty suffix becomes ﾚ
    // after the number.
    const Case cases[] = {
        {1, u8"快", u8"", u8"1235ﾚ"},    {1, u8"快", u8"M", u8"1235M"},   {4, u8"回", u8"", u8"回1235ﾚ"},
        {9, u8"快", u8"D", u8"快1235D"}, {7, u8"単", u8"ｶ", u8"単1235ｶ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.want));
        // Each case starts from cleared panels so an earlier case's record cannot satisfy the
        // check.
        resetDisplayState();
        TrainRecord& t = makeTrain(5);
        t.departureService.kind = c.kind;
        setText(t.departureService.prefix, c.prefix);
        setText(t.departureService.suffix, c.suffix);
        ASSERT_EQ(setPlatformPanel(5, 3), 0);
        EXPECT_EQ(number(3), cp932(c.want));
    }
}

TEST_F(PlatformPanelTest, TwoByteSuffixIsReadAsTwoBytes) {
    TrainRecord& t = makeTrain(5);
    // The suffix field is filled to its end with no terminator; only its two bytes may reach the
    // text.
    std::memcpy(t.departureService.suffix, "AB", 2);  // no NUL in the field
    setText(t.departureService.prefix, u8"快");
    ASSERT_EQ(setPlatformPanel(5, 3), 0);
    EXPECT_EQ(number(3), "1235AB");
}

TEST_F(PlatformPanelTest, DepartureViewStatus) {
    struct Case {
        const char* name;
        i16 state;
        i16 location;
        i16 following;
        i16 current;
        i16 exitLine;
        int status;
    };
    // Status is the exit line when there is no further stop, the current via slot when the
    // following one is a further stop (253 counts as none), 1 for stabled, 2 for awaiting shunt, 7
    // for night stabling; at side track 14 an exit of 4 or above 30 gives 2 while 25 is kept.
    const Case cases[] = {
        {"exit line", stateAtPlatform, 3, -1, 5, 22, 22},
        {"further stop shows the current slot", stateAtPlatform, 3, 14, 16, 22, 16},
        {"253 is no further stop", stateAtPlatform, 3, 253, 16, 22, 22},
        {"stabled waiting to couple", stateStabled, 3, -1, 5, 22, 1},
        {"waiting for shunting to a platform", stateAwaitingShunt, 3, -1, 5, 4, 2},
        {"side track, next stop a platform", stateAtPlatform, 14, -1, 5, 4, 2},
        {"side track, exit line kept", stateAtPlatform, 14, -1, 5, 25, 25},
        {"side track, exit above 30", stateAtPlatform, 14, -1, 5, 31, 2},
        {"night stabling", stateNightStabled, 3, -1, 5, 22, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetDisplayState();
        TrainRecord& t = makeTrain(5, c.location);
        t.state = c.state;
        t.exitLine = c.exitLine;
        // With trViaP 1, via slot 0 acts as the current stop and slot 1 as the following one, as
        // the Case fields name them.
        t.trViaP = 1;
        t.viaTrackArea[0] = c.current;
        t.viaTrackArea[1] = c.following;
        t.viaTime[0] = 700;
        ASSERT_EQ(setPlatformPanel(5, c.location), 0);
        EXPECT_EQ(record(c.location, 0).status, c.status);
    }
}

TEST_F(PlatformPanelTest, DepartureViewWithAFurtherStopIsAShuntingView) {
    struct Case {
        i16 plannedMinute;
        std::string time;
        int status;
    };
    // 700 = 11 * 60 + 40 gives "11:40"; a planned minute of 0 falls back to nextTime 570, " 9:30";
    // -1 also uses nextTime and turns the status into the planned track, 18.
    const Case cases[] = {
        {700, "11:40", 16},
        {0, " 9:30", 16},   // nextTime
        {-1, " 9:30", 18},  // nextTime and the planned track
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plannedMinute);
        resetDisplayState();
        TrainRecord& t = makeTrain(5);
        t.nextTime = 9 * 60 + 30;
        t.plannedTrack = 18;
        t.trViaP = 1;
        t.viaTrackArea[0] = 16;
        t.viaTrackArea[1] = 14;
        t.viaTime[0] = c.plannedMinute;
        ASSERT_EQ(setPlatformPanel(5, 3), 0);
        EXPECT_EQ(number(3), cp932(u8"入換列車"));
        EXPECT_EQ(time(3), c.time);
        // A further stop makes the panel a shunting view whatever the service: the shunting text,
        // kind 4 and plate 53.
        EXPECT_EQ(record(3, 0).kind, 4);
        EXPECT_EQ(record(3, 0).plate, 53);
        EXPECT_EQ(record(3, 0).status, c.status);
    }
}

TEST_F(PlatformPanelTest, DepartureViewWithoutACurrentSlotUsesNextTime) {
    TrainRecord& t = makeTrain(5);
    t.nextTime = 9 * 60 + 30;
    t.trViaP = 0;
    t.viaTrackArea[0] = 14;
    t.linkedTrain() = 700;  // not a minute: never read as one
    ASSERT_EQ(setPlatformPanel(5, 3), 0);
    EXPECT_EQ(time(3), " 9:30");
}

// Kind 9 with the prefix 入 gives the same shunting text, plate 53 and kind 4 as a train with a
// further stop.
TEST_F(PlatformPanelTest, ShuntingKindView) {
    TrainRecord& t = makeTrain(5);
    t.departureService.kind = 9;
    setText(t.departureService.prefix, u8"入");
    ASSERT_EQ(setPlatformPanel(5, 3), 0);
    EXPECT_EQ(number(3), cp932(u8"入換列車"));
    EXPECT_EQ(time(3), "10:05");
    EXPECT_EQ(record(3, 0).plate, 53);
    EXPECT_EQ(record(3, 0).kind, 4);
}

TEST_F(PlatformPanelTest, DestinationAndKindLookups) {
    TrainRecord& t = makeTrain(5);
    setText(t.departureService.destName, u8"どこか");
    setText(t.departureService.prefix, u8"謎");
    ASSERT_EQ(setPlatformPanel(5, 3), 0);
    // An unknown destination falls back to plate 63, the same row findDestination gives for an
    // empty name, and an unknown prefix gives kind 0.
    EXPECT_EQ(record(3, 0).plate, 63);
    EXPECT_EQ(record(3, 0).kind, 0);
    // A kind entry marked empty is never matched.
    gD.trainKinds()[2].category = -2;
    setText(t.departureService.prefix, u8"特");
    ASSERT_EQ(setPlatformPanel(5, 3), 0);
    EXPECT_EQ(record(3, 0).kind, 0);
}

TEST_F(PlatformPanelTest, FindDestinationSearchesUserRowsFirst) {
    // The built-in row for 港口 is 1; the user rows start at 64 and are empty here.
    EXPECT_EQ(findDestination(cp932(u8"港口").c_str(), 64), 1);
    EXPECT_EQ(findDestination("", 64), 63);
    setDestination(64 + 2, u8"港口");
    // With 3 stored here, user row 66 (64 + 2) is reached and found before built-in row 1.
    gD.destinationNames[124][0] = 3;
    EXPECT_EQ(findDestination(cp932(u8"港口").c_str(), 64), 66);
    // Counts out of range never reach past the tables.
    gD.destinationNames[124][0] = 100;
    gD.destinationNameCount = 5000;
    EXPECT_EQ(findDestination(cp932(u8"ない").c_str(), 64), 63);
}

// fill leaves location 3 with 5 in front and 6 behind, and location 4 with 6 in front and 5
// behind.
TEST_F(PlatformPanelTest, RemoveForms) {
    occupyAll();
    makeTrain(5);
    makeTrain(6);
    makeTrain(7);
    auto fill = [] {
        resetDisplayState();
        setPlatformPanel(5, 3);
        setPlatformPanel(6, 3);
        setPlatformPanel(6, 4);
        setPlatformPanel(5, 4);
    };
    fill();
    EXPECT_EQ(removePlatformPanel(5, 3), 0);  // front: back moves up with its record
    EXPECT_EQ(panel(3).front, 6);
    EXPECT_EQ(panel(3).back, -1);
    EXPECT_EQ(number(3), cp932(u8"1235ﾚ"));
    EXPECT_TRUE(recordIsZero(record(3, 1)));

    fill();
    EXPECT_EQ(removePlatformPanel(6, 3), 0);
    EXPECT_EQ(panel(3).front, 5);
    EXPECT_EQ(panel(3).back, -1);

    fill();
    EXPECT_EQ(removePlatformPanel(7, 3), -1);
    EXPECT_EQ(panel(3).front, 5);
    EXPECT_EQ(panel(3).back, 6);

    fill();
    // Train -1 empties location 3 completely while location 4 keeps its trains.
    EXPECT_EQ(removePlatformPanel(-1, 3), 0);
    EXPECT_EQ(panel(3).front, -1);
    EXPECT_EQ(panel(3).back, -1);
    EXPECT_TRUE(recordIsZero(record(3, 0)));
    EXPECT_EQ(panel(4).front, 6);

    fill();
    // Location 99 removes train 6 everywhere: at location 4 the front slot and record 0 are
    // cleared but train 5 stays behind with record 1.
    EXPECT_EQ(removePlatformPanel(6, 99), 0);  // every panel, no moving up
    EXPECT_EQ(panel(3).front, 5);
    EXPECT_EQ(panel(3).back, -1);
    EXPECT_EQ(panel(4).front, -1);
    EXPECT_EQ(panel(4).back, 5);
    EXPECT_TRUE(recordIsZero(record(4, 0)));
    EXPECT_FALSE(recordIsZero(record(4, 1)));

    for (int l : {20, 90, -1}) {
        fill();
        EXPECT_EQ(removePlatformPanel(5, static_cast<i16>(l)), -8) << l;
        EXPECT_EQ(panel(3).front, 5);
    }
}

// Only location 4 counts as occupied, so the emptied platform 3 is cleared even by a removal that
// fails with -1.
TEST_F(PlatformPanelTest, EmptyLocationsAreClearedByAnyRemoval) {
    makeTrain(5);
    makeTrain(6);
    gD.zaisen[4].count = 1;
    setPlatformPanel(5, 3);  // platform 3 has emptied
    setPlatformPanel(6, 4);
    EXPECT_EQ(removePlatformPanel(9, 17), -1);
    EXPECT_EQ(panel(3).front, -1);
    EXPECT_TRUE(recordIsZero(record(3, 0)));
    EXPECT_EQ(panel(4).front, 6);
}

TEST_F(PlatformPanelTest, ModelNormalisesStatusCodes) {
    makeTrain(5).exitLine = 0;
    makeTrain(6).exitLine = 40;
    makeTrain(7).exitLine = 22;
    setPlatformPanel(5, 3);
    setPlatformPanel(6, 4);
    setPlatformPanel(7, 5);
    updatePlatformPanels();
    EXPECT_EQ(record(3, 0).status, 6);
    EXPECT_EQ(record(4, 0).status, 6);
    EXPECT_EQ(record(5, 0).status, 22);
}

// The side-track train planned for 256 becomes the waiting train of 14, and the one planned for
// platform 4 clears the preset waiting train at 15 to -1.
TEST_F(PlatformPanelTest, SideTrackPanelsEnterWaitingTrains) {
    TrainRecord& a = makeTrain(5, 14);
    a.plannedTrack = 256;
    TrainRecord& b = makeTrain(6, 15);
    b.plannedTrack = 4;
    setPlatformPanel(5, 14);
    setPlatformPanel(6, 15);
    gD.waitingTrain[15] = 6;
    updatePlatformPanels();
    EXPECT_EQ(gD.waitingTrain[14], 5);
    EXPECT_EQ(gD.waitingTrain[15], -1);
}

// With two trains at siding 12, the one planned for 256 is the waiting one even though it is in
// the back slot.
TEST_F(PlatformPanelTest, SidingsTwelveAndThirteenShowTheSecondTrain) {
    makeTrain(5, 12).plannedTrack = 4;
    makeTrain(6, 12).plannedTrack = 256;
    setPlatformPanel(5, 12);
    setPlatformPanel(6, 12);
    updatePlatformPanels();
    EXPECT_EQ(gD.waitingTrain[12], 6);
}

TEST_F(PlatformPanelTest, TurnbackSidingNeverWaits) {
    // A negative length, as the turnback panel uses in the board tests, keeps siding 16 from ever
    // having a waiting train.
    gD.loc.platformLength[16] = -5;
    makeTrain(5, 16).plannedTrack = 256;
    setPlatformPanel(5, 16);
    gD.waitingTrain[16] = 5;
    updatePlatformPanels();
    EXPECT_EQ(gD.waitingTrain[16], -1);
}

TEST_F(PlatformPanelTest, PanelWithoutBoxIsNotModelled) {
    // A box with x 0 counts as no box, so the panel at 14 gets no waiting train.
    gD.trackPanelBoxes[14].x = 0;
    makeTrain(5, 14).plannedTrack = 256;
    setPlatformPanel(5, 14);
    updatePlatformPanels();
    EXPECT_EQ(gD.waitingTrain[14], -1);
}

}  // namespace

namespace {

TEST(PanelCells, OutOfRangeCellsShowNothing) {
    struct Case {
        int kind, plate, status;
        int wantKind, wantPlate, wantStatus;
    };
    // Kind up to 15, plate up to 115 and status up to 29 pass through unchanged; kind 16, plate
    // 116 and status 30 together show no cell at all; status 0 or 31 becomes 6.
    const Case cases[] = {
        {2, 63, 22, 2, 63, 22}, {15, 115, 29, 15, 115, 29}, {16, 116, 30, -1, -1, -1},
        {0, 0, 0, 0, 0, 6},     {4, 53, 31, 4, 53, 6},
    };
    for (const Case& c : cases) {
        PanelRecord r{};
        r.kind = static_cast<unsigned char>(c.kind);
        r.plate = static_cast<unsigned char>(c.plate);
        r.status = static_cast<unsigned char>(c.status);
        const PanelCells cells = panelCells(r);
        EXPECT_EQ(cells.kindIcon, c.wantKind);
        EXPECT_EQ(cells.destPlate, c.wantPlate);
        EXPECT_EQ(cells.statusPlate, c.wantStatus);
    }
}

}  // namespace
