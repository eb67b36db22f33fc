/*
 * Tests loadStartData on Re2022b-u.bin, which holds three enciphered sections: tdA, tdB and gD. On
 * success, the tdA records go into TrainDB from slot 0 and set trainCount, gD replaces the global
 * data, and tdB is kept still enciphered in pendingTdB. Every damaged file gives a return code and
 * a logged message and changes nothing. MergeTest then runs the data worker, whose finish step
 * deciphers the pending tdB, appends it after tdA, and frees or refuses records by the rules the
 * cases show.
 */
#include "data/block_io.h"
#include "data/container.h"
#include "data/data_worker.h"
#include "data/deferred_block.h"
#include "data/game_file.h"
#include "data/key_file.h"
#include "tables/names.h"
#include "tables/settings_record.h"
#include "data/start_data.h"
#include "tables/table_locks.h"
#include "tables/global_data.h"
#include "sim/train_table.h"
#include "start_data_fixture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t recordSize = sizeof(TrainRecord);

void putI32(std::string& s, std::size_t at, std::int32_t v) { std::memcpy(&s[at], &v, 4); }

// Builds n records with state 0 and consecutive train numbers starting at firstNo. It is used for
// both the tdA and the tdB blocks.
std::string tdARecords(int n, int firstNo = 100) {
    std::vector<TrainRecord> r;
    for (int i = 0; i < n; ++i) r.push_back(makeTrain(0, firstNo + i));
    return recordBytes(r);
}

class StartDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys = makeTestKeys(1);
        std::strcpy(filePrefix, "Re2022User");
        // The fixture keeps its own copy of the keys because the files are built with it, while
        // the loader reads the global keyTexts. The two must match for a load to succeed.
        keyTexts = keys;
        CreateMutexA(mutexTrainDB);
        gC.logLevel = 2;
        gC.runFlg = 3;
        gd = makeGlobalData();
        gd->trainCount = 77;  // the loader replaces it with the tdA count
        gd->gameClock = 321;
        // This clears any pending block left by an earlier test, so checks on pendingTdB.size see
        // only this test.
        pendingTdB = Buffer();
    }
    void TearDown() override {
        pendingTdB = Buffer();
        gC.logLevel = 0;
    }
    std::string goodFile() const {
        return makeStartDataFile(tdARecords(3), tdARecords(2, 200), globalDataBytes(*gd), keys);
    }
    // Marks the tables so that any change shows.
    void markTables() {
        // Slot 1023 and the 0x11 fill of gD are values no load writes, so any placement or partial
        // write shows up.
        resetTrainTable();
        TrainDB[0].state = 42;
        TrainDB[1023].trainNo = 4242;
        std::memset(&gD, 0x11, sizeof gD);
    }
    KeyTexts keys;
    std::unique_ptr<GlobalData> gd;
};

TEST_F(StartDataTest, GoodFileIsPlaced) {
    TempDir dir;
    dir.write("Re2022b-u.bin", goodFile());
    markTables();
    ASSERT_EQ(loadStartData("caption"), 0);
    EXPECT_EQ(gD.trainCount, 3);
    // 321 and the 10 cells come from the gD section in the file, which replaces the marked 0x11
    // bytes.
    EXPECT_EQ(gD.gameClock, 321);
    EXPECT_EQ(gD.zahyo.cellCount, 10);
    EXPECT_EQ(TrainDB[0].state, 0);
    EXPECT_EQ(TrainDB[2].trainNo, 102);
    EXPECT_EQ(TrainDB[3].trainNo, 0);
    EXPECT_EQ(TrainDB[1023].trainNo, 4242);  // the template is not touched
    // tdB is not placed yet; it is kept still enciphered, so its size is the cipher size of two
    // records.
    EXPECT_EQ(pendingTdB.size, cipherSize(2 * recordSize));
    const std::string log = dir.read("Re2022Userx.log");
    EXPECT_NE(log.find(cp932(u8"初期設定ファイル(tdA)の入力が正常終了しました : 3")), std::string::npos);
    EXPECT_NE(log.find(cp932(u8"初期設定ファイル(tdB)を入力しました : 2304")), std::string::npos);
    EXPECT_NE(log.find(cp932(u8"初期設定ファイル(gD)の入力が正常終了しました : 181328")), std::string::npos);
}

