// The start of a pass without a window, as the game and the headless runs
// take it: the resets, then the key file, settings file and start data.
#include "play/pass_start.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/game_file.h"
#include "data/key_file.h"
#include "data/settings_file.h"
#include "data/start_data.h"
#include "play/play_state.h"
#include "start_data_fixture.h"
#include "tables/global_data.h"
#include "tables/names.h"
#include "tables/settings_record.h"
#include "temp_dir.h"

namespace {

class PassStart : public ::testing::Test {
protected:
    void SetUp() override { useEditionNames(editionYearDefault); }
    void TearDown() override {
        pendingTdB = Buffer();
        clearKeyTexts(&keyTexts);
        useEditionNames(editionYearDefault);
    }
    // A game folder with a key file, start data of two trains (slot 4 of the
    // occupancy taken) and a settings file of log level 3 and speed 9.
    void writeFolder() {
        const KeyTexts keys = makeTestKeys(9);
        keyTexts = keys;
        gC.logLevel = 3;
        gC.speedSetting = 9;
        ASSERT_EQ(saveEnvironment(), 0);
        auto g = makeGlobalData();
        g->zaisen[4].count = 1;
        g->zaisen[4].pairs[0] = {0, 1};
        writeStartDataFiles(
            makeStartDataFile(recordBytes({makeTrain(0, 1), makeTrain(0, 2)}), "", globalDataBytes(*g), keys), keys);
        clearKeyTexts(&keyTexts);
    }
    TempDir dir;
    char error[256] = {};
};

TEST_F(PassStart, ResetsThenReadsTheFilesKeepingTheLogLevelInForce) {
    writeFolder();
    // What an earlier day left.
    gC.speedSetting = 2;
    gC.chienTime = 600;
    replayState = 2;
    programPhase = 2;
    gameLoop.dataWorkerMinute = 77;
    deferredBlockState.store(2);
    TrainDB[700].state = 11;
    gD.layout.clockBoxPos[0] = 99;

    resetPassState();
    EXPECT_EQ(gC.speedSetting, 5);
    EXPECT_EQ(gC.chienTime, 900);
    EXPECT_EQ(replayState, 0);
    EXPECT_EQ(programPhase, 1);
    EXPECT_EQ(gameLoop.dataWorkerMinute, ClockLoopState{}.dataWorkerMinute);
    EXPECT_EQ(deferredBlockState.load(), 0);
    EXPECT_EQ(gD.layout.clockBoxPos[0], 0);

    gC.logLevel = 1;  // as the debug configuration left it
    ASSERT_EQ(loadPassFiles("test", error, sizeof error), 0) << error;
    EXPECT_EQ(gC.logLevel, 1);
    EXPECT_EQ(gC.speedSetting, 9);     // the settings file's
    EXPECT_EQ(gD.trainCount, 2);
    EXPECT_EQ(TrainDB[700].state, 0);  // the table was reset
    EXPECT_EQ(gD.zaisen[4].count, 1);  // the start data bring the initial occupancy
    EXPECT_EQ(pendingTdB.size, 16);
    EXPECT_GT(gD.layout.clockBoxPos[0], 0);  // the layout defaults of data without a layout
}

TEST_F(PassStart, AFileThatCannotBeUsedEndsTheStart) {
    EXPECT_EQ(loadPassFiles("test", error, sizeof error), passKeysBad);
    EXPECT_NE(std::string(error).find("Re2022k.cnf"), std::string::npos) << error;

    writeFolder();
    dir.write("Re2022b-u.bin", "TD broken");
    EXPECT_EQ(loadPassFiles("test", error, sizeof error), passStartDataBad);
}

// A headless run names its files by its edition, as the game's name does.
TEST_F(PassStart, AHeadlessRunTakesTheNamesOfItsEdition) {
    writeFolder();
    for (int edition : {2019, editionYearDefault}) {
        ASSERT_EQ(openGameFolder("test", edition, 2, error, sizeof error), 0) << error;
        char prefix[filePrefixSize];
        editionFilePrefix(edition, prefix, sizeof prefix);
        EXPECT_STREQ(filePrefix, prefix);
        EXPECT_EQ(editionYear, edition);
        EXPECT_EQ(gC.logLevel, 2);
    }
}

}  // namespace
