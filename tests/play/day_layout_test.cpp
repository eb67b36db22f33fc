// The screen layout of the day's data: the layout defaults of data without
// a clock box, the names' counts, the kind rows of old data, the built-in
// buttons of the edition and the instruction buttons from the packed words.
#include "play/day_layout.h"

#include "data/key_file.h"
#include "data/start_data.h"
#include "start_data_fixture.h"
#include "tables/global_data.h"
#include "tables/names.h"
#include "tables/table_locks.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const InstructionButton builtInButtons[instructionButtonRows] = {
    {865, 778, 96, 36, -1, -1, 12, 0},   {1206, 740, 96, 36, -1, -1, 13, 0}, {-1, -1, -1, -1, -1, -1, -1, 0},
    {-1, -1, -1, -1, -1, -1, -1, 0},     {759, 778, 96, 36, -1, -1, 16, 0},  {1312, 778, 96, 36, -1, -1, 17, 0},
    {1312, 740, 96, 36, -1, -1, 18, 0},  {-1, -1, -1, -1, -1, -1, -1, 0},    {994, 778, 96, 36, -1, -1, 0, 0},
    {1100, 778, 96, 36, -1, -1, 0, 0},
};

class DayLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(instructionButtons, builtInButtons, sizeof builtInButtons);
        std::memset(static_cast<void*>(&gD), 0, sizeof gD);
        gD.dataVersion = 1510;
        editionYear = 2022;
    }
    void TearDown() override {
        std::memcpy(instructionButtons, builtInButtons, sizeof builtInButtons);
        editionYear = 2022;
    }
};

TEST_F(DayLayoutTest, LayoutDefaultsOnlyWithoutAClockBox) {
    applyLayoutDefaults();
    EXPECT_EQ(gD.layout.clockBoxPos[0], 280);
    EXPECT_EQ(gD.layout.clockBoxPos[1], 570);
    EXPECT_EQ(gD.layout.platePos[0], 480);
    EXPECT_EQ(gD.layout.promptPos[0], 749);
    EXPECT_EQ(gD.layout.promptPos[1], 753);
    EXPECT_EQ(gD.layout.tickerPanelPos[0], 1224);
    EXPECT_EQ(gD.layout.tickerPanelPos[1], 15);

    std::memset(&gD.layout, 0, sizeof gD.layout);
    editionYear = 2015;
    applyLayoutDefaults();
    EXPECT_EQ(gD.layout.clockBoxPos[0], 200);

    std::memset(&gD.layout, 0, sizeof gD.layout);
    gD.layout.clockBoxPos[0] = 1;  // a layout of its own: the other pairs stay 0
    applyLayoutDefaults();
    EXPECT_EQ(gD.layout.platePos[0], 0);
    EXPECT_EQ(gD.layout.promptPos[0], 0);
}

TEST_F(DayLayoutTest, NameCounts) {
    gD.destinationNames[124][0] = 5;
    gD.serviceNames[124][0] = 6;
    gD.serviceNameCount = 200;
    gD.destinationNameCount = 100;
    applyLayoutDefaults();
    EXPECT_EQ(gD.destinationNames[124][0], 0);
    EXPECT_EQ(gD.serviceNames[124][0], 0);
    EXPECT_EQ(gD.serviceNameCount, 64);
    EXPECT_EQ(gD.destinationNameCount, 100);
}

TEST_F(DayLayoutTest, KindDefaultsBelowVersion1320) {
    for (int version : {1319, 1320}) {
        TrainKind* k = gD.trainKinds();
        std::memset(k, 0x33, sizeof(TrainKind) * trainKindCount);
        std::strcpy(k[0].name, "x");
        gD.dataVersion = version;
        applyLayoutDefaults();
        if (version == 1320) {
            EXPECT_STREQ(k[0].name, "x");
            continue;
        }
        EXPECT_EQ(std::string(k[0].name), cp932(u8"普通"));
        EXPECT_EQ(std::string(k[0].prefix), cp932(u8"普"));
        EXPECT_EQ(k[0].category, 2);
        EXPECT_EQ(std::string(k[8].name), cp932(u8"区間快速"));
        EXPECT_EQ(k[9].category, -1);
        EXPECT_EQ(std::string(k[11].prefix), cp932(u8"速"));
        EXPECT_EQ(k[11].numberColour, 1);
        EXPECT_EQ(k[1].numberColour, 2);
        EXPECT_EQ(k[3].boardStrip, 0x33);  // rows 0..11 keep the byte after the colour
        EXPECT_EQ(k[12].name[0], 0);
        EXPECT_EQ(k[15].category, -1);
        EXPECT_EQ(k[15].boardStrip, 0);
    }
}

