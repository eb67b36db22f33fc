// Game set-up of a day from a game folder made in the test: the day's
// settings, the start clock and worker minute, closed platforms, the trains
// that do not run, the conversions of older data and the refusals.
#include "play/day_setup.h"
#include "play/pass_start.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/data_worker.h"
#include "data/game_file.h"
#include "data/key_file.h"
#include "data/operation_log_file.h"
#include "platform/sys/text.h"
#include "platform/sys/paths.h"
#include "play/play_state.h"
#include "sim/step.h"
#include "start_data_fixture.h"
#include "tables/global_data.h"
#include "tables/names.h"
#include "tables/settings_record.h"
#include "temp_dir.h"

namespace {

// One train of the written start data: its extra class, and the destination name copied into its
// arrival service, which the conversion test checks.
struct StartTrain {
    int extraClass;
    const char* destName;
};

// Each test writes a folder with writeFolder, opens it with open, then runs setUpDay through setUp
// using the fixture's loop and error buffer. TearDown stops the data worker, clears its hooks and
// restores the default edition's names so the next test starts clean.
class DaySetup : public ::testing::Test {
protected:
    // Writes a game folder whose start data holds `trains` and a game-data
    // block of data version `version`; platform 9 does not exist.
    void writeFolder(const std::vector<StartTrain>& trains, int version) {
        std::unique_ptr<GlobalData> g = makeGlobalData();
        g->dataVersion = static_cast<i16>(version);
        // The set-up does not keep this 200: the cases below expect 180, or 600 for delay
        // recovery.
        g->gameClock = 200;
        // Single-line counters no day starts with: the set-up writes its own.
        g->singleLineCount = 40;
        g->singleLineNextMinute = 500;
        g->singleLineDirection = 1;
        // Platforms 1 to 11 get length 10, and platform 9 gets 0, which marks it as absent.
        // Closing 9 therefore has no effect.
        for (int p = 1; p <= 11; ++p) g->loc.maxLength[p] = p == 9 ? 0 : 10;
        // A name that every set-up replaces, so the conversion test can see the replacement.
        copyText(g->destinationNames[11], sizeof g->destinationNames[11], "x");
        // Only the station defaults of version 0 data overwrite this 99 (with 2). Newer data keeps
        // it.
        g->loc.trackKeyCode[1] = 99;
        // Category 3 becomes 2 when kinds and names are converted (versions 0 and 1319 below).
        g->trainKinds()[0].category = 3;
        std::vector<TrainRecord> records;
        for (std::size_t i = 0; i < trains.size(); ++i) {
            // Record i is train number i + 1, scheduled, so TrainDB[i] below is trains[i].
            TrainRecord r = makeTrain(stateScheduled, static_cast<int>(i) + 1);
            r.extraClass = trains[i].extraClass;
            copyText(r.arrivalService.destName, sizeof r.arrivalService.destName, trains[i].destName);
            records.push_back(r);
        }
        // The train count must match the records written, or the table would not hold them all.
        g->trainCount = static_cast<i16>(records.size());
        const KeyTexts keys = makeTestKeys(3);
        // The same keys build the file and write it. The second record block is left empty.
        writeStartDataFiles(makeStartDataFile(recordBytes(records), recordBytes({}), globalDataBytes(*g), keys), keys);
        // Save files are read from SaveData, where a broken save is written below.
        makeFolder("SaveData");
        makeFolder("user");
    }

    // EXPECT, not ASSERT, so the error text is shown; callers ASSERT on the result.
    int open(int edition = editionYearDefault) {
        char error[256];
        const int r = openGameFolder("test", edition, 0, error, sizeof error);
        EXPECT_EQ(r, 0) << error;
        return r;
    }

    // loop.dataWorkerMinute is read back from the fixture's loop after each set-up.
    int setUp(const DayChoice& c) { return setUpDay(c, &loop, error, sizeof error); }

    void TearDown() override {
        stopDataWorker();
        setDataWorkerHooks(DataWorkerHooks{});
        useEditionNames(editionYearDefault);
    }

    TempDir dir;
    ClockLoopState loop;
    char error[256] = {};
};

TEST_F(DaySetup, SettingsClockAndWorkerMinuteFromTheChoice) {
    struct Case {
        const char* what;
        int runFlg;
        int edition;
        int clock;
        int workerMinute;
        int ticks;
    };
    const Case cases[] = {
        {"automatic from the start data", 0, 2022, 180, 230, 3},
        {"manual, edition 2019", 3, 2019, 180, 230, 0},
        {"delay recovery starts at its start minute", 2, 2022, 600, 655, 3},
        {"manual delay recovery", 4, 2021, 600, 655, 3},
    };
    writeFolder({{0, ""}}, programDataVersionValue);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is reopened for each case so every set-up starts from the written start data.
        ASSERT_EQ(open(c.edition), 0);
        DayChoice choice;
        choice.runFlg = c.runFlg;
        choice.rinjiOpt = 2;
        choice.chienTime = 600;
        choice.preset = -1;
        choice.closed[3] = true;
        choice.closed[9] = true;  // does not exist: never closed
        ASSERT_EQ(setUp(choice), 0) << error;
        EXPECT_EQ(gC.runFlg, c.runFlg);
        EXPECT_EQ(gC.rinjiOpt, 2);
        EXPECT_EQ(gD.gameClock, c.clock);
        EXPECT_EQ(gD.subTick, 0);
        EXPECT_EQ(loop.dataWorkerMinute, c.workerMinute);
        EXPECT_EQ(extraTicksPerMinute, c.ticks);
        EXPECT_EQ(gC.platformClosed[3], 1);
        EXPECT_EQ(gC.platformClosed[9], 0);
        EXPECT_EQ(closedPlatformCount, 1);
        // Whatever single-line counters the folder held (40, 500, 1), the set-up writes -5, 0 and
        // 0.
        EXPECT_EQ(gD.singleLineCount, -5);
        EXPECT_EQ(gD.singleLineNextMinute, 0);
        EXPECT_EQ(gD.singleLineDirection, 0);
        // The log header describes the day for an operation log saved later.
        EXPECT_EQ(gL.runFlg, c.runFlg);
        EXPECT_EQ(gL.rinjiOpt, 2);
        EXPECT_EQ(gL.platformClosed[3], 1);
    }
}

