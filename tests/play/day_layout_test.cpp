// The screen layout of the day's data: the layout defaults of data without
// a clock box, the names' counts, the kind rows of old data, the built-in
// buttons of the edition and the instruction buttons from the packed words.
#include "play/day_layout.h"

#include "tables/names.h"
#include "tables/global_data.h"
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

}  // namespace
