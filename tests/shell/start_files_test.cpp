#include "shell/start_files.h"

#include "data/key_file.h"
#include "tables/names.h"
#include "data/settings_file.h"
#include "tables/settings_record.h"
#include "data/start_data.h"
#include "tables/table_locks.h"
#include "shell/pass_state.h"
#include "tables/global_data.h"
#include "start_data_fixture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class StartFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(&gD, 0, sizeof gD);
        gD.dataVersion = 1510;
        editionYear = 2022;
        std::strcpy(filePrefix, "Re2022User");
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
