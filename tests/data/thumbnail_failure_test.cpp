// A save or an operation log whose new thumbnail cannot be written: the file
// is written and the older picture beside it goes, so the slot's card shows no
// picture rather than another game's. When the file cannot be written either,
// the older file keeps its picture. A file that cannot be written after its
// new picture was leaves the slot as it was, picture included.
#include "data/game_file.h"
#include "data/operation_log_file.h"
#include "platform/kit/image.h"
#include "game_file_fixture.h"
#include "scoped_state.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>

namespace {

using ThumbnailFailureTest = GameFileTest;

// While it lives, no file of this process may grow beyond `bytes`: a write
// beyond fails (EFBIG), as on a disk with only that much room left.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        const rlimit r{bytes, before_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    ScopedSignal noSignal_{SIGXFSZ, SIG_IGN};  // set first, restored last
    rlimit before_{};
};

struct SlotKind {
    const char* what;
    int (*save)();
    const char* bin;
    const char* bmp;
    const char8_t* removed;        // the log line of the removal
    const char8_t* fileNotMade;    // the create-failure line naming the file
};

const SlotKind kinds[] = {
    {"save", [] { return saveGameFile("04", "", false); }, "SaveData/Re2022UsersU04.bin",
     "SaveData/Re2022UsersU04.bmp", u8"セーブ(U)ファイル：古いサムネイルSaveData\\Re2022UsersU04.bmpを削除しました。",
     u8"セーブ(U)ファイル：SaveData\\Re2022UsersU04.bin が作成できません。"},
    {"operation log", [] { return saveOperationLog("01", ""); }, "SaveData/Re2022UserLU01.bin",
     "SaveData/Re2022UserLU01.bmp", u8"操作ログ(U)ファイル：古いサムネイルSaveData\\Re2022UserLU01.bmpを削除しました。",
     u8"操作ログ(U)ファイル：SaveData\\Re2022UserLU01.binが作成できません。"},
};

// Every name in the save folder, to show a file added or left behind.
std::string saveFolderNames() {
    std::string names;
    for (const auto& e : std::filesystem::directory_iterator("SaveData")) names += e.path().filename().string() + " ";
    return names;
}

// A slot file, or "(none)".
std::string slotEntry(const TempDir& dir, const char* name) { return dir.exists(name) ? dir.read(name) : "(none)"; }

// What makes the file's write fail once its picture is written.
struct FileFault {
    const char* what;
    bool fullDisk;  // room for the small picture only; else the file's writer fails
};

const FileFault fileFaults[] = {
    {"a full disk", true},
    {"a failing write of the file", false},
};

TEST_F(ThumbnailFailureTest, ANewFileNeverStandsBesideAnOlderPicture) {
    for (const SlotKind& k : kinds) {
        // A picture far larger than the file, so that room for the file alone
        // is left: 3 MB against a save's few hundred KB and a log's 24 KB.
        thumbnailImage = CreateArgbSoftImage(1000, 1000);
        ASSERT_EQ(k.save(), 0) << k.what;
        const std::string olderFile = dir->read(k.bin);
        ASSERT_TRUE(dir->exists(k.bmp)) << k.what;
        ASSERT_LT(olderFile.size(), 1u << 20) << k.what;

        gD.gameClock = 700;  // another moment of the day
        gD.opLog[2] = {700, 1, 206};
        {
            FileSizeLimit roomForTheFileOnly(1 << 20);
            EXPECT_EQ(k.save(), 0) << k.what;
        }
        EXPECT_NE(dir->read(k.bin), olderFile) << k.what;
        EXPECT_FALSE(dir->exists(k.bmp)) << k.what;
        EXPECT_NE(dir->read("Re2022Userx.log").find(cp932(k.removed)), std::string::npos) << k.what;

        // Nothing written at all: the older file and its picture stay together.
        ASSERT_EQ(k.save(), 0) << k.what;
        const std::string file = dir->read(k.bin);
        const std::string picture = dir->read(k.bmp);
        gD.gameClock = 800;
        {
            FileSizeLimit noRoom(1024);
            EXPECT_EQ(k.save(), -1) << k.what;
        }
        EXPECT_EQ(dir->read(k.bin), file) << k.what;
        EXPECT_EQ(dir->read(k.bmp), picture) << k.what;

        DeleteImage(thumbnailImage);
        thumbnailImage = -1;
        gD.gameClock = 600;
    }
}

// The picture is written first and put in place only once the file is: a
// file that cannot be written leaves the slot's two files as they were, or
// an empty slot empty, and no temporary file behind.
TEST_F(ThumbnailFailureTest, AFileNotWrittenAfterItsPictureLeavesTheSlotAsItWas) {
    const int earlier = CreateArgbSoftImage(16, 16);
    const int later = CreateArgbSoftImage(8, 8);  // a BMP far smaller than either file
    ASSERT_EQ(SaveSoftImageBmp("later.bmp", later), 0);
    const std::string laterPicture = dir->read("later.bmp");
    for (const SlotKind& k : kinds) {
        for (const FileFault& f : fileFaults) {
            for (const bool savedBefore : {false, true}) {
                SCOPED_TRACE(std::string(k.what) + ", " + f.what + (savedBefore ? ", slot saved before" : ", empty slot"));
                if (savedBefore) {
                    thumbnailImage = earlier;
                    ASSERT_EQ(k.save(), 0);
                }
                const std::string file = slotEntry(*dir, k.bin);
                const std::string picture = slotEntry(*dir, k.bmp);
                const std::string names = saveFolderNames();
                dir->write("Re2022Userx.log", "");

                thumbnailImage = later;
                gD.gameClock = 900;  // another moment of the day
                {
                    std::optional<FileSizeLimit> room;
                    if (f.fullDisk) room.emplace(8192);  // the log's lines fit too
                    else setGameFileWriter([](const char*, const void*, std::size_t) { return -1; });
                    EXPECT_EQ(k.save(), -1);
                    setGameFileWriter(nullptr);
                }
                EXPECT_EQ(slotEntry(*dir, k.bin), file);
                EXPECT_EQ(slotEntry(*dir, k.bmp), picture);
                EXPECT_EQ(saveFolderNames(), names) << "nothing added or left behind";
                const std::string log = dir->read("Re2022Userx.log");
                EXPECT_NE(log.find(cp932(k.fileNotMade)), std::string::npos) << log;

                // Written after all: the new picture stands with the new file.
                ASSERT_EQ(k.save(), 0);
                EXPECT_NE(slotEntry(*dir, k.bin), file);
                EXPECT_EQ(slotEntry(*dir, k.bmp), laterPicture);
                std::filesystem::remove(k.bin);
                std::filesystem::remove(k.bmp);
                gD.gameClock = 600;
            }
        }
    }
    thumbnailImage = -1;
    DeleteImage(earlier);
    DeleteImage(later);
}

}  // namespace