TEST_F(StartDataTest, EmptyRecordBlocks) {
    TempDir dir;
    dir.write("Re2022b-u.bin", makeStartDataFile("", "", globalDataBytes(*gd), keys));
    markTables();
    ASSERT_EQ(loadStartData("caption"), 0);
    EXPECT_EQ(gD.trainCount, 0);
    // Even an empty tdB enciphers to 16 bytes, so a pending block still exists when the file had
    // no tdB records.
    EXPECT_EQ(pendingTdB.size, 16);
}

// Each damaged file gives its code and message and changes nothing.
TEST_F(StartDataTest, DamagedFiles) {
    const std::string good = goodFile();
    const StartDataOffsets at = startDataOffsets(good);
    const std::string tdALen = std::to_string(cipherSize(3 * recordSize));
    const std::string tdBLen = std::to_string(cipherSize(2 * recordSize));
    const std::string gdLen = std::to_string(cipherSize(sizeof(GlobalData)));
    // Overwrites a 32-bit field of the good file, either a section tag or a length, at a given
    // offset.
    auto withI32 = [&](std::size_t offset, std::int32_t v) {
        std::string s = good;
        putI32(s, offset, v);
        return s;
    };
    auto withGD = [&](const std::function<void(GlobalData&)>& edit) {
        auto g = makeGlobalData();
        edit(*g);
        return makeStartDataFile(tdARecords(3), tdARecords(2, 200), globalDataBytes(*g), keys);
    };
    std::string lastBlockDamaged = good;
    // Damage in gD's final cipher block is reported with the same cannot-decipher message as a
    // wrong key, for section 3.
    lastBlockDamaged[at.end - 1] ^= 0x40;
    std::string wrongKeys;
    {
        const KeyTexts other = makeTestKeys(2);
        wrongKeys = makeStartDataFile(tdARecords(3), tdARecords(2, 200), globalDataBytes(*gd), other);
    }
    // The first cipher block of tdA or tdB damaged: record 0 of the block is garbled.
    std::string tdAHeadDamaged = good, tdBHeadDamaged = good, tdBLastDamaged = good;
    // The flip lands in the first cipher block after the 16-byte section header. The case expects
    // the invalid-file message rather than the key message, so the block deciphers and the garbled
    // record 0 fails its content check.
    tdAHeadDamaged[at.tdA + 16 + 3] ^= 0x01;
    tdBHeadDamaged[at.tdB + 16 + 3] ^= 0x01;
    tdBLastDamaged[at.gD - 1] ^= 0x40;
    KeyTexts otherGDKey = keys;
    // Only the first character of the gD key changes, so tdA and tdB still decipher and only
    // section 3 fails.
    otherGDKey.startGDAes[0] = otherGDKey.startGDAes[0] == 'A' ? 'B' : 'A';
    auto withRecord = [&](bool inTdB, int index, const std::function<void(TrainRecord&)>& edit) {
        std::vector<TrainRecord> a, b;
        for (int i = 0; i < 3; ++i) a.push_back(makeTrain(0, 100 + i));
        for (int i = 0; i < 2; ++i) b.push_back(makeTrain(0, 200 + i));
        // Slot numbers in the messages continue from tdA: with three tdA records, tdB index 0 is
        // slot 3 and index 1 is slot 4.
        edit(inTdB ? b[index] : a[index]);
        return makeStartDataFile(recordBytes(a), recordBytes(b), globalDataBytes(*gd), keys);
    };
    // The messages number the sections 1 for tdA, 2 for tdB and 3 for gD. The parentheses show the
    // tag that was read, and the number after them is the section length.
    const std::string bad1 = utf8(u8"必須ファイル：Re2022b.binが不正です　1-");
    const std::string key1 = utf8(u8"必須ファイル：Re2022b.binをキーファイルのキーで復号できません　1-");
    const std::string key2 = utf8(u8"必須ファイル：Re2022b.binをキーファイルのキーで復号できません　2-");
    const std::string key3 = utf8(u8"必須ファイル：Re2022b.binをキーファイルのキーで復号できません　3-");
    const std::string bad2 = utf8(u8"必須ファイル：Re2022b.binが不正です　2-");
    const std::string bad3 = utf8(u8"必須ファイル：Re2022b.binが不正です　3-");
    const struct Case {
        const char* what;
        bool present;
        std::string bytes;
        int result;
        std::string message;  // UTF-8
        bool fifo = false;    // a FIFO in the file's place
    } cases[] = {
        {"missing", false, "", -1, utf8(u8"必須ファイル：Re2022b.binがオープンできません。")},
        {"not a regular file (FIFO)", true, "", -1, utf8(u8"必須ファイル：Re2022b.binがオープンできません。"), true},
        {"empty", true, "", -1, utf8(u8"必須ファイル：Re2022b.binが不正です(ID)。0")},
        {"one byte", true, "T", -1, utf8(u8"必須ファイル：Re2022b.binが不正です(ID)。1")},
        {"wrong magic", true, "XD" + good.substr(2), -1, utf8(u8"必須ファイル：Re2022b.binが不正です(ID)。2")},
        {"tdA wrong tag", true, withI32(at.tdA, 82), -2, bad1 + utf8(u8"(82)。") + tdALen},
        {"tdB wrong tag", true, withI32(at.tdB, 81), -2, bad2 + utf8(u8"(81)。") + tdBLen},
        {"gD wrong tag", true, withI32(at.gD, 45), -2, bad3 + utf8(u8"(45)。") + gdLen},
        {"tdA length 0", true, withI32(at.tdA + 4, 0), -2, bad1 + utf8(u8"(81)。0")},
        {"tdA length -1", true, withI32(at.tdA + 4, -1), -2, bad1 + utf8(u8"(81)。-1")},
        {"tdA length limit + 1", true, withI32(at.tdA + 4, 1024001), -2, bad1 + utf8(u8"(81)。1024001")},
        {"tdB length limit + 1", true, withI32(at.tdB + 4, 1024001), -2, bad2 + utf8(u8"(82)。1024001")},
        {"gD length limit + 1", true, withI32(at.gD + 4, 256001), -2, bad3 + utf8(u8"(83)。256001")},
        {"gD length 0", true, withI32(at.gD + 4, 0), -2, bad3 + utf8(u8"(83)。0")},
        {"tdA truncated", true, good.substr(0, at.tdA + 100), -2, bad1 + utf8(u8"(81)。") + tdALen},
        {"tdB header cut", true, good.substr(0, at.tdB + 5), -2, bad2 + utf8(u8"(0)。0")},
        {"gD truncated", true, good.substr(0, at.end - 1), -2, bad3 + utf8(u8"(83)。") + gdLen},
        {"wrong key", true, wrongKeys, -2, key1 + utf8(u8"(81)。") + tdALen},
        {"other gD key", true, makeStartDataFile(tdARecords(3), tdARecords(2, 200), globalDataBytes(*gd), otherGDKey),
         -2, key3 + utf8(u8"(83)。") + gdLen},
        {"damaged last cipher block", true, lastBlockDamaged, -2, key3 + utf8(u8"(83)。") + gdLen},
        {"tdB damaged last cipher block", true, tdBLastDamaged, -2, key2 + utf8(u8"(82)。") + tdBLen},
        {"tdA first cipher block damaged", true, tdAHeadDamaged, -2, bad1 + utf8(u8"(81)。") + tdALen},
        {"tdB first cipher block damaged", true, tdBHeadDamaged, -2, bad2 + utf8(u8"(82)。") + tdBLen},
        {"tdA record state 4", true, withRecord(false, 1, [](TrainRecord& t) { t.state = 4; }), -2,
         utf8(u8"初期設定ファイル(tdA)のスロット1のstateが範囲外です。")},
        {"tdB record state 300", true, withRecord(true, 1, [](TrainRecord& t) { t.state = 300; }), -2,
         utf8(u8"初期設定ファイル(tdB)のスロット4のstateが範囲外です。")},
        {"tdB record trViaP", true, withRecord(true, 0, [](TrainRecord& t) { t.trViaP = 23; }), -2,
         utf8(u8"初期設定ファイル(tdB)のスロット3のtrViaPが範囲外です。")},
        {"tdA record path cell", true, withRecord(false, 2, [](TrainRecord& t) { t.path[5] = 1200; }), -2,
         utf8(u8"初期設定ファイル(tdA)のスロット2のpathが範囲外です。")},
        {"gD one byte short", true,
         makeStartDataFile(tdARecords(3), tdARecords(2, 200), globalDataBytes(*gd).substr(1), keys), -2,
         bad3 + utf8(u8"(83)。") + std::to_string(cipherSize(sizeof(GlobalData) - 1))},
        {"tdA not whole records", true,
         makeStartDataFile(tdARecords(3).substr(1), tdARecords(2, 200), globalDataBytes(*gd), keys), -2,
         bad1 + utf8(u8"(81)。") + std::to_string(cipherSize(3 * recordSize - 1))},
        {"tdA 1024 records", true, makeStartDataFile(tdARecords(1024), "", globalDataBytes(*gd), keys), -2,
         bad1 + utf8(u8"(81)。") + std::to_string(cipherSize(1024 * recordSize))},
        {"tdA and tdB above 1023", true,
         makeStartDataFile(tdARecords(895), tdARecords(129), globalDataBytes(*gd), keys), -2,
         bad2 + utf8(u8"(82)。") + std::to_string(cipherSize(129 * recordSize))},
        {"cellCount", true, withGD([](GlobalData& g) { g.zahyo.cellCount = 1201; }), -2, bad3},
        {"routeCount", true, withGD([](GlobalData& g) { g.routes.routeCount = 161; }), -2, bad3},
        {"interlockCount", true, withGD([](GlobalData& g) { g.interlocks.interlockCount = 37; }), -2, bad3},
        {"standingCount", true, withGD([](GlobalData& g) { g.standingCount = 101; }), -2, bad3},
        {"opLogCount", true, withGD([](GlobalData& g) { g.opLogCount = 4096; }), -2, bad3},
        {"negative count", true, withGD([](GlobalData& g) { g.routes.routeCount = -1; }), -2, bad3},
        {"route cells not ended", true,
         withGD([](GlobalData& g) {
             // Every cell is nonzero, so the route has no end marker anywhere in its row.
             for (i16& c : g.routes.routeCells[0]) c = 1;
         }),
         -2, bad3},
        {"route cell past cellCount", true, withGD([](GlobalData& g) { g.routes.routeCells[0][2] = 10; }), -2, bad3},
        {"occupancy train", true, withGD([](GlobalData& g) { g.zaisen[3].pairs[1].train = 1023; }), -2, bad3},
        {"candidate track", true, withGD([](GlobalData& g) { g.candidateTracks[1][0] = 30; }), -2, bad3},
        {"service name count", true, withGD([](GlobalData& g) { g.serviceNameCount = 257; }), -2, bad3},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.fifo) dir.makeFifo("Re2022b-u.bin");
        else if (c.present) dir.write("Re2022b-u.bin", c.bytes);
        markTables();
        // Snapshots of the train table and gD taken before the load prove that a refused file
        // places nothing, not even the sections that came before the fault.
        std::vector<unsigned char> trainsBefore(recordSize * trainTableSlots);
        std::memcpy(trainsBefore.data(), TrainDB, trainsBefore.size());
        std::vector<unsigned char> gdBefore(sizeof gD);
        std::memcpy(gdBefore.data(), &gD, sizeof gD);

        EXPECT_EQ(loadStartData("caption"), c.result) << c.what;
        EXPECT_EQ(std::memcmp(trainsBefore.data(), TrainDB, trainsBefore.size()), 0) << c.what;
        EXPECT_EQ(std::memcmp(gdBefore.data(), &gD, sizeof gD), 0) << c.what;
        EXPECT_EQ(pendingTdB.size, 0) << c.what;
        const std::string log = dir.read("Re2022Userx.log");
        // The log holds CP932 text, so the expected UTF-8 message is converted before the search.
        EXPECT_NE(log.find(cp932(reinterpret_cast<const char8_t*>(c.message.c_str()))), std::string::npos) << c.what;
    }
}

