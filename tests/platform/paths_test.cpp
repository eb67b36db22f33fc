#include "platform/sys/paths.h"

#include "scoped_state.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(ExeBaseName, StripsFolderAndExtension) {
    const struct {
        const char* argv0;
        const char* base;
    } cases[] = {
        {"/usr/games/Re2022", "Re2022"},
        {"./Hx2019", "Hx2019"},
        {"Re2022v9.exe", "Re2022v9"},
        {"dir.d/game", "game"},
        {".hidden", ".hidden"},
    };
    for (const auto& c : cases) {
        char out[64];
        ASSERT_EQ(exeBaseName(c.argv0, out, sizeof out), 0) << c.argv0;
        EXPECT_STREQ(out, c.base);
    }
    char small[4];
    EXPECT_EQ(exeBaseName("/x/longname", small, sizeof small), -1);
    EXPECT_EQ(exeBaseName("/x/", small, sizeof small), -1);
}

TEST(ResolvePath, BackslashesAndCaseInsensitiveComponents) {
    TempDir dir;
    dir.write("SaveData/Re2022UsersU01.bin", "x");
    char out[sysPathMax];
    ASSERT_EQ(resolvePath("savedata\\RE2022USERSU01.BIN", out, sizeof out), 0);
    EXPECT_STREQ(out, "SaveData/Re2022UsersU01.bin");
    // A name that does not exist keeps its spelling; its folder is still found.
    ASSERT_EQ(resolvePath("SAVEDATA\\new.bin", out, sizeof out), 0);
    EXPECT_STREQ(out, "SaveData/new.bin");
    EXPECT_TRUE(fileExists("SAVEDATA\\re2022userSU01.bin"));
    EXPECT_TRUE(folderExists("savedata"));
}

// A "\" in an absolute path (the folder the game runs in, a tool's argument)
// is part of a folder's name; only the game's own relative names use it as a
// separator.
TEST(ResolvePath, AbsolutePathsKeepTheirBackslashes) {
    TempDir dir;
    const std::string folder = dir.path() + "/a\\b";
    ASSERT_EQ(makeFolder(folder.c_str()), 0);
    dir.write("a\\b/Re2022z.bin", "settings");
    char out[sysPathMax];
    ASSERT_EQ(resolvePath((folder + "/RE2022Z.BIN").c_str(), out, sizeof out), 0);
    EXPECT_EQ(std::string(out), folder + "/Re2022z.bin");
    ASSERT_EQ(resolvePath((folder + "/SaveData\\x.bin").c_str(), out, sizeof out), 0);
    EXPECT_EQ(std::string(out), folder + "/SaveData\\x.bin");
    ASSERT_EQ(resolvePath("a\\b\\re2022z.bin", out, sizeof out), 0);
    EXPECT_STREQ(out, "a/b/re2022z.bin");  // a game name: folders a and b

    EXPECT_TRUE(fileExists((folder + "/Re2022z.bin").c_str()));
    EXPECT_TRUE(folderExists(folder.c_str()));
    ASSERT_EQ(writeFileAtomically((folder + "/new.bin").c_str(), "new", 3), 0);
    EXPECT_EQ(dir.read("a\\b/new.bin"), "new");
    FileHandle f(openFile((folder + "/new.bin").c_str(), "rb"));
    EXPECT_TRUE(f);
    // The game's names inside such a folder.
    const ScopedWorkingFolder inFolder(folder);
    ASSERT_TRUE(inFolder.ok());
    ASSERT_EQ(makeFolder("SaveData"), 0);
    ASSERT_EQ(writeFileAtomically("SaveData\\Re2022UsersU01.bin", "save", 4), 0);
    EXPECT_EQ(dir.read("a\\b/SaveData/Re2022UsersU01.bin"), "save");
    EXPECT_EQ(removeFile("SAVEDATA\\re2022userSU01.bin"), 0);
}

TEST(ResolvePath, TrailByteBackslashIsNotASeparator) {
    // "表" is 0x95 0x5C in CP932: its trail byte must stay as it is.
    const char name[] = {'\x95', '\\', '.', 't', 'x', 't', 0};
    char out[sysPathMax];
    ASSERT_EQ(resolvePath(name, out, sizeof out), 0);
    EXPECT_EQ(std::string(out), std::string(name));
}

TEST(ResolvePath, RefusesWhatDoesNotFit) {
    char out[8];
    EXPECT_EQ(resolvePath("abcdefghij", out, sizeof out), -1);
    std::string longPath(sysPathMax + 10, 'a');
    char big[sysPathMax];
    EXPECT_EQ(resolvePath(longPath.c_str(), big, sizeof big), -1);
}

