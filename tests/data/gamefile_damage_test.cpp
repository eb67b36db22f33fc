// One table of damaged game files and operation logs: each is refused with
// its code and leaves every table as it was.
#include "data/block_io.h"
#include "data/data_worker.h"
#include "data/game_file.h"
#include "data/operation_log_file.h"
#include "tables/settings_record.h"
#include "data/start_data.h"
#include "game_file_fixture.h"
#include "start_data_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The layers chosen by the tag are applied to the plain bytes, so the block is enciphered the way
// the loader expects for that section; the tag must match the section it is put into.
std::string encipherFor(i32 tag, const std::string& plain) {
    BlockLayers layers{};
    blockLayers(tag, &layers);
    const Buffer b =
        encipherBlock(layers, reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
    return std::string(reinterpret_cast<const char*>(b.data()), static_cast<std::size_t>(b.size));
}

// Gives n records of running trains numbered 0 to n-1, laid out as the plain content of a record
// block.
std::string records(int n) {
    std::vector<TrainRecord> r;
    for (int i = 0; i < n; ++i) r.push_back(makeTrain(stateRunning, i));
    return recordBytes(r);
}

// A save file rebuilt with one block's plain content replaced.
std::string withTsA(const std::string& file, const std::string& plain) {
    const SaveOffsets o = saveOffsets(file);
    const std::string c = encipherFor(tagSaveFile, plain);
    // Everything from the tsA ciphertext up to the tsB header is swapped for the new ciphertext.
    // The file's head and every block after tsA are kept as they were.
    std::string out = file.substr(0, o.tsA) + c + file.substr(o.tsBHeader);
    // The header's length field has to match the new ciphertext. Without it, the loader would read
    // tsB from the old position, and the case would test a misplaced block instead of the content
    // meant.
    putI32(out, o.header + 4, static_cast<std::int32_t>(c.size()));
    return out;
}

// Records of running trains, one of them edited.
std::string recordsWith(int n, int index, const std::function<void(TrainRecord&)>& edit) {
    std::vector<TrainRecord> r;
    for (int i = 0; i < n; ++i) r.push_back(makeTrain(stateRunning, i));
    // Only the edited record differs, so a refusal can come from nothing but the field that was
    // changed.
    edit(r[index]);
    return recordBytes(r);
}

std::string withSection(const std::string& file, std::size_t headerAt, std::size_t blockAt, std::size_t blockEnd,
                        i32 tag, const std::string& plain) {
    const std::string c = encipherFor(tag, plain);
    // The bytes from blockAt up to blockEnd are replaced, and the header at headerAt is kept. Its
    // length at headerAt+4 is then rewritten so the blocks that follow still line up.
    std::string out = file.substr(0, blockAt) + c + file.substr(blockEnd);
    putI32(out, headerAt + 4, static_cast<std::int32_t>(c.size()));
    return out;
}

struct Damage {
    const char* name;
    // This is the return code the loader must give for this damage: -1 when the file cannot be
    // opened or identified, and -2 to -6 for the refusals that come later.
    int expected;
    std::function<std::string(const std::string&)> damage;
    bool fifo = false;  // a FIFO in the file's place instead
};

// A FIFO in the place of a file: refused at once, as a file that cannot be
// opened, never waited on.
const Damage notARegularFile{"not a regular file (FIFO)", -1, nullptr, true};

// A FIFO case puts a named pipe where the file should be. Every other case writes the damaged copy
// of the good file.
void place(const TempDir& dir, const std::string& name, const Damage& c, const std::string& good) {
    if (c.fifo) dir.makeFifo(name);
    else dir.write(name, c.damage(good));
}

class DamagedGameFileTest : public GameFileTest {
protected:
    // A real save for slot 02 and an operation log for 03 are written first. The tables are then
    // changed, so any load that writes before it refuses would show up in fullState.
    void SetUp() override {
        GameFileTest::SetUp();
        ASSERT_EQ(saveGameFile("02", "", false), 0);
        good = dir->read("SaveData/Re2022UsersU02.bin");
        // A tsB start above zero shows that the length fields of the good save could be followed.
        // Without it, every offset used by the cases below would be meaningless.
        ASSERT_GT(saveOffsets(good).tsB, 0u);
        // With the operation log count at two, the good log holds a small number of entries that
        // the cases can change.
        gD.opLogCount = 2;
        gL.XopCnt = 2;
        ASSERT_EQ(saveOperationLog("03", ""), 0);
        goodLog = dir->read("SaveData/Re2022UserLU03.bin");
        // A game in the tables that a load must not touch.
        TrainDB[7] = makeTrain(stateRunning, 7777);
        gD.gameClock = 999;
        gC.speedSetting = 8;
        gL.rinjiOpt = 3;
        replayLog[5] = {5, 6, 7};
    }
    // The save comparison is extended with gL, replayLog, tsBSlotIndex, the size of the pending
    // tsB and the deferred block state. A refused load of either file kind must leave all of these
    // unchanged too.
    std::string fullState() const {
        std::string s = snapshot();
        s.append(reinterpret_cast<const char*>(&gL), sizeof gL);
        s.append(reinterpret_cast<const char*>(replayLog), sizeof replayLog);
        s.append(reinterpret_cast<const char*>(tsBSlotIndex), sizeof tsBSlotIndex);
        s += std::to_string(pendingTsB.size) + "/" + std::to_string(deferredBlockState.load());
        return s;
    }
    std::string good, goodLog;
};

TEST_F(DamagedGameFileTest, EachDamagedSaveIsRefusedAndChangesNothing) {
    // The offsets are worked out once from the good file. Each case damages a fresh copy of that
    // file, so these positions stay valid in every lambda.
    const SaveOffsets o = saveOffsets(good);
    // This copies gD as SetUp left it, with clock 999, so it is the plain content of a gD block
    // whose length exactly matches the record.
    const std::string gdPlain(reinterpret_cast<const char*>(&gD), sizeof gD);
    // The first two bytes hold the magic, the header's tag is at 2 and its length at 6. Damage
    // there gives -1 for the magic and -2 for everything after it.
    const std::vector<Damage> cases = {
        {"empty", -1, [](const std::string&) { return std::string(); }},
        {"one byte", -1, [](const std::string&) { return std::string("T"); }},
        {"bad magic", -1, [](std::string f) { f[1] = 'X'; return f; }},
        {"truncated header", -2, [](const std::string& f) { return f.substr(0, 100); }},
        {"wrong header tag", -2, [](std::string f) { putI32(f, 2, tagStartPreset); return f; }},
        {"header length 0", -2, [](std::string f) { putI32(f, 6, 0); return f; }},
        {"header length negative", -2, [](std::string f) { putI32(f, 6, -16); return f; }},
        {"header length over limit", -2, [](std::string f) { putI32(f, 6, recordBlockLimit + 1); return f; }},
        {"tsA slot index 1023", -2, [&](std::string f) { putI32(f, o.tsAIndex, 1023); return f; }},
        {"tsA slot index -1", -2, [&](std::string f) { putI32(f, o.tsAIndex + 8, -1); return f; }},
        {"tsA truncated", -2, [&](const std::string& f) { return f.substr(0, o.tsA + 40); }},
        {"tsA damaged", -2, [&](std::string f) { f[o.tsBHeader - 1] ^= 0x55; return f; }},
        {"tsA not whole records", -2, [&](const std::string& f) { return withTsA(f, records(2) + "xyz"); }},
        {"tsA over 120 records", -2, [&](const std::string& f) { return withTsA(f, records(121)); }},
        // Records whose fields would send the step or a display outside a table.
        {"tsA record state 4", -2,
         [&](const std::string& f) { return withTsA(f, recordsWith(3, 1, [](TrainRecord& t) { t.state = 4; })); }},
        {"tsA record trViaP 99", -2,
         [&](const std::string& f) { return withTsA(f, recordsWith(3, 0, [](TrainRecord& t) { t.trViaP = 99; })); }},
        {"tsA record trViaP -1", -2,
         [&](const std::string& f) { return withTsA(f, recordsWith(3, 2, [](TrainRecord& t) { t.trViaP = -1; })); }},
        {"tsA record location 30", -2,
         [&](const std::string& f) { return withTsA(f, recordsWith(3, 1, [](TrainRecord& t) { t.location = 30; })); }},
        {"tsA record destination 257", -2,
         [&](const std::string& f) { return withTsA(f, recordsWith(3, 1, [](TrainRecord& t) { t.destination = 257; })); }},
        {"tsA record plannedTrack -2", -2,
         [&](const std::string& f) { return withTsA(f, recordsWith(3, 1, [](TrainRecord& t) { t.plannedTrack = -2; })); }},
        {"tsA record itinerary entry 40", -2,
         [&](const std::string& f) {
             // Setting the first itinerary entry to 3 makes the second one count, and the 40
             // placed there is the value that must be refused.
             return withTsA(f, recordsWith(3, 1, [](TrainRecord& t) {
                 t.viaTrackArea[0] = 3;
                 t.viaTrackArea[1] = 40;
             }));
         }},
        {"tsA record pathPos 128", -2,
         [&](const std::string& f) { return withTsA(f, recordsWith(3, 1, [](TrainRecord& t) { t.pathPos = 128; })); }},
        {"tsA record path cell 1200", -2,
         [&](const std::string& f) { return withTsA(f, recordsWith(3, 1, [](TrainRecord& t) { t.path[127] = 1200; })); }},
        {"tsA record carCount 17", -2,
         [&](const std::string& f) { return withTsA(f, recordsWith(3, 1, [](TrainRecord& t) { t.carCount = 17; })); }},
        {"tsA record linkedTrain 1023", -2,
         [&](const std::string& f) {
             return withTsA(f, recordsWith(3, 1, [](TrainRecord& t) { t.linkedTrain() = 1023; }));
         }},
        {"tsB record trViaP 23", -2,
         [&](const std::string& f) {
             // Only the tsB records are replaced, from tsB up to the gD header. The tsB header and
             // its 4096-byte slot index are kept.
             return withSection(f, o.tsBHeader, o.tsB, o.gDHeader, tagTsB,
                                recordsWith(2, 1, [](TrainRecord& t) { t.trViaP = 23; }));
         }},
        // A slot index moved to another slot: the lists of gD name slot 0,
        // which then holds no train.
        {"tsA slot index moved", -2, [&](std::string f) { putI32(f, o.tsAIndex, 39); return f; }},
        {"gD panel names a free slot", -2,
         [&](const std::string& f) {
             // This is a copy of the live gD with one platform panel's front set to slot 900,
             // which no train of the saved table occupies.
             GlobalData* g = new GlobalData(gD);
             g->platformPanels[3].front = 900;
             const std::string p(reinterpret_cast<const char*>(g), sizeof *g);
             delete g;
             // The gD ciphertext runs from 16 bytes past its header up to the gC header.
             return withSection(f, o.gDHeader, o.gDHeader + 16, o.gCHeader, tagGameGD, p);
         }},
        {"tsB wrong tag", -2, [&](std::string f) { putI32(f, o.tsBHeader, 42); return f; }},
        {"tsB length over limit", -2, [&](std::string f) { putI32(f, o.tsBHeader + 4, recordBlockLimit + 16); return f; }},
        {"tsB slot index 5000", -2, [&](std::string f) { putI32(f, o.tsBIndex, 5000); return f; }},
        {"tsB truncated", -2, [&](const std::string& f) { return f.substr(0, o.tsB + 10); }},
        {"tsB not whole records", -2,
         [&](const std::string& f) { return withSection(f, o.tsBHeader, o.tsB, o.gDHeader, tagTsB, "abc"); }},
        {"gD wrong tag", -2, [&](std::string f) { putI32(f, o.gDHeader, 83); return f; }},
        {"gD length over limit", -2, [&](std::string f) { putI32(f, o.gDHeader + 4, smallBlockLimit + 1); return f; }},
        {"gD truncated", -2, [&](const std::string& f) { return f.substr(0, o.gDHeader + 5000); }},
        {"gD longer than its record", -2,
         [&](const std::string& f) { return withSection(f, o.gDHeader, o.gDHeader + 16, o.gCHeader, tagGameGD, gdPlain + "x"); }},
        {"gD shorter than its record", -2,
         [&](const std::string& f) {
             // A 1000-byte prefix has to be refused as too short for the record, even though it
             // decodes cleanly.
             return withSection(f, o.gDHeader, o.gDHeader + 16, o.gCHeader, tagGameGD, gdPlain.substr(0, 1000));
         }},
        {"gD count out of range", -2,
         [&](const std::string& f) {
             GlobalData* g = new GlobalData(gD);
             // A count of 5000 goes past the 1024 slots that the tsB index can name.
             g->trainCount = 5000;
             const std::string p(reinterpret_cast<const char*>(g), sizeof *g);
             delete g;
             return withSection(f, o.gDHeader, o.gDHeader + 16, o.gCHeader, tagGameGD, p);
         }},
        {"gC missing", -2, [&](const std::string& f) { return f.substr(0, o.gCHeader); }},
        {"gC wrong tag", -2, [&](std::string f) { putI32(f, o.gCHeader, 45); return f; }},
        {"gC longer than its record", -2,
         [&](const std::string& f) {
             // 209 zero bytes is one byte over the gC record, so the block decodes but cannot fit.
             return withSection(f, o.gCHeader, o.gCHeader + 16, o.end, tagGC, std::string(209, '\0'));
         }},
        {"gC damaged", -2, [&](std::string f) { f[o.end - 1] ^= 0x55; return f; }},
        notARegularFile,
    };
    // Every case is written under slot 04. The complete state is taken before and after the load
    // and compared byte for byte, so a refusal must happen before any table is written.
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        place(*dir, "SaveData/Re2022UsersU04.bin", c, good);
        const std::string before = fullState();
        EXPECT_EQ(loadGameFile("04"), c.expected);
        EXPECT_TRUE(fullState() == before);
    }
    // Slot 05 was never written, so it tests the missing file, which gives the same -1 as a file
    // that cannot be opened.
    EXPECT_EQ(loadGameFile("05"), -1);  // missing
    // The start preset "U3" is looked for in the user folder. A FIFO there must be refused just as
    // one in SaveData is.
    dir->makeFifo("user/Re2022UserU3.bin");  // a start preset that is not a file
    const std::string beforePreset = fullState();
    EXPECT_EQ(loadGameFile("U3"), -1);
    EXPECT_TRUE(fullState() == beforePreset);
    // The log names the block, the slot and the field.
    dir->write("SaveData/Re2022UsersU04.bin", withTsA(good, recordsWith(3, 0, [](TrainRecord& t) { t.trViaP = 99; })));
    EXPECT_EQ(loadGameFile("04"), -2);
    const std::string log = dir->read("Re2022Userx.log");
    // The first tsA index entry of the good file is the slot that record 0 stands for, so it is
    // the number the log must show.
    const std::size_t slot = static_cast<std::size_t>(getI32(good, o.tsAIndex));
    EXPECT_NE(log.find(cp932(reinterpret_cast<const char8_t*>(
                  (utf8(u8"セーブ(U)データ tsAのスロット") + std::to_string(slot) + utf8(u8"のtrViaPが範囲外です。")).c_str()))),
              std::string::npos);
}

