// Something other than a file where a slot's file or its thumbnail would be
// written (a folder, or a link to a file, to a folder or to nothing): the
// save or operation-log save is refused and logged before anything is
// written, and what stands there, with what a link points to, stays.
#include "data/game_file.h"
#include "data/operation_log_file.h"
#include "game_file_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct SlotKind {
    const char* what;
    int (*save)();
    const char* bin;  // in the folder, and as the log names it
    const char* bmp;
    const char8_t* refusalLead;  // the refusal line before and after the name
    const char8_t* refusalTail;
};

const SlotKind kinds[] = {
    {"save", [] { return saveGameFile("04", "", false); }, "SaveData/Re2022UsersU04.bin", "SaveData/Re2022UsersU04.bmp",
     u8"セーブ(U)ファイル：", u8" が作成できません。"},
    {"operation log", [] { return saveOperationLog("01", ""); }, "SaveData/Re2022UserLU01.bin",
     "SaveData/Re2022UserLU01.bmp", u8"操作ログ(U)ファイル：", u8"が作成できません。"},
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
};

// The place as it stands: a link's target, or a folder's mark.
std::string entryOf(const fs::path& place) {
    if (fs::is_symlink(place)) return "link to " + fs::read_symlink(place).string();
    return fs::is_directory(place) ? "folder" : "other";
}

// Every name in SaveData.
std::string saveDataNames(const std::string& root) {
    std::string names;
    for (const auto& e : fs::directory_iterator(root + "/SaveData")) names += e.path().filename().string() + " ";
    return names;
}

std::string windowsName(const char* name) {
    std::string s = name;
    s[s.find('/')] = '\\';
    return s;
}

using TakenSlotTest = GameFileTest;

TEST_F(TakenSlotTest, ASaveIsRefusedWhereSomethingElseStands) {
    const std::string root = dir->path();
    dir->write("SaveData/player.bin", "the player's own file");
    dir->write("SaveData/players/inside.bin", "kept");
    for (const SlotKind& k : kinds) {
        for (bool onThumbnail : {false, true}) {
            for (const Obstacle& o : obstacles) {
                SCOPED_TRACE(std::string(k.what) + (onThumbnail ? ", thumbnail: " : ", file: ") + o.what);
                // A slot saved before, then one of its two places taken.
                ASSERT_EQ(k.save(), 0);
                const char* taken = onThumbnail ? k.bmp : k.bin;
                const char* other = onThumbnail ? k.bin : k.bmp;
                const std::string otherBytes = dir->read(other);
                fs::remove(root + "/" + taken);
                o.make(root + "/" + taken);
                const std::string entry = entryOf(root + "/" + taken);
                const std::string names = saveDataNames(root);
                dir->write("Re2022Userx.log", "");

                gD.gameClock = 700;  // a later moment, so a written file would differ
                EXPECT_EQ(k.save(), -1);
                EXPECT_EQ(entryOf(root + "/" + taken), entry);
                EXPECT_EQ(dir->read(other), otherBytes) << "the slot's other file is not written either";
                EXPECT_EQ(saveDataNames(root), names) << "nothing added or removed";
                EXPECT_EQ(dir->read("SaveData/player.bin"), "the player's own file");
                EXPECT_EQ(dir->read("SaveData/players/inside.bin"), "kept");
                const std::string refusal = cp932(k.refusalLead) + windowsName(taken) + cp932(k.refusalTail);
                EXPECT_NE(dir->read("Re2022Userx.log").find(refusal), std::string::npos) << dir->read("Re2022Userx.log");

                fs::remove(root + "/" + taken);
                gD.gameClock = 600;
            }
        }
    }
}

}  // namespace
