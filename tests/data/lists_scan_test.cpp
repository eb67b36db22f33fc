/*
 * Checks the scans that fill the save and operation-log slot lists from SaveData. `scanSaveFiles`
 * and `scanOperationLogs` read each slot file's header into `saveSlotInfo` or `logSlotInfo`, split
 * its title into two text lines and load a thumbnail only when the BMP beside it has the game's
 * own form. Files are built with `header()` and placed with `write()`, which can set the
 * modification time the rows report. Other tests cover `slotFromFileName`, `slotTextsFromTitle`,
 * logging of refused files and the hook called per header. SetUp clears every row, text and both
 * loaded flags, so each scan starts from empty lists.
 */
#include "data/container.h"
#include "data/game_file.h"
#include "tables/names.h"
#include "data/slot_lists.h"
#include "tables/settings_record.h"
#include "platform/kit/image.h"
#include "platform/sys/paths.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <utime.h>

namespace {

const char8_t fullTitle[] = u8"（自動１，04:20開始，臨時列車：あり，番線：[○○●]）";

// Builds "TD", a GameFileHeader with the given tag, length, clock, run mode and title, then 48
// filler bytes. A title as long as the field or longer is cut to the field with no terminator.
std::string header(i32 tag, i32 length, i32 clock, i32 runFlg, const std::string& title) {
    GameFileHeader h{};
    h.tag = tag;
    h.length = length;
    h.gameClock = clock;
    h.runFlg = runFlg;
    std::memcpy(h.title, title.data(), std::min(title.size(), sizeof h.title));
    return std::string("TD") + std::string(reinterpret_cast<const char*>(&h), sizeof h) + std::string(48, 'x');
}

class SlotListTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::make_unique<TempDir>();
        std::strcpy(filePrefix, "Re2022User");
        makeFolder("SaveData");
        for (int i = 0; i < slotListRows; ++i) {
            saveSlotInfo[i] = SaveSlotInfo{};
            logSlotInfo[i] = SaveSlotInfo{};
            std::memset(saveSlotTexts[i], 0, slotTextBytes);
            std::memset(logSlotTexts[i], 0, slotTextBytes);
        }
        saveListLoaded = logListLoaded = 0;
    }
    void TearDown() override { std::strcpy(filePrefix, "Re2022User"); }
    // A nonzero `when` sets both the access and modification times, so the row's date fields are
    // known.
    void write(const std::string& name, const std::string& bytes, std::time_t when = 0) {
        dir->write("SaveData/" + name, bytes);
        if (when) {
            const utimbuf t{when, when};
            utime((dir->path() + "/SaveData/" + name).c_str(), &t);
        }
    }
    static std::string line(const char (&texts)[slotTextBytes], int which) {
        return std::string(texts + which * slotLineBytes);
    }
    std::unique_ptr<TempDir> dir;
};