TEST_F(StartDataTest, AGoodWholeFileAfterDamageStillLoads) {
    // The first good load after a refused one places everything.
    TempDir dir;
    dir.write("Re2022b-u.bin", "XD");
    // The refused load must leave nothing behind that blocks the good file loaded next.
    EXPECT_EQ(loadStartData("caption"), -1);
    dir.write("Re2022b-u.bin", goodFile());
    EXPECT_EQ(loadStartData("caption"), 0);
    EXPECT_EQ(gD.trainCount, 3);
}

// The merge of tdB as the game takes it: the worker, started at its minute,
// decodes the pending block and the loop's next poll merges it.
class MergeTest : public StartDataTest {
protected:
    void SetUp() override {
        StartDataTest::SetUp();
        // Deferred data is cleared on both sides of each test, and the worker is stopped in
        // TearDown, so no pending block or worker state carries over into the next test.
        resetDeferredData();
        setDataWorkerInline(true);
    }
    void TearDown() override {
        stopDataWorker();
        setDataWorkerInline(false);
        resetDeferredData();
        StartDataTest::TearDown();
    }
    // Loads a start data file with the given records.
    void load(const std::vector<TrainRecord>& tdA, const std::vector<TrainRecord>& tdB) {
        TempDir dir;
        dir.write("Re2022b-u.bin", makeStartDataFile(recordBytes(tdA), recordBytes(tdB), globalDataBytes(*gd), keys));
        resetTrainTable();
        ASSERT_EQ(loadStartData("caption"), 0);
    }
    // Starts the worker on the pending block and polls it once.
    static void mergeAtTheWorkerMinute() {
        // Starts the worker on whatever is pending and then runs its finish step, after which the
        // pending block must be consumed and the done flag set.
        ASSERT_EQ(startDataWorker(), 0);
        finishDataWorker();
        EXPECT_EQ(pendingTdB.size, 0);
        EXPECT_EQ(dataWorkerDone.load(), 1);
    }
};