TEST_F(DamagedGameFileTest, SlotIndexEntriesBeyondTheRecordsAreNotRead) {
    std::string f = good;
    const SaveOffsets o = saveOffsets(f);
    // Entry 119 is the last one of the 120-entry tsA index, and 1023 is the last one of the
    // 1024-entry tsB index. The good save holds fewer records than either, so values far out of
    // range there still load with 0, because only entries that have records are read.
    putI32(f, o.tsAIndex + 4 * 119, -99);
    putI32(f, o.tsBIndex + 4 * 1023, 99999);
    dir->write("SaveData/Re2022UsersU04.bin", f);
    EXPECT_EQ(loadGameFile("04"), 0);
}

TEST_F(DamagedGameFileTest, EachDamagedOperationLogIsRefusedAndChangesNothing) {
    // The op log uses the same layout as the save. The gL ciphertext starts at 146 and is 48 bytes
    // in the good log, so the entries' header is at 194 and its block at 210, running 24592 bytes
    // to the end.
    const std::size_t opHeader = 2 + 144 + 48;
    const std::size_t opBlock = opHeader + 16;
    const std::size_t end = opBlock + 24592;
    const std::string gLPlain(reinterpret_cast<const char*>(&gL), sizeof gL);
    // This swaps the gL ciphertext between 146 and the entries' header, then rewrites the header's
    // length at 6.
    auto withGL = [&](const std::string& f, const std::string& plain) {
        const std::string c = encipherFor(tagOpLogFile, plain);
        std::string out = f.substr(0, 146) + c + f.substr(opHeader);
        putI32(out, 6, static_cast<std::int32_t>(c.size()));
        return out;
    };
    // Every slot is filled with the valid entry {600, 1, 210} and, unless index is -1, one entry
    // is replaced. Only opLogBytes of the vector are enciphered, so the entries block keeps its
    // good length.
    auto withEntries = [&](const std::string& f, int xopCnt, int index, OperationLogEntry e) {
        OperationLogHeader h = gL;
        h.XopCnt = static_cast<i16>(xopCnt);
        std::vector<OperationLogEntry> entries(opLogSlots, OperationLogEntry{600, 1, 210});
        if (index >= 0) entries[index] = e;
        std::string out = withGL(f, std::string(reinterpret_cast<const char*>(&h), sizeof h));
        return withSection(out, opHeader, opBlock, end, tagOpLog,
                           std::string(reinterpret_cast<const char*>(entries.data()), opLogBytes));
    };
    // This starts from gL and sets each checked field to a value that still loads: sdataFlg 12,
    // chienTime 900, runFlg 4, rinjiOpt 3 and a closed platform 11. Each edit then moves just one
    // of them out of range.
    auto withHeader = [&](const std::string& f, const std::function<void(OperationLogHeader&)>& edit) {
        OperationLogHeader h = gL;
        h.XopCnt = 2;
        h.sdataFlg = 12;
        h.chienTime = 900;
        h.runFlg = 4;
        h.rinjiOpt = 3;
        h.platformClosed[11] = 1;
        edit(h);
        return withGL(f, std::string(reinterpret_cast<const char*>(&h), sizeof h));
    };
    // The header's extreme good values load.
    dir->write("SaveData/Re2022UserLU04.bin", withHeader(goodLog, [](OperationLogHeader&) {}));
    // This run confirms the values set in withHeader load, so the -3 cases below fail only because
    // of the single field each one changes.
    EXPECT_EQ(loadOperationLog("04"), 0);
    const std::vector<Damage> cases = {
        {"empty", -1, [](const std::string&) { return std::string(); }},
        {"bad magic", -1, [](std::string f) { f[0] = 'X'; return f; }},
        {"truncated header", -2, [](const std::string& f) { return f.substr(0, 50); }},
        {"wrong header tag", -2, [](std::string f) { putI32(f, 2, tagSaveFile); return f; }},
        {"gL length 0", -2, [](std::string f) { putI32(f, 6, 0); return f; }},
        {"gL length over limit", -2, [](std::string f) { putI32(f, 6, recordBlockLimit + 1); return f; }},
        {"gL longer than its record", -2, [&](const std::string& f) { return withGL(f, gLPlain + "x"); }},
        {"gL truncated", -2, [](const std::string& f) { return f.substr(0, 160); }},
        {"entries wrong tag", -2, [&](std::string f) { putI32(f, opHeader, 45); return f; }},
        {"entries length over limit", -2, [&](std::string f) { putI32(f, opHeader + 4, smallBlockLimit + 1); return f; }},
        {"entries truncated", -2, [&](const std::string& f) { return f.substr(0, opBlock + 100); }},
        {"entries shorter", -2,
         [&](const std::string& f) { return withSection(f, opHeader, opBlock, end, tagOpLog, std::string(600, '\0')); }},
        {"runFlg 7", -3, [&](const std::string& f) { return withHeader(f, [](OperationLogHeader& h) { h.runFlg = 7; }); }},
        {"runFlg -1", -3, [&](const std::string& f) { return withHeader(f, [](OperationLogHeader& h) { h.runFlg = -1; }); }},
        {"rinjiOpt 300", -3,
         [&](const std::string& f) { return withHeader(f, [](OperationLogHeader& h) { h.rinjiOpt = 300; }); }},
        {"chienTime 30000", -3,
         [&](const std::string& f) { return withHeader(f, [](OperationLogHeader& h) { h.chienTime = 30000; }); }},
        {"platformClosed -4", -3,
         [&](const std::string& f) { return withHeader(f, [](OperationLogHeader& h) { h.platformClosed[5] = -4; }); }},
        {"sdataFlg 17", -3,
         [&](const std::string& f) { return withHeader(f, [](OperationLogHeader& h) { h.sdataFlg = 17; }); }},
        {"sdataFlg 9", -3, [&](const std::string& f) { return withHeader(f, [](OperationLogHeader& h) { h.sdataFlg = 9; }); }},
        {"count 4096", -3, [&](const std::string& f) { return withEntries(f, 4096, -1, {}); }},
        {"count -1", -3, [&](const std::string& f) { return withEntries(f, -1, -1, {}); }},
        {"minute 1801", -4, [&](const std::string& f) { return withEntries(f, 10, 3, {1801, 0, 1}); }},
        {"minute -1", -4, [&](const std::string& f) { return withEntries(f, 10, 9, {-1, 0, 1}); }},
        {"tick 61", -5, [&](const std::string& f) { return withEntries(f, 10, 3, {100, 61, 1}); }},
        {"code 257", -6, [&](const std::string& f) { return withEntries(f, 10, 3, {100, 0, 257}); }},
        {"bad minute and code", -6, [&](const std::string& f) { return withEntries(f, 10, 3, {2000, 0, -2}); }},
        notARegularFile,
    };
    // As with saves, each case goes under slot 04, and the complete state must be the same after
    // the refusal.
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        place(*dir, "SaveData/Re2022UserLU04.bin", c, goodLog);
        const std::string before = fullState();
        EXPECT_EQ(loadOperationLog("04"), c.expected);
        EXPECT_TRUE(fullState() == before);
    }
    EXPECT_EQ(loadOperationLog("05"), -1);
    // The log names the header field.
    dir->write("SaveData/Re2022UserLU04.bin", withHeader(goodLog, [](OperationLogHeader& h) { h.rinjiOpt = 300; }));
    // rinjiOpt 300 is refused with -3, and the log line has to name gL and the field.
    EXPECT_EQ(loadOperationLog("04"), -3);
    EXPECT_NE(dir->read("Re2022Userx.log").find(cp932(u8"操作ログ(U)データ gLのrinjiOptが範囲外です。")),
              std::string::npos);
}

}  // namespace
