// The start of a pass without a window, as the game and the headless runs
// take it: the resets, then the key file, settings file and start data.
#include "play/pass_start.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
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
    // A game folder with a key file, start data of two trains and a settings
    // file of log level 3 and speed 9. The start data's gD is `g` as
    // dayData() makes it unless `layout` is false (no layout words).
    void writeFolder(bool layout = false) {
        const KeyTexts keys = makeTestKeys(9);
        keyTexts = keys;
        gC.logLevel = 3;
        gC.speedSetting = 9;
        ASSERT_EQ(saveEnvironment(), 0);
        g = makeGlobalData();
        g->zaisen[4].count = 1;
        g->zaisen[4].pairs[0] = {0, 1};
        if (layout) dayData(*g);
        writeStartDataFiles(
            makeStartDataFile(recordBytes({makeTrain(0, 1), makeTrain(0, 2)}), "", globalDataBytes(*g), keys), keys);
        clearKeyTexts(&keyTexts);
    }
    // Counters, layout words, statistics and an operation log of the data's
    // own, none of them what a fresh day would hold.
    static void dayData(GlobalData& d) {
        d.singleLineCount = 40;
        d.singleLineNextMinute = 500;
        d.singleLineDirection = 1;
        d.layout.clockBoxPos[0] = 300;
        d.layout.clockBoxPos[1] = 560;
        d.layout.platePos[0] = 470;
        d.dataVersion = 1400;
        d.onTimeStreak = 7;
        d.recoveryTime = 33;
        d.opLogCount = 2;
        d.opLog[0] = {200, 3, 12};
        d.opLog[1] = {201, 0, 40};
        d.pullOutCars[3] = 2;
        d.delayStats[1][2] = 5;
        d.trackStats[3][1][2][0] = 6;
    }
    std::unique_ptr<GlobalData> g;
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

    gC.logLevel = 1;  // as the debug configuration left it
    ASSERT_EQ(loadPassFiles("test", error, sizeof error), 0) << error;
    EXPECT_EQ(gC.logLevel, 1);
    EXPECT_EQ(gC.speedSetting, 9);     // the settings file's
    EXPECT_EQ(gD.trainCount, 2);
    EXPECT_EQ(TrainDB[700].state, 0);  // the table was reset
    EXPECT_EQ(gD.zaisen[4].count, 1);  // the start data bring the initial occupancy
    EXPECT_EQ(pendingTdB.size, 16);
    EXPECT_EQ(gD.layout.clockBoxPos[0], 280);  // the layout defaults of data without a layout
}

// Whatever an earlier day left in gD, the pass starts from the start data's:
// they replace the block whole, the parts of it a fresh day would clear too.
TEST_F(PassStart, TheStartDataReplaceWhatAnEarlierDayLeftInGD) {
    writeFolder(true);
    const struct {
        const char* what;
        std::size_t offset, size;
    } parts[] = {
        {"single-line counters", offsetof(GlobalData, singleLineCount), 3 * sizeof(i16)},
        {"layout words", offsetof(GlobalData, layout), sizeof(LayoutWords)},
        {"data version", offsetof(GlobalData, dataVersion), sizeof(i32)},
        {"on-time streak", offsetof(GlobalData, onTimeStreak), sizeof(i32)},
        {"recovery time", offsetof(GlobalData, recoveryTime), sizeof(i32)},
        {"operation log", offsetof(GlobalData, opLog), sizeof g->opLog},
        {"operation log count", offsetof(GlobalData, opLogCount), sizeof(i16)},
        {"occupancy", offsetof(GlobalData, zaisen), sizeof g->zaisen},
        {"pulled-out cars", offsetof(GlobalData, pullOutCars), sizeof g->pullOutCars},
        {"delay statistics", offsetof(GlobalData, delayStats), sizeof g->delayStats},
        {"track statistics", offsetof(GlobalData, trackStats), sizeof g->trackStats},
    };
    for (const bool headless : {false, true}) {
        SCOPED_TRACE(headless ? "openGameFolder" : "resetPassState, loadPassFiles");
        std::memset(&gD, 0x5a, sizeof gD);
        if (headless) {
            ASSERT_EQ(openGameFolder("test", editionYearDefault, 0, error, sizeof error), 0) << error;
        } else {
            resetPassState();
            ASSERT_EQ(loadPassFiles("test", error, sizeof error), 0) << error;
        }
        const auto* day = reinterpret_cast<const unsigned char*>(&gD);
        const auto* data = reinterpret_cast<const unsigned char*>(g.get());
        for (const auto& p : parts)
            EXPECT_EQ(std::memcmp(day + p.offset, data + p.offset, p.size), 0) << p.what;
    }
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