TEST_F(MergeTest, AppendsAndFreesExtraClasses) {
    std::vector<TrainRecord> tdA = {makeTrain(0, 1), makeTrain(0, 2)};
    tdA[1].extraClass = 9;  // in the tdA part: freed by the merge in every run mode
    std::vector<TrainRecord> tdB = {makeTrain(0, 3), makeTrain(11, 4), makeTrain(0, 5)};
    tdB[1].extraClass = 3;
    // With runFlg 0, each record with a nonzero extraClass ends up with state -1; train 3 has none
    // and keeps state 0.
    tdB[2].extraClass = 10003;
    gC.runFlg = 0;
    load(tdA, tdB);
    TempDir dir;
    mergeAtTheWorkerMinute();
    // 2 tdA records + 3 tdB records = 5, counting freed records as well.
    EXPECT_EQ(gD.trainCount, 5);
    EXPECT_EQ(TrainDB[0].state, 0);
    EXPECT_EQ(TrainDB[1].state, -1);
    EXPECT_EQ(TrainDB[2].trainNo, 3);
    EXPECT_EQ(TrainDB[2].state, 0);
    EXPECT_EQ(TrainDB[3].state, -1);
    EXPECT_EQ(TrainDB[4].state, -1);
    std::string log = dir.read("Re2022Userx.log");
    EXPECT_NE(log.find(cp932(u8"初期設定ファイル(tdB)の入力が正常終了しました : 3")), std::string::npos);
    EXPECT_NE(log.find(cp932(u8"ゲームデータの更新処理(Step6)が進行しました。rc=0")), std::string::npos);
    // A worker of a later game of the pass finds nothing pending.
    mergeAtTheWorkerMinute();
    log = dir.read("Re2022Userx.log");
    EXPECT_NE(log.find(cp932(u8"初期設定ファイル(tdB)の入力がスキップされました : -2")), std::string::npos);
    EXPECT_NE(log.find(cp932(u8"ゲームデータの更新処理(Step6)が進行しました。rc=-1")), std::string::npos);
    EXPECT_EQ(gD.trainCount, 5);
}

