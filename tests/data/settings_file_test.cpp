/*
 * Tests the settings file Re2022z.bin, which holds the global settings record gC as one enciphered
 * section. saveEnvironment writes the record and loadEnvironment reads it back. The loader checks
 * each field on its own, keeps the default for any field out of range, and takes the rest. A file
 * it refuses leaves the defaults in place and logs a message. After a file that exists but cannot
 * be read, the next save will not overwrite it. purgeTempFiles is also tested here: it deletes
 * only matching temporary files inside the Temp folder.
 */
#include "data/block_io.h"
#include "data/key_file.h"
#include "tables/names.h"
#include "data/settings_file.h"
#include "tables/settings_record.h"
#include "start_data_fixture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// These are the values the tests start from and the values TearDown restores into gC. A field the
// loader rejects keeps the value already in gC, and the tests set that to these defaults first.
SettingsRecord defaults() {
    SettingsRecord s;
    std::memset(&s, 0, sizeof s);
    s.musicVolume = 7;
    s.effectsVolume = 7;
    s.speedSetting = 5;
    s.runFlg = 3;
    s.rinjiOpt = 1;
    s.chienTime = 900;
    return s;
}

// In-range values that differ from the defaults in most fields, so a successful load can be told
// apart from a fallback.
SettingsRecord chosen() {
    SettingsRecord s = defaults();
    s.musicVolume = 2;
    s.effectsVolume = 9;
    s.muted = 1;
    s.chimeOff = 1;
    s.speedSetting = 8;
    s.logLevel = 0;
    s.runFlg = 4;
    s.amaiFlg = 1;
    s.platformClosed[3] = 1;
    s.rinjiOpt = 3;
    std::strcpy(s.summaryCopy, "summary");
    s.sdataFlg = 12;
    s.chienTime = 600;
    s.runFlgCopy = 4;
    return s;
}

// A settings file holding `plain` as its gC block (enciphered with the keys in force).
std::string settingsFile(const void* plain, int size) {
    // Builds the same layout a save produces: the magic, a single gC section, and the end header.
    // Any record size can be passed, so short records can be tested.
    FileImage image;
    image.appendMagic();
    image.appendSection(tagGC, plain, size);
    image.appendEndHeader();
    return std::string(image.bytes.begin(), image.bytes.end());
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The keys must be in place before settingsFile is called, because the section is
        // enciphered with the keys in force.
        keyTexts = makeTestKeys(5);
        std::strcpy(filePrefix, "Re2022User");
    }
    // gC is global and shared with other tests, so it is put back to the defaults after each test.
    void TearDown() override { gC = defaults(); }
};

TEST_F(SettingsFileTest, FileIs258BytesAndRoundTrips) {
    TempDir dir;
    gC = chosen();
    ASSERT_EQ(saveEnvironment(), 0);
    const std::string bytes = dir.read("Re2022z.bin");
    // 258 bytes = 2 bytes of magic "TD" + a 16-byte section header + 224 enciphered bytes of gC +
    // a 16-byte end header (tag 255, length 0, then two fields of 32767).
    ASSERT_EQ(bytes.size(), 258u);
    EXPECT_EQ(bytes.substr(0, 2), "TD");
    std::int32_t tag, length, r1, r2;
    std::memcpy(&tag, &bytes[2], 4);
    std::memcpy(&length, &bytes[6], 4);
    EXPECT_EQ(tag, 87);
    EXPECT_EQ(length, 224);
    std::memcpy(&tag, &bytes[242], 4);
    std::memcpy(&length, &bytes[246], 4);
    std::memcpy(&r1, &bytes[250], 4);
    std::memcpy(&r2, &bytes[254], 4);
    EXPECT_EQ(tag, 255);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(r1, 32767);
    EXPECT_EQ(r2, 32767);

    gC = defaults();
    ASSERT_EQ(loadEnvironment(), 0);
    const SettingsRecord expected = chosen();
    EXPECT_EQ(std::memcmp(&gC, &expected, sizeof gC), 0);
    // Loading does not rewrite the file; its bytes stay identical.
    EXPECT_EQ(dir.read("Re2022z.bin"), bytes);  // reading leaves the file alone
}

