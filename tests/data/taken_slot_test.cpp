// Something other than a file where a slot's file or its thumbnail would be
// written (a folder, a link to a file, to a folder or to nothing, a FIFO).
// In the file's place the save or operation-log save is refused and logged
// before anything is written. In the thumbnail's place the file is written
// all the same, without a picture, and the log says the picture was not
// written. Either way what stands there, with what a link points to, stays.
#include "data/game_file.h"
#include "data/operation_log_file.h"
#include "game_file_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

struct SlotKind {
    const char* what;
    int (*save)();
    int (*load)();
    const char* bin;  // in the folder, and as the log names it
    const char* bmp;
    const char8_t* cannotCreateLead;  // the create-failure line before and after the name
    const char8_t* cannotCreateTail;
};

const SlotKind kinds[] = {
    {"save", [] { return saveGameFile("04", "", false); }, [] { return loadGameFile("04"); },
     "SaveData/Re2022UsersU04.bin", "SaveData/Re2022UsersU04.bmp", u8"セーブ(U)ファイル：", u8" が作成できません。"},
    {"operation log", [] { return saveOperationLog("01", ""); }, [] { return loadOperationLog("01"); },
     "SaveData/Re2022UserLU01.bin", "SaveData/Re2022UserLU01.bmp", u8"操作ログ(U)ファイル：", u8"が作成できません。"},
};

// What the player put in the slot's place.
struct Obstacle {
    const char* what;
    void (*make)(const fs::path& place);
};

const Obstacle obstacles[] = {
    {"a link to a file", [](const fs::path& p) { fs::create_symlink("player.bin", p); }},
    {"a link to a folder", [](const fs::path& p) { fs::create_directory_symlink("players", p); }},
    {"a link to nothing", [](const fs::path& p) { fs::create_symlink("gone.bin", p); }},
    {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
    {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
};

// The place as it stands: a link's target, a folder with its names, a FIFO.
std::string entryOf(const fs::path& place) {
    const fs::file_status s = fs::symlink_status(place);
    if (fs::is_symlink(s)) return "link to " + fs::read_symlink(place).string();
    if (fs::is_directory(s)) {
        std::string names = "folder:";
        for (const auto& e : fs::directory_iterator(place)) names += " " + e.path().filename().string();
        return names;
    }
    if (fs::is_fifo(s)) return "FIFO";
    return fs::exists(s) ? "other" : "nothing";
}

// Every name in a folder.
std::string namesIn(const std::string& folder) {
    std::string names;
    for (const auto& e : fs::directory_iterator(folder)) names += e.path().filename().string() + " ";
    return names;
}

std::string windowsName(const char* name) {
    std::string s = name;
    s[s.find('/')] = '\\';
    return s;
}

class TakenSlotTest : public GameFileTest {
protected:
    void SetUp() override {
        GameFileTest::SetUp();
        dir->write("SaveData/player.bin", "the player's own file");
        dir->write("SaveData/players/inside.bin", "kept");
    }
    // The slot saved before, then `place` taken by `o`; what stands there.
    std::string takeAfterASave(const SlotKind& k, const char* place, const Obstacle& o) {
        EXPECT_EQ(k.save(), 0);
        fs::remove(dir->path() + "/" + place);
        o.make(dir->path() + "/" + place);
        dir->write("Re2022Userx.log", "");
        gD.gameClock = 700;  // a later moment, so a written file differs
        return entryOf(dir->path() + "/" + place);
    }
    void expectThePlayersFilesKept() const {
        EXPECT_EQ(dir->read("SaveData/player.bin"), "the player's own file");
        EXPECT_EQ(namesIn(dir->path() + "/SaveData/players"), "inside.bin ");
        EXPECT_EQ(dir->read("SaveData/players/inside.bin"), "kept");
    }
    std::string cannotCreate(const SlotKind& k, const char* name) const {
        return cp932(k.cannotCreateLead) + windowsName(name) + cp932(k.cannotCreateTail);
    }
    // The place freed, and the game as it was before the load.
    void clear(const char* place) {
        fs::remove(dir->path() + "/" + place);
        resetDeferredData();
        makeGame();
    }
};

TEST_F(TakenSlotTest, ASaveIsRefusedWhereSomethingElseStandsInTheFilesPlace) {
    for (const SlotKind& k : kinds) {
        for (const Obstacle& o : obstacles) {
            SCOPED_TRACE(std::string(k.what) + ": " + o.what);
            const std::string entry = takeAfterASave(k, k.bin, o);
            const std::string picture = dir->read(k.bmp);
            const std::string names = namesIn(dir->path() + "/SaveData");

            EXPECT_EQ(k.save(), -1);
            EXPECT_EQ(entryOf(dir->path() + "/" + k.bin), entry);
            EXPECT_EQ(dir->read(k.bmp), picture) << "the slot's thumbnail is not written either";
            EXPECT_EQ(namesIn(dir->path() + "/SaveData"), names) << "nothing added or removed";
            expectThePlayersFilesKept();
            const std::string log = dir->read("Re2022Userx.log");
            EXPECT_NE(log.find(cannotCreate(k, k.bin)), std::string::npos) << log;
            clear(k.bin);
        }
    }
}

TEST_F(TakenSlotTest, ASaveIsWrittenWithoutAPictureWhereSomethingElseStandsInTheThumbnailsPlace) {
    for (const SlotKind& k : kinds) {
        for (const Obstacle& o : obstacles) {
            SCOPED_TRACE(std::string(k.what) + ": " + o.what);
            const std::string entry = takeAfterASave(k, k.bmp, o);
            const std::string older = dir->read(k.bin);
            const std::string names = namesIn(dir->path() + "/SaveData");

            EXPECT_EQ(k.save(), 0);
            EXPECT_NE(dir->read(k.bin), older) << "the file is written";
            EXPECT_EQ(entryOf(dir->path() + "/" + k.bmp), entry);
            EXPECT_EQ(namesIn(dir->path() + "/SaveData"), names) << "nothing added or removed";
            expectThePlayersFilesKept();
            const std::string log = dir->read("Re2022Userx.log");
            EXPECT_NE(log.find(cannotCreate(k, k.bmp)), std::string::npos) << "the picture is not written: " << log;
            EXPECT_EQ(log.find(cannotCreate(k, k.bin)), std::string::npos) << log;
            EXPECT_EQ(log.find(cp932(u8"古いサムネイル")), std::string::npos) << "nothing removed: " << log;
            gD.gameClock = 0;
            EXPECT_EQ(k.load(), 0) << "the file written reads back";
            clear(k.bmp);
        }
    }
}

}  // namespace