TEST_F(MergeTest, BadStateFreesTheAppendedRecords) {
    // The loader refuses such a block; one damaged in memory afterwards is
    // still caught by the merge, which says so at every log level.
    load({makeTrain(0, 1)}, {makeTrain(0, 3), makeTrain(0, 4)});
    const std::string bad = recordBytes({makeTrain(0, 3), makeTrain(300, 4)});
    BlockLayers layers{};
    blockLayers(tagTdB, &layers);
    // A pending block with a bad state is enciphered with tdB's own layers, so it gets past the
    // loader and reaches the merge.
    pendingTdB = encipherBlock(layers, reinterpret_cast<const unsigned char*>(bad.data()), static_cast<int>(bad.size()));
    // Log level 0 shows that the merge logs its refusal even at the lowest level.
    gC.logLevel = 0;
    TempDir dir;
    mergeAtTheWorkerMinute();
    EXPECT_EQ(gD.trainCount, 3);  // stays raised
    EXPECT_EQ(TrainDB[0].state, 0);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(TrainDB[i].state, -1);
        // Both appended slots are freed with state -1 and nextTime 14400, although trainCount
        // already counts them.
        EXPECT_EQ(TrainDB[i].nextTime, 14400);
    }
    EXPECT_NE(dir.read("Re2022Userx.log").find(cp932(u8"初期設定ファイル(tdB)に異常を検出しました : 2-2-300")),
              std::string::npos);
}

