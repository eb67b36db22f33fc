// Leftovers of killed writes are removed at start; nothing else is.
#include "data/leftover_files.h"
#include "tables/names.h"
#include "tables/settings_record.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

TEST(LeftoverFiles, RemovesOnlyTheTemporaryFilesOfTheGamesOwnWrites) {
    TempDir dir;
    std::strcpy(filePrefix, "Re2022User");
    const struct {
        const char* name;
        bool removed;
    } files[] = {
        {"SaveData/Re2022UsersU10.bin.Ab12Cd", true},
        {"SaveData/Re2022UsersU10.bmp.XyZ123", true},
        {"SaveData/Re2022UsersU01.bin.000000", true},
        {"SaveData/Re2022UserLU03.bin.abcdef", true},
        {"SaveData/Re2022UserLU03.bmp.QWERTY", true},
        {"Re2022z.bin.q1w2e3", true},
        {"SaveData/Re2022UsersU10.bin", false},          // the save itself
        {"SaveData/Re2022UsersU10.bmp", false},
        {"SaveData/Re2022UsersU10.bin.bak", false},      // not the writer's suffix
        {"SaveData/Re2022UsersU10.bin.abc-ef", false},
        {"SaveData/Re2022UsersU10.bin.abcdefg", false},
        {"SaveData/Re2022UsersU1.bin.abcdef", false},    // not a slot name
        {"SaveData/Re2022UserxU10.bin.abcdef", false},
        {"SaveData/Re2022UsersU10.png.abcdef", false},
        {"SaveData/OtherUsersU10.bin.abcdef", false},    // another edition's prefix
        {"SaveData/notes.txt.abcdef", false},
        {"Re2022z.bin", false},
        {"Re2022b-u.bin.abcdef", false},                 // not written by the game
        {"user/Re2022UserU1.bin.abcdef", false},
    };
    for (const auto& f : files) dir.write(f.name, "x");
    std::filesystem::create_directories(dir.path() + "/SaveData/Re2022UsersU02.bin.Folder");

    EXPECT_EQ(removeLeftoverTempFiles(), 6);
    for (const auto& f : files) EXPECT_EQ(dir.exists(f.name), !f.removed) << f.name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/SaveData/Re2022UsersU02.bin.Folder"));
    const std::string log = dir.read("Re2022Userx.log");
    EXPECT_NE(log.find(cp932(u8"書き込み途中の一時ファイル：SaveData\\Re2022UsersU10.bin.Ab12Cdを削除しました。")),
              std::string::npos);
    EXPECT_EQ(removeLeftoverTempFiles(), 0);
}

}  // namespace
