/*
 * Checks that a game saved to a slot comes back whole: `saveGameFile` writes the slot,
 * `scrambleTables` overwrites the live state and `loadGameFile` restores it. The train table is
 * split into a tsA block, restored by the load itself, and a tsB block that waits in `pendingTsB`
 * until the deferred-data worker merges it. The tests start, wait for and finish the worker, then
 * compare the train table, gD and gC byte for byte. Other cases check the split rules, the file
 * header, refused saves and loads, and records freed or converted by the merge, all on the
 * `GameFileTest` fixture's game.
 */
#include "data/container.h"
#include "data/data_worker.h"
#include "data/game_file.h"
#include "tables/names.h"
#include "tables/settings_record.h"
#include "data/start_data.h"
#include "game_file_fixture.h"
#include "sim/train_table.h"
#include "start_data_fixture.h"

#include <gtest/gtest.h>

namespace {

// Reads a slot's save file from the fixture's temporary folder; slot "04" reads
// SaveData/Re2022UsersU04.bin.
std::string slotFile(const TempDir& d, const char* slot) {
    return d.read(std::string("SaveData/Re2022UsersU") + slot + ".bin");
}

// The live table, gD and gC are copied before saving, so all three can be compared whole once the
// worker's merge is done. A save also writes the slot's .bmp beside its .bin.
TEST_F(GameFileTest, SaveAndLoadGiveBackTheSlotsGDAndGCAfterTheMerge) {
    const std::string table = liveTable();
    const GlobalData savedGD = gD;
    const SettingsRecord savedGC = gC;
    ASSERT_EQ(saveGameFile("03", "title", false), 0);
    EXPECT_TRUE(dir->exists("SaveData/Re2022UsersU03.bmp"));

    // Scrambling first means any match after the load can only come from the file.
    scrambleTables();
    ASSERT_EQ(loadGameFile("03"), 0);
    // Right after the load the deferred state is 2 and the tsB block waits in pendingTsB. Train 29
    // is already back as scheduled, while trains 3 and 33 stay free.
    EXPECT_EQ(deferredBlockState.load(), 2);
    EXPECT_GT(pendingTsB.size, 0);
    // tsB trains come back only with the worker.
    EXPECT_EQ(TrainDB[3].state, stateFree);
    EXPECT_EQ(TrainDB[33].state, stateFree);
    EXPECT_EQ(TrainDB[29].state, stateScheduled);

    // The worker merges pendingTsB into TrainDB. After finishDataWorker the done flag is 1 and
    // pendingTsB is empty.
    ASSERT_EQ(startDataWorker(), 0);
    EXPECT_EQ(waitForDataWorker(), 0);
    finishDataWorker();
    EXPECT_EQ(dataWorkerDone.load(), 1);
    EXPECT_EQ(pendingTsB.size, 0);
    EXPECT_EQ(liveTable(), table);
    // memcmp compares every byte of the structs, padding included, so the loaded gD and gC must
    // equal the saved ones exactly.
    EXPECT_EQ(std::memcmp(&gD, &savedGD, sizeof gD), 0);
    EXPECT_EQ(std::memcmp(&gC, &savedGC, sizeof gC), 0);
}

// The slot index lists keep the order the split chose, so the vectors check order as well as
// membership. tsA holds 0, 2, 6, 5, 38, slots 10–29 and 36, and tsB holds 3 and 30–33.
TEST_F(GameFileTest, SplitPutsTrainsByTheirKindAndTime) {
    splitTrainTable(TrainDB, gD.trainCount, gD.gameClock);
    std::vector<int> a(tsASlotIndex, tsASlotIndex + tsACount), b(tsBSlotIndex, tsBSlotIndex + tsBCount);
    std::vector<int> wantA = {0, 2, 6, 5, 38};
    for (int i = 0; i < 20; ++i) wantA.push_back(10 + i);
    wantA.push_back(36);
    EXPECT_EQ(a, wantA);
    EXPECT_EQ(b, (std::vector<int>{3, 30, 31, 32, 33}));
}

// A train that gD's lists name must come back with tsA, or the restored lists
// name a free slot until the worker runs: a continuing service waiting in its
// turnback siding is still a scheduled record, yet registered there.
TEST_F(GameFileTest, TrainsNamedByTheListsAreInTsA) {
    // Each case writes its train's index into one of gD's lists through `name`, after every list
    // has been emptied.
    struct Case {
        const char* list;
        int train;  // 3 acts over a day ahead, 31 is the 22nd waiting at its line end: both tsB alone
        void (*name)(int t);
    };
    const Case cases[] = {
        {"occupancy", 31, [](int t) { gD.zaisen[16] = {1, 0, {{static_cast<i16>(t), 1}, {-1, 0}, {-1, 0}, {-1, 0}}}; }},
        {"occupancy", 3, [](int t) { gD.zaisen[14] = {1, 0, {{static_cast<i16>(t), 1}, {-1, 0}, {-1, 0}, {-1, 0}}}; }},
        {"standing list", 31, [](int t) { gD.standingCount = 1, gD.standingList[0] = static_cast<i16>(t); }},
        {"approach queue", 32, [](int t) { gD.approachQueues[3] = {static_cast<i16>(t), -1}; }},
        {"panel", 31, [](int t) { gD.platformPanels[16] = {-1, static_cast<i16>(t)}; }},
        {"board", 3, [](int t) { gD.departureBoards[2].third = static_cast<i16>(t); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // Each case starts from a fresh game with empty lists, so only the entry under test names
        // a train.
        resetDeferredData();
        makeGame();
        for (ZaisenEntry& e : gD.zaisen) e.count = 0;
        for (PlatformPanel& p : gD.platformPanels) p = {-1, -1};
        for (ApproachQueue& q : gD.approachQueues) q = {-1, -1};
        for (DepartureBoard& d : gD.departureBoards) d.current = d.next = d.third = -1;
        c.name(c.train);
        const TrainRecord named = TrainDB[c.train];
        ASSERT_EQ(saveGameFile("06", "", false), 0);
        EXPECT_GE(tsACount, 26);
        scrambleTables();
        ASSERT_EQ(loadGameFile("06"), 0);
        // The named record must be back byte for byte after the load alone, before any worker
        // runs.
        EXPECT_EQ(std::memcmp(&TrainDB[c.train], &named, sizeof named), 0);
        EXPECT_EQ(TrainDB[33].state, stateFree);  // the others still wait for the worker
    }
}

// With 130 running trains due at 610 and the clock at 600, tsA fills to 120 trains under way. The
// other 10 running trains and the night-stabled train 140 go to tsB, 11 in all.
TEST_F(GameFileTest, SplitSendsWhatDoesNotFitTsAToTsB) {
    freeAllSlots();
    for (int i = 0; i < 130; ++i) {
        TrainDB[i] = makeTrain(stateRunning, i);
        TrainDB[i].nextTime = 610;
    }
    TrainDB[140] = makeTrain(stateNightStabled, 140);
    // The count of 141 covers slots 0–140; slots 130–139 stay free after freeAllSlots.
    splitTrainTable(TrainDB, 141, 600);
    EXPECT_EQ(tsACount, 120);
    EXPECT_EQ(tsBCount, 11);
    EXPECT_EQ(tsASlotIndex[119], 119);  // trains under way first
    EXPECT_EQ(tsBSlotIndex[10], 140);
}

// Two files are cut from a real save by dropping everything from the gC header up to the end
// block. One is retagged as a start preset under user/; the other stays a save in slot 05. The
// save without gC is refused with -2, leaves the snapshot unchanged and is logged even at log
// level 0. The preset loads and keeps the current speedSetting of 7.
TEST_F(GameFileTest, PresetWithoutGCLoadsAndSaveWithoutGCIsRefused) {
    gC.speedSetting = 4;
    ASSERT_EQ(saveGameFile("04", "", false), 0);
    std::string file = slotFile(*dir, "04");
    const SaveOffsets o = saveOffsets(file);
    // A preset: tag 97, no gC block.
    std::string preset = file.substr(0, o.gCHeader) + file.substr(o.end);
    // Offset 2 holds the tag that follows the two-byte "TD" mark.
    putI32(preset, 2, tagStartPreset);
    dir->write("user/Re2022UserU3.bin", preset);
    std::string noGC = file.substr(0, o.gCHeader) + file.substr(o.end);
    dir->write("SaveData/Re2022UsersU05.bin", noGC);

    gC.speedSetting = 7;
    gC.logLevel = 0;
    const std::string before = snapshot();
    EXPECT_EQ(loadGameFile("05"), -2);
    EXPECT_EQ(snapshot(), before);
    const std::string log = dir->read("Re2022Userx.log");
    EXPECT_NE(log.find(cp932(u8"セーブ(U)ファイル：SaveData\\Re2022UsersU05.binが不正です　4-(")), std::string::npos)
        << log;
    // "U3" loads the preset written as user/Re2022UserU3.bin.
    EXPECT_EQ(loadGameFile("U3"), 0);
    EXPECT_EQ(gC.speedSetting, 7);  // a preset brings no settings
    EXPECT_EQ(deferredBlockState.load(), 2);
}

// A save with the replay flag set is refused with -1 and writes neither the .bin nor the .bmp.
// After a load, saves are refused until the worker has finished the merge; then slot 01 can be
// written.
TEST_F(GameFileTest, SaveIsRefusedDuringReplayAndBeforeTheRestoredMerge) {
    EXPECT_EQ(saveGameFile("01", "", true), -1);
    EXPECT_FALSE(dir->exists("SaveData/Re2022UsersU01.bin"));
    EXPECT_FALSE(dir->exists("SaveData/Re2022UsersU01.bmp"));
    ASSERT_EQ(saveGameFile("02", "", false), 0);
    ASSERT_EQ(loadGameFile("02"), 0);
    EXPECT_EQ(saveGameFile("01", "", false), -1);
    EXPECT_FALSE(dir->exists("SaveData/Re2022UsersU01.bin"));
    ASSERT_EQ(startDataWorker(), 0);
    waitForDataWorker();
    finishDataWorker();
    EXPECT_EQ(saveGameFile("01", "", false), 0);
}

// The file starts with "TD", then the tag at 2, the clock at 10, the run mode at 14 and a
// terminated CP932 title from 18. The tsB, gD, gC and end blocks follow, located by saveOffsets,
// each opening with a tag and a 4-byte length. The 16-byte end block closes the file.
TEST_F(GameFileTest, HeaderCarriesClockRunModeAndTitle) {
    ASSERT_EQ(saveGameFile("07", "（自動１，04:20開始，臨時列車：なし，番線：[]）", false), 0);
    const std::string file = slotFile(*dir, "07");
    EXPECT_EQ(file.substr(0, 2), "TD");
    EXPECT_EQ(getI32(file, 2), tagSaveFile);
    EXPECT_EQ(getI32(file, 10), 600);
    EXPECT_EQ(getI32(file, 14), 3);
    EXPECT_EQ(std::string(file.data() + 18), cp932(u8"（自動１，04:20開始，臨時列車：なし，番線：[]）"));
    const SaveOffsets o = saveOffsets(file);
    EXPECT_EQ(getI32(file, o.tsBHeader), tagTsB);
    EXPECT_EQ(getI32(file, o.gDHeader), tagGameGD);
    // The recorded gD length is cipherSize of the struct, not its raw size.
    EXPECT_EQ(getI32(file, o.gDHeader + 4), cipherSize(sizeof(GlobalData)));
    EXPECT_EQ(getI32(file, o.gCHeader), tagGC);
    EXPECT_EQ(getI32(file, o.gCHeader + 4), 224);
    EXPECT_EQ(getI32(file, o.end), tagEnd);
    EXPECT_EQ(getI32(file, o.end + 8), endHeaderReserved);
    EXPECT_EQ(o.end + 16, file.size());
}

// A summary filled to its last byte with no terminator comes back with that last byte zero.
TEST_F(GameFileTest, RestoredSummaryIsTerminatedWithinItsField) {
    std::memset(gC.summaryCopy, 'S', sizeof gC.summaryCopy);
    ASSERT_EQ(saveGameFile("06", "", false), 0);
    ASSERT_EQ(loadGameFile("06"), 0);
    EXPECT_EQ(gC.summaryCopy[sizeof gC.summaryCopy - 1], '\0');
}

// An out-of-range state is freed at load with nextTime 14400, while record 0, whose state is
// valid, stays running.
TEST_F(GameFileTest, LoadFreesRecordsWithStatesOutOfRange) {
    TrainDB[2].state = 300;
    ASSERT_EQ(saveGameFile("06", "", false), 0);
    scrambleTables();
    ASSERT_EQ(loadGameFile("06"), 0);
    EXPECT_EQ(TrainDB[2].state, stateFree);
    EXPECT_EQ(TrainDB[2].nextTime, 14400);
    EXPECT_EQ(TrainDB[0].state, stateRunning);
}

// After the merge, records with extraClass set are freed in tsB (3 and 30) and in tsA (0). Train
// 31's old destination text is converted, and the train stays scheduled.
TEST_F(GameFileTest, MergeFreesExtraClassesAndConvertsOldDestinationTexts) {
    TrainDB[3].extraClass = 3;
    TrainDB[30].extraClass = 9;
    std::memcpy(TrainDB[31].arrivalService.destName, "霧浜駅止", 8);
    TrainDB[0].extraClass = 10003;  // tsA: freed by the merge as well
    gC.runFlg = 2;
    ASSERT_EQ(saveGameFile("08", "", false), 0);
    ASSERT_EQ(loadGameFile("08"), 0);
    ASSERT_EQ(startDataWorker(), 0);
    finishDataWorker();
    EXPECT_EQ(TrainDB[3].state, stateFree);
    EXPECT_EQ(TrainDB[30].state, stateFree);
    EXPECT_EQ(TrainDB[0].state, stateFree);
    EXPECT_EQ(std::string(TrainDB[31].arrivalService.destName), cp932(u8"当駅止まり"));
    EXPECT_EQ(TrainDB[31].state, stateScheduled);
}

// With every tsB train freed, the tsB block records a length of 16. The worker drops it without a
// merge, still releases a pendingTdB planted after the load, and reports done.
TEST_F(GameFileTest, EmptyTsBIsDroppedWithoutMergeAndPendingTdBGoes) {
    for (int i = 30; i < 34; ++i) TrainDB[i].state = stateFree;
    TrainDB[3].state = stateFree;
    ASSERT_EQ(saveGameFile("09", "", false), 0);
    EXPECT_EQ(getI32(slotFile(*dir, "09"), saveOffsets(slotFile(*dir, "09")).tsBHeader + 4), 16);
    ASSERT_EQ(loadGameFile("09"), 0);
    pendingTdB = makeBuffer(32, 32);
    ASSERT_EQ(startDataWorker(), 0);
    finishDataWorker();
    EXPECT_EQ(pendingTdB.size, 0);
    EXPECT_EQ(dataWorkerDone.load(), 1);
}

}  // namespace