// A row holds a present flag in v[0], the clock in v[1], the run mode in v[2], and the file time's
// year, month from 1, day, hour, minute and second in v[3]–v[8]. tm_mon 2 is therefore reported as
// 3.
TEST_F(SlotListTest, SaveListRowsAndTexts) {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 4;
    tm.tm_hour = 5;
    tm.tm_min = 6;
    tm.tm_sec = 7;
    tm.tm_isdst = -1;
    const std::time_t when = std::mktime(&tm);
    write("Re2022UsersU01.bin", header(tagSaveFile, 48, 260, 2, cp932(fullTitle)), when);
    ASSERT_EQ(writeThumbnail("SaveData\\Re2022UsersU01.bmp"), 0);
    write("Re2022UsersU10.bin", header(tagSaveFile, 48, 1500, 3, cp932(u8"（手動，23:00開始")));
    write("Re2022UsersU.bin", header(tagSaveFile, 48, 11, 0, "plain"));
    write("Re2022UsersU11.bin", header(tagSaveFile, 48, 1111, 4, cp932(u8"（自動２")));
    // Slot 00 fills row 0. The bad mark, the 60-byte header, the log tag, the zero length and the
    // folder in slots 2–6 must all leave their rows empty.
    write("Re2022UsersU00.bin", header(tagSaveFile, 48, 5, 1, ""));
    write("Re2022UsersU12.bin", header(tagSaveFile, 48, 12, 1, ""));
    write("Re2022UsersU02.bin", "XD" + header(tagSaveFile, 48, 2, 0, "").substr(2));
    write("Re2022UsersU03.bin", header(tagSaveFile, 48, 3, 0, "").substr(0, 60));
    write("Re2022UsersU04.bin", header(tagOpLogFile, 48, 4, 0, ""));
    write("Re2022UsersU05.bin", header(tagSaveFile, 0, 4, 0, ""));
    makeFolder("SaveData\\Re2022UsersU06.bin");
    std::strcpy(saveSlotTexts[1] + slotLineBytes, "old");

    EXPECT_EQ(scanSaveFiles(), 0);
    EXPECT_EQ(saveListLoaded, 1);
    EXPECT_EQ(logListLoaded, 0);

    const SaveSlotInfo& r1 = saveSlotInfo[1];
    EXPECT_EQ(r1.v[0], 1);
    EXPECT_EQ(r1.v[1], 260);
    EXPECT_EQ(r1.v[2], 2);
    EXPECT_EQ(r1.v[3], 2026);
    EXPECT_EQ(r1.v[4], 3);
    EXPECT_EQ(r1.v[5], 4);
    EXPECT_EQ(r1.v[6], 5);
    EXPECT_EQ(r1.v[7], 6);
    EXPECT_EQ(r1.v[8], 7);
    EXPECT_EQ(line(saveSlotTexts[1], 0), cp932(u8"自動１，04:20開始"));
    EXPECT_EQ(line(saveSlotTexts[1], 1), cp932(u8"臨時列車：あり，自動２"));
    int w = 0, h = 0;
    // The thumbnail written for slot 1 loads at thumbnail size; slot 10 has no .bmp, so its handle
    // stays -1.
    ASSERT_EQ(GetImageSize(saveSlotThumbnails[1], &w, &h), 0);
    EXPECT_EQ(w, thumbnailWidth);
    EXPECT_EQ(h, thumbnailHeight);

    EXPECT_EQ(saveSlotInfo[10].v[1], 1500);
    EXPECT_EQ(saveSlotThumbnails[10], -1);
    // Without a text after "開始" line 2 holds only the run-mode word.
    EXPECT_EQ(line(saveSlotTexts[10], 0), cp932(u8"手動，23:00開始"));
    EXPECT_EQ(line(saveSlotTexts[10], 1), cp932(u8"手動"));
    // "sU.bin" and "sU11.bin" both fill slot 11; the one found later wins.
    EXPECT_EQ(saveSlotInfo[11].v[1], 1111);
    EXPECT_EQ(line(saveSlotTexts[11], 0), cp932(u8"自動２"));
    EXPECT_EQ(saveSlotInfo[0].v[0], 1);
    EXPECT_EQ(saveSlotInfo[0].v[1], 5);
    for (int slot : {2, 3, 4, 5, 6}) EXPECT_EQ(saveSlotInfo[slot].v[0], 0) << slot;
}

// A 24-bit BMP of w x h as the game writes its thumbnails (all black), or
// only its headers.
std::string bmpFile(int w, int h, bool pixels = true) {
    // BMP rows are padded to a multiple of 4 bytes; width 3 gives 9 bytes, rounded up to 12.
    const std::size_t row = ((static_cast<std::size_t>(w) * 3 + 3) / 4) * 4;
    // 54 bytes of headers: the 14-byte file header and the 40-byte info header.
    std::string b(54 + (pixels ? row * static_cast<std::size_t>(h) : 0), '\0');
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    // The file size goes at 2, the pixel offset 54 at 10, the info header size 40 at 14, width and
    // height at 18 and 22, planes 1 at 26 and 24 bits per pixel at 28.
    put32(2, static_cast<std::uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    b[26] = 1;
    b[28] = 24;
    return b;
}

// Only a BMP of the thumbnail's size is taken for a thumbnail; every other
// picture, however it declares itself, leaves the slot without one (-1).
TEST_F(SlotListTest, OnlyTheGamesOwnThumbnailFormIsLoaded) {
    // A PNG header followed by 261 KB of filler.
    const std::string png = std::string("\x89PNG\r\n\x1a\n") + std::string("\0\0\0\x0dIHDR\0\0\x40\0\0\0\x10\0\x08\x06\0\0\0", 21) +
                            std::string(4, '\0') + std::string(261 * 1024, 'p');
    const struct Case {
        const char* what;
        std::string bytes;
        bool loads;
        bool fifo = false;
    } cases[] = {
        {"the game's own BMP", bmpFile(thumbnailWidth, thumbnailHeight), true},
        {"a PNG declaring 16384 x 4096", png, false},
        {"a BMP declaring 16384 x 4096", bmpFile(16384, 4096, false) + std::string(261 * 1024, 'b'), false},
        {"a BMP one column wider", bmpFile(thumbnailWidth + 1, thumbnailHeight), false},
        {"a BMP of half the size", bmpFile(thumbnailWidth / 2, thumbnailHeight / 2), false},
        {"the right BMP with a megabyte behind it", bmpFile(thumbnailWidth, thumbnailHeight) + std::string(1 << 20, 'x'),
         false},
        {"a FIFO", "", false, true},
    };
    // Each case gets its own slot from 1 up, with a plain save beside its picture.
    int slot = 1;
    for (const Case& c : cases) {
        char name[64];
        std::snprintf(name, sizeof name, "Re2022UsersU%02d", slot++);
        write(std::string(name) + ".bin", header(tagSaveFile, 48, 100, 0, ""));
        if (c.fifo) dir->makeFifo(std::string("SaveData/") + name + ".bmp");
        else write(std::string(name) + ".bmp", c.bytes);
    }
    EXPECT_EQ(scanSaveFiles(), 0);
    slot = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int handle = saveSlotThumbnails[slot];
        // A refused picture costs only the thumbnail, never the row.
        EXPECT_EQ(saveSlotInfo[slot++].v[0], 1);  // the row is there either way
        int w = 0, h = 0;
        if (c.loads) {
            ASSERT_EQ(GetImageSize(handle, &w, &h), 0);
            EXPECT_EQ(w, thumbnailWidth);
            EXPECT_EQ(h, thumbnailHeight);
        } else {
            // Every refused picture leaves the handle at -1.
            EXPECT_EQ(handle, -1);
        }
    }
}

