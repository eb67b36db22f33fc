/*
 * Sets up and tears down the GameFileTest fixture and provides helpers to build, compare and take
 * apart game files. SetUp prepares a temporary directory, keys, the file prefix, the train-table
 * mutex and the SaveData and user folders, clears any deferred start data, makes the data worker
 * run inline, and then fills the tables through makeGame. snapshot and liveTable turn the tables
 * into byte strings, so a test can compare the state before and after a save or load. saveOffsets
 * follows the length fields of a written save to find where each block begins. TearDown undoes the
 * shared state in the reverse direction.
 */
#include "game_file_fixture.h"

#include "data/data_worker.h"
#include "data/game_file.h"
#include "tables/names.h"
#include "tables/settings_record.h"
#include "data/start_data.h"
#include "tables/table_locks.h"
#include "platform/sys/paths.h"
#include "sim/train_table.h"
#include "start_data_fixture.h"

void GameFileTest::SetUp() {
    dir = std::make_unique<TempDir>();
    keys = makeTestKeys(3);
    keyTexts = keys;
    std::strcpy(filePrefix, "Re2022User");
    CreateMutexA(mutexTrainDB);
    makeFolder("SaveData");
    makeFolder("user");
    resetDeferredData();
    pendingTdB = Buffer();
    // Inline mode keeps startDataWorker off its own thread, so by default a test sees the merge
    // finish inside the call; the deferred tests turn it off when they need the thread.
    setDataWorkerInline(true);
    // makeGame runs last because it needs the folders and the reset deferred state to be in place
    // first.
    makeGame();
}

void GameFileTest::TearDown() {
    // The worker is stopped before the directory goes away and before gC is reset, so a thread
    // still running cannot touch either one.
    stopDataWorker();
    setDataWorkerInline(false);
    // A test that replaces the writer, such as the one that kills the process or fails every
    // write, would otherwise carry that writer into the next test.
    setGameFileWriter(nullptr);
    resetDeferredData();
    pendingTdB = Buffer();
    gC = SettingsRecord{};
    dir.reset();
}

void freeAllSlots() {
    resetTrainTable();
    for (TrainRecord& t : TrainDB) t.state = stateFree;
}

void GameFileTest::makeGame() {
    freeAllSlots();
    std::unique_ptr<GlobalData> g = makeGlobalData();
    gD = *g;
    gD.gameClock = 600;
    gD.subTick = 7;
    // A count of 40 puts slots 0 to 39 in use, so slots 36 and 38 count and the unset slots
    // between them stay free.
    gD.trainCount = 40;
    gD.dataVersion = 1510;
    gD.opLogCount = 3;
    gD.opLog[1] = {601, 2, 205};
    // Each record gets train number 1000+slot and pathPos slot*3, so no two records are alike and
    // a record moved to the wrong slot shows up in the comparison.
    auto put = [](int slot, int state, int nextTime, int entry) {
        TrainDB[slot] = makeTrain(state, 1000 + slot);
        TrainDB[slot].nextTime = static_cast<i16>(nextTime);
        TrainDB[slot].entryLocation = static_cast<i16>(entry);
        TrainDB[slot].pathPos = static_cast<i16>(slot * 3);
    };
    put(0, stateRunning, 610, 20);
    put(2, stateAtPlatform, 620, 21);
    put(3, stateRunning, 2500, 22);             // acts more than a day ahead: tsB
    put(5, stateNightStabled, 3000, 23);        // stabled for the night: tsA
    put(6, stateAtPlatform, 7200, 24);          // held by the player: tsA
    for (int i = 0; i < 24; ++i) put(10 + i, stateScheduled, 700 + i, 25);  // 20 to tsA, 4 to tsB
    put(36, stateScheduled, 900, 26);
    put(38, stateScheduled, 19500, 27);         // waiting beyond 19000: first pass
    gC = SettingsRecord{};
    gC.musicVolume = 5;
    gC.effectsVolume = 6;
    gC.speedSetting = 3;
    gC.runFlg = 3;
    gC.rinjiOpt = 2;
    gC.platformClosed[4] = 1;
    std::strcpy(gC.summaryCopy, "summary");
    gC.runFlgCopy = 3;
}

std::string GameFileTest::snapshot() const {
    // The raw bytes are taken, padding included, so two snapshots compare equal only when every
    // byte matches.
    std::string s(reinterpret_cast<const char*>(TrainDB), sizeof TrainDB);
    s.append(reinterpret_cast<const char*>(&gD), sizeof gD);
    s.append(reinterpret_cast<const char*>(&gC), sizeof gC);
    return s;
}

void GameFileTest::scrambleTables() {
    for (TrainRecord& t : TrainDB) {
        std::memset(&t, 0x5A, sizeof t);
        t.state = 9;
    }
    std::memset(&gD, 0x33, sizeof gD);
    std::memset(&gC, 0x01, sizeof gC);
}

std::string GameFileTest::liveTable() const {
    std::string s;
    for (int i = 0; i < gD.trainCount; ++i) {
        // A free slot becomes a fixed marker, so whatever bytes are left in it do not count; only
        // the slots below trainCount are compared.
        if (TrainDB[i].state < 0)
            s += "free;";
        else
            s.append(reinterpret_cast<const char*>(&TrainDB[i]), sizeof(TrainRecord));
    }
    return s;
}

SaveOffsets saveOffsets(const std::string& file) {
    SaveOffsets o;
    // The length of the tsA block is stored at header+4. With the fixed starts 2, 146 and 626, a
    // length of 1200 would put the tsB header at 1826, its 4096-byte slot index at 1842 and tsB at
    // 5938.
    o.tsBHeader = o.tsA + static_cast<std::size_t>(getI32(file, o.header + 4));
    o.tsBIndex = o.tsBHeader + 16;
    o.tsB = o.tsBIndex + 4096;
    o.gDHeader = o.tsB + static_cast<std::size_t>(getI32(file, o.tsBHeader + 4));
    // Each of the gD and gC blocks has a 16-byte header, and its length at header+4 gives where
    // the next block begins.
    o.gCHeader = o.gDHeader + 16 + static_cast<std::size_t>(getI32(file, o.gDHeader + 4));
    o.end = o.gCHeader + 16 + static_cast<std::size_t>(getI32(file, o.gCHeader + 4));
    return o;
}
