#include "shell/start_files.h"

#include "data/key_file.h"
#include "tables/names.h"
#include "data/settings_file.h"
#include "tables/settings_record.h"
#include "data/start_data.h"
#include "play/day_layout.h"
#include "tables/table_locks.h"
#include "shell/pass_state.h"
#include "tables/global_data.h"
#include "start_data_fixture.h"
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

class StartFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(instructionButtons, builtInButtons, sizeof builtInButtons);
        std::memset(&gD, 0, sizeof gD);
        gD.dataVersion = 1510;
        editionYear = 2022;
        std::strcpy(filePrefix, "Re2022User");
    }
    void TearDown() override {
        std::memcpy(instructionButtons, builtInButtons, sizeof builtInButtons);
        editionYear = 2022;
    }
};

TEST_F(StartFilesTest, LoadStartFilesKeepsTheDebugLogLevel) {
    TempDir dir;
    const KeyTexts keys = makeTestKeys(9);
    keyTexts = keys;
    CreateMutexA(mutexTrainDB);
    // A settings file that says log level 3 and speed 9.
    gC.logLevel = 3;
    gC.speedSetting = 9;
    ASSERT_EQ(saveEnvironment(), 0);
    auto g = makeGlobalData();
    g->zaisen[4].count = 1;
    g->zaisen[4].pairs[0] = {0, 1};
    g->delayStats[1][1] = 5;
    dir.write("Re2022b-u.bin",
              makeStartDataFile(recordBytes({makeTrain(0, 1), makeTrain(0, 2)}), "", globalDataBytes(*g), keys));
    gC.logLevel = 1;  // as the debug configuration left it
    gC.speedSetting = 5;
    TrainDB[700].state = 11;
    ASSERT_EQ(loadStartFiles(), 0);
    EXPECT_EQ(gC.logLevel, 1);
    EXPECT_EQ(gC.speedSetting, 9);
    EXPECT_EQ(gD.trainCount, 2);
    EXPECT_EQ(TrainDB[700].state, 0);  // the table was reset
    EXPECT_EQ(gD.zaisen[4].count, 1);  // the start data bring the initial occupancy
    EXPECT_EQ(pendingTdB.size, 16);
    pendingTdB = Buffer();
}

// Start data without a layout: at the day's set-up the buttons get the
// layout defaults and are packed into the layout words, relative to the
// prompt; data that carry those words unpack the same buttons at the next
// pass start.
TEST_F(StartFilesTest, DataWithoutALayoutPackTheirButtonsAndUnpackThemAgain) {
    TempDir dir;
    const KeyTexts keys = makeTestKeys(9);
    keyTexts = keys;
    CreateMutexA(mutexTrainDB);
    auto g = makeGlobalData();
    ASSERT_EQ(g->layout.clockBoxPos[0], 0);
    const std::string trains = recordBytes({makeTrain(0, 1)});
    dir.write("Re2022b-u.bin", makeStartDataFile(trains, "", globalDataBytes(*g), keys));
    ASSERT_EQ(loadStartFiles(), 0);
    applyLayoutDefaults();  // the pass start: the defaults, the built-in buttons
    ASSERT_EQ(loadStartFiles(), 0);  // the day's data: again without a layout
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

    // Data that carry these words (as a save of that day does): the next pass
    // start unpacks the same places, 96 x 36 each; rows without a word have
    // no button.
    std::memcpy(&g->layout, &l, sizeof l);
    dir.write("Re2022b-u.bin", makeStartDataFile(trains, "", globalDataBytes(*g), keys));
    for (InstructionButton& b : instructionButtons) b = {1, 1, 1, 1, -1, -1, 0, 0};
    ASSERT_EQ(loadStartFiles(), 0);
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

TEST_F(StartFilesTest, LoadStartFilesFailsWithoutStartData) {
    TempDir dir;
    keyTexts = makeTestKeys(9);
    EXPECT_EQ(loadStartFiles(), -1);
}

TEST_F(StartFilesTest, LoadKeys) {
    TempDir dir;
    EXPECT_EQ(loadKeys(), -1);
    const KeyTexts keys = makeTestKeys(21);
    dir.write("Re2022k.cnf", keyFileText(keys));
    EXPECT_EQ(loadKeys(), 0);
    EXPECT_EQ(std::memcmp(&keyTexts, &keys, sizeof keys), 0);
}

}  // namespace