TEST(WriteFileAtomically, ReplacesWholeOrNotAtAll) {
    TempDir dir;
    dir.write("f.bin", "old");
    ASSERT_EQ(writeFileAtomically("F.BIN", "new contents", 12), 0);
    EXPECT_EQ(dir.read("f.bin"), "new contents");
    // A folder that does not exist: failure, nothing left behind.
    EXPECT_EQ(writeFileAtomically("nofolder\\f.bin", "x", 1), -1);
    EXPECT_FALSE(dir.exists("nofolder"));
}

// Only a regular file is ever replaced: a link of any kind, a folder or a
// FIFO in the target's place refuses the write, stays as it was (a link is
// not followed) and no temporary file is left beside it.
TEST(WriteFileAtomically, LeavesAPlaceThatIsNotAFile) {
    namespace fs = std::filesystem;
    TempDir dir;
    dir.write("player.bin", "the player's");
    fs::create_directory("players");
    const struct {
        const char* what;
        void (*make)();
    } cases[] = {
        {"a link to a file", [] { fs::create_symlink("player.bin", "f.bin"); }},
        {"a link to a folder", [] { fs::create_directory_symlink("players", "f.bin"); }},
        {"a link to nothing", [] { fs::create_symlink("gone.bin", "f.bin"); }},
        {"a folder", [] { fs::create_directory("f.bin"); }},
        {"a FIFO", [] { ASSERT_EQ(::mkfifo("f.bin", 0600), 0); }},
    };
    for (const auto& c : cases) {
        c.make();
        const fs::file_status before = fs::symlink_status("f.bin");
        EXPECT_TRUE(placeTakenByNonFile("F.BIN")) << c.what;
        EXPECT_EQ(writeFileAtomically("F.BIN", "new", 3), -1) << c.what;
        EXPECT_EQ(fs::symlink_status("f.bin").type(), before.type()) << c.what;
        EXPECT_EQ(dir.read("player.bin"), "the player's") << c.what;
        EXPECT_TRUE(fs::is_empty("players")) << c.what;
        int entries = 0;
        for (const auto& e : fs::directory_iterator(".")) entries += e.path().filename() == "f.bin" ? 0 : 1;
        EXPECT_EQ(entries, 2) << c.what << ": only player.bin and players";
        fs::remove("f.bin");
    }
    EXPECT_FALSE(placeTakenByNonFile("f.bin"));  // nothing there
    dir.write("f.bin", "old");
    EXPECT_FALSE(placeTakenByNonFile("f.bin"));
    EXPECT_EQ(writeFileAtomically("f.bin", "new", 3), 0);
    EXPECT_EQ(dir.read("f.bin"), "new");
}

// A staged file stands under its temporary name until it is put in place;
// one let go without that leaves the target as it was and nothing beside it.
TEST(StagedFile, ReplacesItsTargetOnlyWhenPlaced) {
    namespace fs = std::filesystem;
    TempDir dir;
    const auto names = [] {
        std::string all;
        for (const auto& e : fs::directory_iterator(".")) all += e.path().filename().string() + " ";
        return all;
    };
    dir.write("f.bin", "old");
    {
        StagedFile file;
        ASSERT_EQ(file.write("F.BIN", "new", 3), 0);
        EXPECT_EQ(dir.read("f.bin"), "old");
        std::string temporary;
        for (const auto& e : fs::directory_iterator("."))
            if (e.path().filename() != "f.bin") temporary = e.path().filename().string();
        EXPECT_EQ(temporaryNameTargetLength(temporary.c_str()), 5u) << temporary;
        EXPECT_EQ(dir.read(temporary), "new");
    }
    EXPECT_EQ(dir.read("f.bin"), "old");
    EXPECT_EQ(names(), "f.bin ");

    StagedFile file;
    EXPECT_EQ(file.place(), -1) << "nothing written";
    ASSERT_EQ(file.write("f.bin", "newer", 5), 0);
    ASSERT_EQ(file.write("f.bin", "newest", 6), 0);  // the first one goes
    EXPECT_EQ(file.place(), 0);
    EXPECT_EQ(dir.read("f.bin"), "newest");
    EXPECT_EQ(names(), "f.bin ");
    EXPECT_EQ(file.place(), -1) << "placed once";
}

TEST(Folders, MakeAndRemove) {
    TempDir dir;
    EXPECT_EQ(makeFolder("Temp"), 0);
    EXPECT_EQ(makeFolder("temp"), -1);  // exists already
    dir.write("Temp/a.tmp", "");
    EXPECT_EQ(removeFile("TEMP\\A.TMP"), 0);
    EXPECT_FALSE(dir.exists("Temp/a.tmp"));
    EXPECT_EQ(removeFile("Temp\\a.tmp"), -1);
}

}  // namespace
