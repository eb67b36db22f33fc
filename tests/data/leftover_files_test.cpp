// Leftovers of killed writes are removed at start; nothing else is, whatever
// its name: a player's copies of saves, logs, pictures and settings stay.
#include "data/leftover_files.h"
#include "data/game_file.h"
#include "data/operation_log_file.h"
#include "data/settings_file.h"
#include "platform/kit/image.h"
#include "platform/sys/paths.h"
#include "game_file_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using LeftoverFilesTest = GameFileTest;

// Runs `write` in a child process whose files may not grow beyond `limit`
// bytes: the writer is killed by SIGXFSZ half way through the first file that
// is larger, as a power cut or a kill would stop it. True when it was killed.
template <typename Write>
bool killedWhileWriting(rlim_t limit, Write write) {
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit r{limit, limit};
        setrlimit(RLIMIT_FSIZE, &r);
        write();
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

// The names in `folder` that hold the writer's marker.
std::vector<std::string> temporaryNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.find(temporaryFileMarker) != std::string::npos) names.push_back(name);
    }
    return names;
}

TEST_F(LeftoverFilesTest, KilledWritesAreRemovedAndThePlayersCopiesKept) {
    // What the player put there: copies of saves, logs, pictures and the
    // settings, under names a copy takes (six letters or digits among them).
    const char* copies[] = {
        "SaveData/Re2022UsersU01.bin.backup",
        "SaveData/Re2022UsersU01.bin.old123",
        "SaveData/Re2022UserLU01.bin.Copy01",
        "SaveData/Re2022UsersU01.bmp.orig12",
        "SaveData/Re2022UsersU10.bin.Ab12Cd",
        "SaveData/Re2022UsersU01.bin.bak",
        "SaveData/Re2022UsersU01 - Copy.bin",
        "SaveData/Re2022UsersU01.bin.kh-writing",
        "SaveData/Re2022UsersU01.bin.kh-writing.backup-1",
        "SaveData/Re2022UsersU01.bin.kh-writing.Ab3-Z9",
        "SaveData/notes.txt.kh-writing.Ab3xZ9",
        "SaveData/Re2022UsersU1.bin.kh-writing.Ab3xZ9",
        "SaveData/OtherUsersU10.bin.kh-writing.Ab3xZ9",
        // Slots the game never writes, and a seventh letter after the marker.
        "SaveData/Re2022UsersU00.bin.kh-writing.backup",
        "SaveData/Re2022UsersU12.bin.kh-writing.Ab3xZ9",
        "SaveData/Re2022UsersU99.bmp.kh-writing.backup",
        "SaveData/Re2022UserLU00.bin.kh-writing.Ab3xZ9",
        "SaveData/Re2022UserLU11.bin.kh-writing.backup",
        "SaveData/Re2022UsersU01.bin.kh-writing.Ab3xZ9q",
        "Re2022z.bin.backup",
        "Re2022z.bin.1",
        "Re2022b-u.bin.kh-writing.Ab3xZ9",
        "user/Re2022UserU1.bin.kh-writing.Ab3xZ9",
    };
    for (const char* c : copies) dir->write(c, std::string("the player's own ") + c);
    // A folder and a link named like a leftover are not the writer's either.
    fs::create_directories(dir->path() + "/SaveData/Re2022UsersU02.bin.kh-writing.Folder");
    fs::create_symlink("Re2022UsersU01.bin.backup", dir->path() + "/SaveData/Re2022UsersU04.bin.kh-writing.Link01");

    // Leftovers of the first and last slots of each kind and of the settings.
    const char* edges[] = {
        "SaveData/Re2022UsersU01.bin.kh-writing.backup",
        "SaveData/Re2022UsersU11.bmp.kh-writing.Ab3xZ9",
        "SaveData/Re2022UserLU01.bin.kh-writing.x1Y2z3",
        "SaveData/Re2022UserLU10.bmp.kh-writing.Ab3xZ9",
        "Re2022z.bin.kh-writing.Qw12er",
    };
    for (const char* e : edges) dir->write(e, "half written");
    // Real leftovers: saves, logs and the settings killed while they were written.
    ASSERT_EQ(saveGameFile("03", "", false), 0);
    const std::string save = dir->read("SaveData/Re2022UsersU03.bin");
    const std::string picture = dir->read("SaveData/Re2022UsersU03.bmp");
    thumbnailImage = -1;  // a blank 240 x 128 picture of 92 KB: killed in the picture
    EXPECT_TRUE(killedWhileWriting(4096, [] { saveGameFile("03", "", false); }));
    EXPECT_TRUE(killedWhileWriting(4096, [] { saveOperationLog("07", ""); }));
    // A small picture, written whole under its temporary name: killed in the
    // file, both temporaries are left.
    thumbnailImage = CreateArgbSoftImage(1, 1);
    EXPECT_TRUE(killedWhileWriting(4096, [] { saveGameFile("03", "", false); }));
    EXPECT_TRUE(killedWhileWriting(4096, [] { saveOperationLog("07", ""); }));
    EXPECT_TRUE(killedWhileWriting(64, [] { saveEnvironment(); }));
    DeleteImage(thumbnailImage);
    thumbnailImage = -1;
    const std::vector<std::string> left = temporaryNames(dir->path() + "/SaveData");
    // Four killed writes, two pictures of those killed in the file and four
    // edges; eleven copies, the folder and the link.
    ASSERT_EQ(left.size(), 10u + 13u);
    ASSERT_EQ(temporaryNames(dir->path()).size(), 3u);  // two of the settings and a copy

    EXPECT_EQ(removeLeftoverTempFiles(), 12);
    for (const char* c : copies) EXPECT_EQ(dir->read(c), std::string("the player's own ") + c) << c;
    for (const char* e : edges) EXPECT_FALSE(dir->exists(e)) << e;
    EXPECT_TRUE(fs::is_directory(dir->path() + "/SaveData/Re2022UsersU02.bin.kh-writing.Folder"));
    EXPECT_TRUE(fs::is_symlink(dir->path() + "/SaveData/Re2022UsersU04.bin.kh-writing.Link01"));
    EXPECT_EQ(temporaryNames(dir->path() + "/SaveData").size(), 13u);
    EXPECT_EQ(temporaryNames(dir->path()).size(), 1u);
    EXPECT_EQ(dir->read("SaveData/Re2022UsersU03.bin"), save);  // the slot itself stays
    EXPECT_EQ(dir->read("SaveData/Re2022UsersU03.bmp"), picture);

    const std::string log = dir->read("Re2022Userx.log");
    for (const std::string& name : left) {
        if (name.rfind("Re2022UsersU03.", 0) != 0 && name.rfind("Re2022UserLU07.", 0) != 0) continue;
        const std::string line = cp932(u8"書き込み途中の一時ファイル：") + "SaveData\\" + name + cp932(u8"を削除しました。");
        EXPECT_NE(log.find(line), std::string::npos) << name;
    }
    EXPECT_EQ(removeLeftoverTempFiles(), 0);
}

}  // namespace