TEST_F(SettingsFileTest, FieldsOutOfRangeKeepTheDefaults) {
    const struct Case {
        const char* what;
        std::function<void(SettingsRecord&)> edit;
        std::function<bool(const SettingsRecord&)> kept;
    } cases[] = {
        {"musicVolume 0", [](SettingsRecord& s) { s.musicVolume = 0; }, [](const SettingsRecord& s) { return s.musicVolume == 7; }},
        {"effectsVolume 10", [](SettingsRecord& s) { s.effectsVolume = 10; }, [](const SettingsRecord& s) { return s.effectsVolume == 7; }},
        {"muted 2", [](SettingsRecord& s) { s.muted = 2; }, [](const SettingsRecord& s) { return s.muted == 0; }},
        {"speed -1", [](SettingsRecord& s) { s.speedSetting = -1; }, [](const SettingsRecord& s) { return s.speedSetting == 5; }},
        {"runFlg 5", [](SettingsRecord& s) { s.runFlg = 5; }, [](const SettingsRecord& s) { return s.runFlg == 3; }},
        {"platformClosed 7", [](SettingsRecord& s) { s.platformClosed[11] = 7; }, [](const SettingsRecord& s) { return s.platformClosed[11] == 0; }},
        {"rinjiOpt 4", [](SettingsRecord& s) { s.rinjiOpt = 4; }, [](const SettingsRecord& s) { return s.rinjiOpt == 1; }},
        {"sdataFlg 9", [](SettingsRecord& s) { s.sdataFlg = 9; }, [](const SettingsRecord& s) { return s.sdataFlg == 0; }},
        {"sdataFlg 17", [](SettingsRecord& s) { s.sdataFlg = 17; }, [](const SettingsRecord& s) { return s.sdataFlg == 0; }},
        {"chienTime -5", [](SettingsRecord& s) { s.chienTime = -5; }, [](const SettingsRecord& s) { return s.chienTime == 900; }},
        {"summary without NUL", [](SettingsRecord& s) { std::memset(s.summaryCopy, 'x', sizeof s.summaryCopy); },
         [](const SettingsRecord& s) { return s.summaryCopy[127] == '\0' && s.summaryCopy[126] == 'x'; }},
    };
    // Each case spoils one field of an otherwise good record. That field must come back as its
    // default while the other fields are taken from the file.
    for (const Case& c : cases) {
        TempDir dir;
        SettingsRecord s = chosen();
        c.edit(s);
        dir.write("Re2022z.bin", settingsFile(&s, sizeof s));
        gC = defaults();
        ASSERT_EQ(loadEnvironment(), 0) << c.what;
        EXPECT_TRUE(c.kept(gC)) << c.what;
        // The speed case is skipped here because speedSetting is the field that case spoils.
        if (std::string(c.what).find("speed") == std::string::npos) {
            EXPECT_EQ(gC.speedSetting, 8) << c.what << ": the other fields are taken";
        }
    }
}

TEST_F(SettingsFileTest, BadFilesLeaveTheDefaults) {
    const SettingsRecord s = chosen();
    const std::string good = settingsFile(&s, sizeof s);
    std::string wrongTag = good;
    // Byte 2 is the low byte of the section tag, so the tag 87 becomes 86, and the message shows
    // that value.
    wrongTag[2] = 86;
    std::string badLength = good;
    const std::int32_t big = 256001;
    // 256001 is one above the largest length the loader accepts, so the header is refused before
    // any data is read.
    std::memcpy(&badLength[6], &big, 4);
    std::string damaged = good;
    // This flips the last byte of the enciphered block: 2 bytes of magic, the 16-byte header, then
    // offset 223 of the 224-byte block.
    damaged[2 + 16 + 223] ^= 1;
    // The message pairs the expected size with the size actually decoded: "208 - 207" here, and
    // "208 - 0" when the block does not decipher.
    const char shortRecord[207] = {};
    const struct Case {
        const char* what;
        bool present;
        std::string bytes;
        int result;
        const char8_t* message;
        bool fifo = false;
    } cases[] = {
        {"missing", false, "", -1, u8"環境ファイル：Re2022z.binがないので、初期値で起動します。"},
        {"not a regular file (FIFO)", true, "", -1, u8"環境ファイル：Re2022z.binが読めないので、初期値で起動します。", true},
        {"empty", true, "", -1, u8"環境ファイル：Re2022z.binが不正なので、初期値で起動します(ID)。0"},
        {"wrong magic", true, "TX" + good.substr(2), -1, u8"環境ファイル：Re2022z.binが不正なので、初期値で起動します(ID)。2"},
        {"wrong tag", true, wrongTag, -2, u8"環境ファイル：Re2022z.binが不正なので、初期値で起動します　1-(86)。224"},
        {"length above limit", true, badLength, -2, u8"環境ファイル：Re2022z.binが不正なので、初期値で起動します　1-(87)。256001"},
        {"truncated", true, good.substr(0, 100), -2, u8"環境ファイル：Re2022z.binが不正なので、初期値で起動します　1-(87)。224"},
        {"damaged last block", true, damaged, -2, u8"環境設定 gC(z)が不正なので、初期値で起動します : 208 - 0"},
        {"record of 207 bytes", true, settingsFile(shortRecord, sizeof shortRecord), -2,
         u8"環境設定 gC(z)が不正なので、初期値で起動します : 208 - 207"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.fifo) dir.makeFifo("Re2022z.bin");
        else if (c.present) dir.write("Re2022z.bin", c.bytes);
        gC = defaults();
        // -1 means the file could not be opened or its magic was wrong; -2 means a section was
        // refused. In both cases gC must still match the defaults exactly.
        EXPECT_EQ(loadEnvironment(), c.result) << c.what;
        const SettingsRecord d = defaults();
        EXPECT_EQ(std::memcmp(&gC, &d, sizeof gC), 0) << c.what;
        EXPECT_NE(dir.read("Re2022Userx.log").find(cp932(c.message)), std::string::npos) << c.what;
    }
}

