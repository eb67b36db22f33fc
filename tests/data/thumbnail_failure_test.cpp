// A save or an operation log whose new thumbnail cannot be written: the file
// is written and the older picture beside it goes, so the slot's card shows no
// picture rather than another game's. When the file cannot be written either,
// the older file keeps its picture.
#include "data/game_file.h"
#include "data/operation_log_file.h"
#include "platform/kit/image.h"
#include "game_file_fixture.h"
#include "scoped_state.h"

#include <gtest/gtest.h>

#include <csignal>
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
    const char8_t* removed;  // the log line of the removal
};

const SlotKind kinds[] = {
    {"save", [] { return saveGameFile("04", "", false); }, "SaveData/Re2022UsersU04.bin",
     "SaveData/Re2022UsersU04.bmp", u8"セーブ(U)ファイル：古いサムネイルSaveData\\Re2022UsersU04.bmpを削除しました。"},
    {"operation log", [] { return saveOperationLog("01", ""); }, "SaveData/Re2022UserLU01.bin",
     "SaveData/Re2022UserLU01.bmp", u8"操作ログ(U)ファイル：古いサムネイルSaveData\\Re2022UserLU01.bmpを削除しました。"},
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

}  // namespace