// A slot file left out of its list leaves a line at every log level.
TEST_F(SlotListTest, RefusedFilesAreLoggedAtEveryLevel) {
    // Log level 0 is the lowest; refused files must still be logged.
    gC.logLevel = 0;
    write("Re2022UsersU02.bin", "XD" + header(tagSaveFile, 48, 2, 0, "").substr(2));
    write("Re2022UsersU03.bin", header(tagOpLogFile, 48, 3, 0, ""));
    dir->makeFifo("SaveData/Re2022UsersU04.bin");
    // A folder in a slot's place, and links: to a folder, to a good save
    // (slot 1, listed itself), to nothing. A save to such a slot is refused.
    makeFolder("SaveData\\Re2022UsersU07.bin");
    makeFolder("SaveData\\Re2022UserLU06.bin");
    // A link to a folder, a link to the good save in slot 01 and a dangling link are each refused
    // as not a file. Slot 01, reached by its own name, is still listed.
    ASSERT_EQ(symlink(dir->path().c_str(), (dir->path() + "/SaveData/Re2022UsersU08.bin").c_str()), 0);
    write("Re2022UsersU01.bin", header(tagSaveFile, 48, 260, 2, ""));
    ASSERT_EQ(symlink("Re2022UsersU01.bin", (dir->path() + "/SaveData/Re2022UsersU09.bin").c_str()), 0);
    ASSERT_EQ(symlink("gone.bin", (dir->path() + "/SaveData/Re2022UsersU10.bin").c_str()), 0);
    EXPECT_EQ(scanSaveFiles(), 0);
    EXPECT_EQ(scanOperationLogs(), 0);
    // Every refused slot's row stays empty, and the folder in LU06 keeps log row 6 empty.
    for (int slot : {2, 3, 4, 7, 8, 9, 10}) EXPECT_EQ(saveSlotInfo[slot].v[0], 0) << slot;
    EXPECT_EQ(saveSlotInfo[1].v[0], 1);
    EXPECT_EQ(logSlotInfo[6].v[0], 0);
    const std::string log = dir->read("Re2022Userx.log");
    for (const char8_t* line : {u8"セーブファイル：SaveData\\Re2022UsersU04.binはファイルではありません。",
                                u8"セーブファイル：SaveData\\Re2022UsersU07.binはファイルではありません。",
                                u8"セーブファイル：SaveData\\Re2022UsersU08.binはファイルではありません。",
                                u8"セーブファイル：SaveData\\Re2022UsersU09.binはファイルではありません。",
                                u8"セーブファイル：SaveData\\Re2022UsersU10.binはファイルではありません。",
                                u8"操作ログファイル：SaveData\\Re2022UserLU06.binはファイルではありません。"})
        EXPECT_NE(log.find(cp932(line)), std::string::npos) << utf8(line);
    EXPECT_NE(log.find(cp932(u8"セーブファイル：SaveData\\Re2022UsersU02.binが不正です(ID)。2")), std::string::npos) << log;
    EXPECT_NE(log.find(cp932(u8"セーブファイル：SaveData\\Re2022UsersU03.binが不正です　1-(98)。48")), std::string::npos);
    // The scan's start message is not written at level 0.
    EXPECT_EQ(log.find(cp932(u8"セーブファイル情報の取得を開始しました。")), std::string::npos);  // still level 2 and 3
}