TEST_F(DayLayoutTest, ButtonPositions) {
    gD.layout.clockBoxPos[0] = 1;
    gD.layout.promptPos[0] = 700;
    gD.layout.promptPos[1] = 750;
    // None packed: the built-in rows stay.
    unpackButtonPositions();
    EXPECT_EQ(std::memcmp(instructionButtons, builtInButtons, sizeof builtInButtons), 0);
    // Only row 9: the other rows lose their buttons.
    gD.layout.packedButtonPos[9] = 10001000;  // dx 0, dy 0
    unpackButtonPositions();
    for (int row = 0; row < 9; ++row) {
        EXPECT_EQ(instructionButtons[row].x, -1);
        EXPECT_EQ(instructionButtons[row].sprite, -1);
        EXPECT_EQ(instructionButtons[row].track, 0);
    }
    EXPECT_EQ(instructionButtons[9].x, 700);
    EXPECT_EQ(instructionButtons[9].y, 750);
    EXPECT_EQ(instructionButtons[9].w, 96);
    EXPECT_EQ(instructionButtons[9].h, 36);
    // Offsets either way; negative packed values divide toward zero.
    gD.layout.packedButtonPos[2] = (1000 + 25) * 10000 + (1000 - 40);
    gD.layout.packedButtonPos[3] = -5;
    unpackButtonPositions();
    EXPECT_EQ(instructionButtons[2].x, 725);
    EXPECT_EQ(instructionButtons[2].y, 710);
    EXPECT_EQ(instructionButtons[3].x, 700 - 1000);
    EXPECT_EQ(instructionButtons[3].y, 750 - 5 - 1000);
    // Extreme words from a file do not overflow.
    gD.layout.promptPos[0] = 2147483647;
    gD.layout.packedButtonPos[4] = 2147483647;
    unpackButtonPositions();
    EXPECT_EQ(instructionButtons[4].x, 2147483647);
}

// Editions before 2016 have no built-in button for siding 16 (row 4); a
// packed word still gives one.
TEST_F(DayLayoutTest, Siding16HasABuiltInButtonFrom2016) {
    const struct {
        int edition;
        int x;
    } cases[] = {{2015, -1}, {2016, 759}};
    for (const auto& c : cases) {
        std::memcpy(instructionButtons, builtInButtons, sizeof builtInButtons);
        editionYear = c.edition;
        gD.layout.clockBoxPos[0] = 1;
        applyLayoutDefaults();
        EXPECT_EQ(instructionButtons[4].x, c.x) << c.edition;
        EXPECT_EQ(instructionButtons[4].track, c.x < 0 ? -1 : 16) << c.edition;
        EXPECT_EQ(instructionButtons[5].x, 1312) << c.edition;
    }
    gD.layout.promptPos[0] = 749;
    gD.layout.promptPos[1] = 753;
    gD.layout.packedButtonPos[4] = 10001000 + 20;
    editionYear = 2015;
    applyLayoutDefaults();
    EXPECT_EQ(instructionButtons[4].x, 749);
    EXPECT_EQ(instructionButtons[4].y, 773);
}

// Start data without a layout: at the day's set-up the buttons get the
// layout defaults and are packed into the layout words, relative to the
// prompt; data that carry those words unpack the same buttons when they are
// loaded at the next start.
TEST_F(DayLayoutTest, DataWithoutALayoutPackTheirButtonsAndUnpackThemAgain) {
    TempDir dir;
    const KeyTexts keys = makeTestKeys(9);
    keyTexts = keys;
    CreateMutexA(mutexTrainDB);
    auto g = makeGlobalData();
    ASSERT_EQ(g->layout.clockBoxPos[0], 0);
    const std::string trains = recordBytes({makeTrain(0, 1)});
    dir.write("Re2022b-u.bin", makeStartDataFile(trains, "", globalDataBytes(*g), keys));
    ASSERT_EQ(loadStartData("test"), 0);
    applyLayoutDefaults();  // the start: the defaults, the built-in buttons
    ASSERT_EQ(loadStartData("test"), 0);  // the day's data: again without a layout
    setUpButtonPositions();
    const LayoutWords& l = gD.layout;
    EXPECT_EQ(l.clockBoxPos[0], 280);
    EXPECT_EQ(l.promptPos[0], 749);
    EXPECT_EQ(l.promptPos[1], 753);
    const i32 packed[instructionButtonRows] = {
        (865 - 749 + 1000) * 10000 + (778 - 753 + 1000),  // 11161025
        (1206 - 749 + 1000) * 10000 + (740 - 753 + 1000),  // 14570987: above the prompt
        0, 0,
        (759 - 749 + 1000) * 10000 + (778 - 753 + 1000),
        (1312 - 749 + 1000) * 10000 + (778 - 753 + 1000),
        (1312 - 749 + 1000) * 10000 + (740 - 753 + 1000),
        0,
        (994 - 749 + 1000) * 10000 + (778 - 753 + 1000),
        (1100 - 749 + 1000) * 10000 + (778 - 753 + 1000),
    };
    for (int row = 0; row < instructionButtonRows; ++row) EXPECT_EQ(l.packedButtonPos[row], packed[row]) << row;
    EXPECT_EQ(std::memcmp(instructionButtons, builtInButtons, sizeof builtInButtons), 0);

    // Data that carry these words (as a save of that day does): the next
    // start unpacks the same places, 96 x 36 each; rows without a word have
    // no button.
    std::memcpy(&g->layout, &l, sizeof l);
    dir.write("Re2022b-u.bin", makeStartDataFile(trains, "", globalDataBytes(*g), keys));
    for (InstructionButton& b : instructionButtons) b = {1, 1, 1, 1, -1, -1, 0, 0};
    ASSERT_EQ(loadStartData("test"), 0);
    applyLayoutDefaults();
    for (int row = 0; row < instructionButtonRows; ++row) {
        EXPECT_EQ(instructionButtons[row].x, builtInButtons[row].x) << row;
        EXPECT_EQ(instructionButtons[row].y, builtInButtons[row].y) << row;
        EXPECT_EQ(instructionButtons[row].w, packed[row] != 0 ? 96 : -1) << row;
    }
    // With a layout of their own, set-up leaves the words alone.
    setUpButtonPositions();
    for (int row = 0; row < instructionButtonRows; ++row) EXPECT_EQ(l.packedButtonPos[row], packed[row]) << row;
    pendingTdB = Buffer();
}

}  // namespace