// A block the merge refuses leaves the table and trainCount as they were,
// and the refusal is logged at every log level.
TEST_F(MergeTest, ARefusedBlockIsNotPlaced) {
    const struct {
        const char* what;
        std::function<void()> spoil;
        const char8_t* refusal;
    } cases[] = {
        {"no longer fits: slots were allocated during play",
         [] {
             // With 1022 slots in use and slot 1022 taken, the two tdB records no longer fit.
             gD.trainCount = 1022;
             TrainDB[1022].trainNo = 999;
         },
         u8"初期設定ファイル(tdB)に異常を検出しました : 2-1022--1"},
        {"damaged in memory", [] { pendingTdB.data()[pendingTdB.size - 1] ^= 0x20; },
         u8"初期設定ファイル(tdB)に異常を検出しました : 0--1--2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load({makeTrain(0, 1)}, {makeTrain(0, 2), makeTrain(0, 3)});
        c.spoil();
        const i16 count = gD.trainCount;
        std::vector<unsigned char> trainsBefore(recordSize * trainTableSlots);
        std::memcpy(trainsBefore.data(), TrainDB, trainsBefore.size());
        gC.logLevel = 0;
        TempDir dir;
        mergeAtTheWorkerMinute();
        EXPECT_EQ(gD.trainCount, count);
        EXPECT_EQ(std::memcmp(trainsBefore.data(), TrainDB, trainsBefore.size()), 0);
        EXPECT_NE(dir.read("Re2022Userx.log").find(cp932(c.refusal)), std::string::npos);
        gC.logLevel = 2;
        // Resets the log level and deferred data so the next case loads into a clean state.
        resetDeferredData();
    }
}

}  // namespace