// A settings file that is there but cannot be read keeps the player's
// settings: the defaults the game starts with are not saved over it.
TEST_F(SettingsFileTest, AnUnreadableFileIsNotOverwritten) {
    TempDir dir;
    dir.makeFifo("Re2022z.bin");
    gC = defaults();
    // The read failure is remembered, so the save after it returns -1 and logs instead of
    // replacing the FIFO.
    EXPECT_EQ(loadEnvironment(), -1);
    EXPECT_EQ(saveEnvironment(), -1);
    struct stat st {};
    ASSERT_EQ(::lstat("Re2022z.bin", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_NE(dir.read("Re2022Userx.log").find(cp932(u8"環境ファイル：Re2022z.binが読めなかったので、上書きしません。")),
              std::string::npos);
    // Once the name is free again, the next load and save go as usual.
    std::filesystem::remove("Re2022z.bin");
    // A file that is simply missing clears that state, so this save succeeds and the next load
    // reads it back.
    EXPECT_EQ(loadEnvironment(), -1);
    EXPECT_EQ(saveEnvironment(), 0);
    EXPECT_EQ(loadEnvironment(), 0);
}

TEST_F(SettingsFileTest, FailedSaveIsReportedAndLeavesNoTemporaryFile) {
    TempDir dir;
    // A folder with this name blocks creating the settings file, so the save has to fail.
    dir.write("Re2022z.bin/inside", "x");  // a folder where the file should go
    gC = chosen();
    EXPECT_EQ(saveEnvironment(), -1);
    EXPECT_NE(dir.read("Re2022Userx.log").find(cp932(u8"環境ファイル：Re2022z.binが作成できません。")), std::string::npos);
    EXPECT_TRUE(dir.exists("Re2022z.bin/inside"));
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    // Only the folder and the log remain, so the failed save left no temporary file behind.
    EXPECT_EQ(entries, 2);  // the folder and the log
}

TEST(PurgeTempFiles, DeletesOnlyTemporaryFiles) {
    TempDir dir;
    dir.write("Temp/tmp1.tmp", "a");
    dir.write("Temp/tmpABC.tmp", "b");
    dir.write("Temp/TMP2.TMP", "c");
    dir.write("Temp/keep.tmp", "d");
    dir.write("Temp/tmp3.txt", "e");
    dir.write("tmp4.tmp", "f");
    dir.write("Temp/tmpdir.tmp/inner.txt", "g");
    // Only files directly inside Temp whose names match tmp*.tmp, in any case, are deleted. A
    // matching name at the top level, a name not starting with tmp, another extension and a
    // directory all survive.
    purgeTempFiles();
    EXPECT_FALSE(dir.exists("Temp/tmp1.tmp"));
    EXPECT_FALSE(dir.exists("Temp/tmpABC.tmp"));
    EXPECT_FALSE(dir.exists("Temp/TMP2.TMP"));  // names match without regard to case
    EXPECT_TRUE(dir.exists("Temp/keep.tmp"));
    EXPECT_TRUE(dir.exists("Temp/tmp3.txt"));
    EXPECT_TRUE(dir.exists("tmp4.tmp"));
    EXPECT_TRUE(dir.exists("Temp/tmpdir.tmp/inner.txt"));
}

TEST(PurgeTempFiles, NoTempFolder) {
    TempDir dir;
    purgeTempFiles();
    // With no Temp folder the call succeeds and does not create one.
    EXPECT_FALSE(dir.exists("Temp"));
}

}  // namespace