// A scan of an empty folder still marks the log list loaded.
TEST_F(SlotListTest, OperationLogListAndEmptyFolder) {
    EXPECT_EQ(scanOperationLogs(), 0);
    EXPECT_EQ(logListLoaded, 1);
    write("Re2022UserLU07.bin", header(tagOpLogFile, 48, 700, 0, cp932(fullTitle)));
    // A file with the save tag in a log slot is refused from the log list.
    write("Re2022UserLU08.bin", header(tagSaveFile, 48, 800, 0, ""));
    logListLoaded = 0;
    EXPECT_EQ(scanOperationLogs(), 0);
    EXPECT_EQ(logSlotInfo[7].v[1], 700);
    EXPECT_EQ(line(logSlotTexts[7], 1), cp932(u8"臨時列車：あり，自動１"));
    EXPECT_EQ(logSlotInfo[8].v[0], 0);
    // Scanning logs leaves the save rows untouched.
    EXPECT_EQ(saveSlotInfo[7].v[0], 0);
}

// Two digits after the prefix and sU or LU give the slot. No digits gives 11, "12" gives -1, one
// digit gives 1, and non-digits give 0. The same rules hold whatever the prefix length. The stem
// is checked only when a slot is returned.
TEST_F(SlotListTest, SlotNumberFollowsThePrefixWhateverItsLength) {
    struct Case {
        const char* prefix;
        const char* name;
        int slot;
        const char* stem;
    };
    const Case cases[] = {
        {"Re2022User", "Re2022UsersU07.bin", 7, "Re2022UsersU07"},
        {"Re2022User", "Re2022UsersU.bin", 11, "Re2022UsersU"},
        {"Re2022User", "Re2022UsersU12.bin", -1, ""},
        {"Re2022User", "Re2022UsersU1.bin", 1, "Re2022UsersU1."},
        {"Re2022User", "Re2022UsersUab.bin", 0, "Re2022UsersUab"},
        {"ReUser", "ReUsersU09.bin", 9, "ReUsersU09"},
        {"ReUser", "ReUserLU.bin", 11, "ReUserLU"},
        {"LongerPrefUser", "LongerPrefUsersU03.bin", 3, "LongerPrefUsersU03"},
        {"Re2022User", "Re2022User", -1, ""},
    };
    for (const Case& c : cases) {
        std::strcpy(filePrefix, c.prefix);
        char stem[64] = "";
        EXPECT_EQ(slotFromFileName(c.name, stem, sizeof stem), c.slot) << c.name;
        if (c.slot >= 0) {
            EXPECT_STREQ(stem, c.stem) << c.name;
        }
    }
}

TEST_F(SlotListTest, TitlesGiveTheirLines) {
    char texts[slotTextBytes];
    std::strcpy(texts + slotLineBytes, "kept");
    texts[0] = 'x';
    slotTextsFromTitle("plain", 6, 0, texts);
    EXPECT_STREQ(texts, "");
    EXPECT_STREQ(texts + slotLineBytes, "kept");

    const std::string noStart = cp932(u8"（手動，ずっと");
    slotTextsFromTitle(noStart.c_str(), noStart.size() + 1, 3, texts);
    EXPECT_EQ(std::string(texts), cp932(u8"手動，ずっと"));
    EXPECT_STREQ(texts + slotLineBytes, "kept");

    // A title that fills its whole field without a terminator.
    std::string full = cp932(u8"（");
    while (full.size() < 128) full += 'A';
    slotTextsFromTitle(full.data(), 128, 0, texts);
    EXPECT_EQ(std::string(texts), std::string(63, 'A'));

    const std::string longTail = cp932(u8"（自動１，04:20開始，") + std::string(100, 'B');
    slotTextsFromTitle(longTail.c_str(), 128, 4, texts);
    EXPECT_LT(std::strlen(texts + slotLineBytes), static_cast<std::size_t>(slotLineBytes));
}

// The hook is a lambda that captures nothing, so its count is kept in this global.
int hookCalls = 0;

// The hook runs once per header read: two good saves give 2 calls and the refused file gives none.
// After the hook is cleared with nullptr, scans still work and add no calls.
TEST_F(SlotListTest, TheScanCallsItsHookAfterEachHeaderItReads) {
    write("Re2022UsersU01.bin", header(tagSaveFile, 48, 260, 2, ""));
    write("Re2022UsersU02.bin", header(tagSaveFile, 48, 300, 1, ""));
    write("Re2022UsersU03.bin", "XD" + header(tagSaveFile, 48, 2, 0, "").substr(2));  // refused: no call
    hookCalls = 0;
    setSlotScanHook([] { ++hookCalls; });
    EXPECT_EQ(scanSaveFiles(), 0);
    EXPECT_EQ(hookCalls, 2);
    setSlotScanHook(nullptr);
    EXPECT_EQ(scanSaveFiles(), 0);
    EXPECT_EQ(hookCalls, 2);
    EXPECT_EQ(saveSlotInfo[2].v[1], 300);
}

}  // namespace