// Extra classes 3 and 10003 always drop the train, 9 only under runFlg 2, and 0 and 2 never.
TEST_F(DaySetup, TrainsThatDoNotRunLeaveTheTable) {
    // 0x10003 holds 3 only in its low 16 bits: it runs.
    writeFolder({{0, ""}, {3, ""}, {10003, ""}, {9, ""}, {2, ""}, {0x10003, ""}}, programDataVersionValue);
    for (const int runFlg : {0, 2}) {
        SCOPED_TRACE(runFlg);
        ASSERT_EQ(open(), 0);
        DayChoice choice;
        choice.runFlg = runFlg;
        choice.preset = -1;
        ASSERT_EQ(setUp(choice), 0) << error;
        EXPECT_EQ(TrainDB[0].state, stateScheduled);
        EXPECT_EQ(TrainDB[1].state, stateFree);
        EXPECT_EQ(TrainDB[2].state, stateFree);
        // Train 3 has extra class 9: it is freed under runFlg 2 and stays scheduled under 0.
        EXPECT_EQ(TrainDB[3].state, runFlg == 2 ? stateFree : stateScheduled);
        EXPECT_EQ(TrainDB[4].state, stateScheduled);
        EXPECT_EQ(TrainDB[5].state, stateScheduled);
    }
}

TEST_F(DaySetup, OlderDataIsConvertedAndEveryStartLeavesTheCurrentVersion) {
    struct Case {
        int version;
        bool stationDefaults;
        bool kindsAndNames;
    };
    // Version 0 gets station defaults and kind and name conversion, 1319 only the latter, and 1320
    // and 1510 neither.
    const Case cases[] = {{0, true, true}, {1319, false, true}, {1320, false, false}, {1510, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        writeFolder({{0, "霧浜駅止"}, {0, "霧浜行"}}, c.version);
        ASSERT_EQ(open(), 0);
        DayChoice choice;
        choice.preset = -1;
        ASSERT_EQ(setUp(choice), 0) << error;
        EXPECT_EQ(gD.dataVersion, programDataVersionValue);
        EXPECT_STREQ(gD.destinationNames[11], "当駅止まり");
        EXPECT_EQ(gD.loc.trackKeyCode[1], c.stationDefaults ? 2 : 99);
        EXPECT_EQ(gD.loc.entryHeadCell[16], c.stationDefaults ? 22 : 0);
        EXPECT_STREQ(TrainDB[0].arrivalService.destName, c.kindsAndNames ? "当駅止まり" : "霧浜駅止");
        // A destination name outside the conversion stays as written, for every version.
        EXPECT_STREQ(TrainDB[1].arrivalService.destName, "霧浜行");
        EXPECT_EQ(gD.trainKinds()[0].category, c.kindsAndNames ? 2 : 3);
    }
}

TEST_F(DaySetup, SavesAndPresetsThatCannotBeUsed) {
    writeFolder({{0, ""}}, programDataVersionValue);
    ASSERT_EQ(open(), 0);
    DayChoice choice;
    choice.save = "07";
    // An empty save slot: the day goes on from the start data.
    EXPECT_EQ(setUp(choice), setUpMissingSave);
    EXPECT_EQ(gD.gameClock, 180);
    EXPECT_EQ(TrainDB[0].state, stateScheduled);

    ASSERT_EQ(open(), 0);
    choice = DayChoice{};
    choice.preset = 4;
    EXPECT_EQ(setUp(choice), setUpBadPreset);
    // The refusal's message names the preset file that could not be used.
    EXPECT_NE(std::strstr(error, "U4.bin"), nullptr) << error;

    // The file that slot "07" is read from; its broken contents give setUpBadSave rather than
    // setUpMissingSave.
    dir.write("SaveData/Re2022UsersU07.bin", "TD broken");
    ASSERT_EQ(open(), 0);
    choice = DayChoice{};
    choice.save = "07";
    EXPECT_EQ(setUp(choice), setUpBadSave);
}

TEST_F(DaySetup, ASavedDayContinuesWithThePlayersSoundSettings) {
    writeFolder({{0, ""}}, programDataVersionValue);
    ASSERT_EQ(open(), 0);
    DayChoice choice;
    choice.runFlg = 1;
    choice.preset = -1;
    ASSERT_EQ(setUp(choice), 0) << error;
    gD.gameClock = 400;
    gC.musicVolume = 2;
    // Saves clock 400, run mode 1 and volume 2 into slot "07" for the load below.
    ASSERT_EQ(saveGameFile("07", "", false), 0);

    ASSERT_EQ(open(), 0);
    gC.musicVolume = 8;
    choice = DayChoice{};
    choice.runFlg = 3;
    choice.save = "07";
    ASSERT_EQ(setUp(choice), 0) << error;
    EXPECT_EQ(gD.gameClock, 400);
    // The choice's runFlg 3 is overridden by the saved day's mode.
    EXPECT_EQ(gC.runFlg, 1);          // the saved day's run mode
    EXPECT_EQ(gC.musicVolume, 8);     // the player's volume
    // The worker minute follows the saved clock of 400, not the start data's 180 (which gives
    // 230).
    EXPECT_EQ(loop.dataWorkerMinute, 455);
}

}  // namespace
