/*
 * Tests the operation log file through the shared GameFileTest fixture. saveOperationLog writes
 * the header in gL and the entries in gD.opLog to SaveData/Re2022UserLU<id>.bin and also writes a
 * .bmp beside it. loadOperationLog puts the header back into gL and the entries into replayLog.
 * checkOperationLog validates the entry count and each counted entry and returns a distinct
 * negative code for each kind of fault. A writer that fails leaves the previous file as it was.
 */
#include "data/container.h"
#include "data/game_file.h"
#include "data/operation_log_file.h"
#include "tables/settings_record.h"
#include "game_file_fixture.h"

#include <gtest/gtest.h>

namespace {

using OperationLogTest = GameFileTest;

TEST_F(OperationLogTest, FileIs24818BytesAndLoadsBack) {
    gL = OperationLogHeader{};
    gL.sdataFlg = 12;
    gL.runFlg = 3;
    gL.platformClosed[5] = 1;
    gL.rinjiOpt = 2;
    gL.XopCnt = 3;
    // Every slot is filled with values inside the accepted ranges (first field below 1800, second
    // below 30), so a byte-wise comparison checks all of them after the round trip.
    for (int i = 0; i < opLogSlots; ++i) gD.opLog[i] = {static_cast<i16>(i % 1800), static_cast<i16>(i % 30), 201};
    gD.opLog[4000] = {-5, -5, -5};  // beyond the count: stored, not checked
    const OperationLogHeader saved = gL;
    ASSERT_EQ(saveOperationLog("02", "（手動，05:00開始，臨時列車：なし，番線：[]）"), 0);
    const std::string file = dir->read("SaveData/Re2022UserLU02.bin");
    EXPECT_EQ(file.size(), 24818u);
    // Each section starts with a 32-bit tag followed by a 32-bit length: offsets 2 and 6 for the
    // header section, 194 and 198 for the log section.
    EXPECT_EQ(getI32(file, 2), tagOpLogFile);
    EXPECT_EQ(getI32(file, 6), 48);
    EXPECT_EQ(getI32(file, 10), 600);
    EXPECT_EQ(getI32(file, 194), tagOpLog);
    EXPECT_EQ(getI32(file, 198), 24592);
    EXPECT_TRUE(dir->exists("SaveData/Re2022UserLU02.bmp"));

    gL = OperationLogHeader{};
    ASSERT_EQ(loadOperationLog("02"), 0);
    EXPECT_EQ(std::memcmp(&gL, &saved, sizeof gL), 0);
    // Loaded entries go to replayLog, not gD.opLog. Comparing against gD.opLog, which still holds
    // the odd slot 4000, shows that every slot round-trips and not only the counted ones.
    EXPECT_EQ(std::memcmp(replayLog, gD.opLog, sizeof replayLog), 0);
}

TEST_F(OperationLogTest, ContentCheckCases) {
    OperationLogHeader h{};
    static OperationLogEntry e[opLogSlots];
    // 1800, 60 and 256 are the largest values each field accepts, so the entries that follow are
    // valid until one is edited.
    for (auto& x : e) x = {1800, 60, 256};
    h.XopCnt = 0;
    e[0] = {-1, -1, -1};
    EXPECT_EQ(checkOperationLog(h, e), 0);  // count 0 checks nothing
    e[0] = {1800, 60, 256};
    h.XopCnt = 4095;
    EXPECT_EQ(checkOperationLog(h, e), 0);
    h.XopCnt = 4096;
    // The largest accepted count is 4095; 4096 gives -3.
    EXPECT_EQ(checkOperationLog(h, e), -3);
    h.XopCnt = 10;
    e[2] = {1801, 0, 0};
    EXPECT_EQ(checkOperationLog(h, e), -4);
    e[2] = {1801, 0, 300};
    // With two bad fields in one entry, the third field's code -6 wins over the first field's -4.
    EXPECT_EQ(checkOperationLog(h, e), -6);
    e[5] = {0, 61, 0};
    EXPECT_EQ(checkOperationLog(h, e), -5);  // the later entry decides
    h.XopCnt = 4096;
    EXPECT_EQ(checkOperationLog(h, e), -5);  // a bad entry outranks the count
}

TEST_F(OperationLogTest, FailedWriteKeepsThePreviousLog) {
    gL.XopCnt = 1;
    ASSERT_EQ(saveOperationLog("04", ""), 0);
    const std::string before = dir->read("SaveData/Re2022UserLU04.bin");
    // With a writer that always returns -1, the save reports -1, and the file on disk stays byte
    // for byte what the first save wrote.
    setGameFileWriter([](const char*, const void*, std::size_t) { return -1; });
    gL.XopCnt = 2;
    EXPECT_EQ(saveOperationLog("04", ""), -1);
    EXPECT_EQ(dir->read("SaveData/Re2022UserLU04.bin"), before);
}

}  // namespace
