// The game program itself in a game folder with the built archive and start
// data, driven by a headless script: the title menu's ways out end the
// program with their codes.
#include "menu_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

struct ProgramCase {
    const char* name;
    const char* script;
    int exitCode;
    const char* logLine;  // CP932, as written by the program
};

class GameProgramMenu : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(GameProgramMenu, EndsWithItsCode) {
    const ProgramCase& c = GetParam();
    const char* bin = std::getenv("KH_BIN_DIR");
    const std::filesystem::path data = std::filesystem::path(bin ? bin : "bin") / ".." / "gamedata";
    if (!std::filesystem::exists(data / "Re2022a-u.bin") || !std::filesystem::exists(data / "Re2022b-u.bin"))
        GTEST_SKIP() << "the game data are not part of this build";
    TempDir dir;
    std::filesystem::copy(data, dir.path(), std::filesystem::copy_options::recursive);
    dir.write("script.txt", c.script);
    const std::string command = "KH_BACKEND=headless KH_HEADLESS_SCRIPT=script.txt " + std::string(bin) +
                                "/Re2022 2>stderr.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    EXPECT_TRUE(dir.exists("Re2022z.bin"));  // the settings are written on every way out
    EXPECT_NE(dir.read("Re2022Userx.log").find(c.logLine), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, GameProgramMenu,
    ::testing::Values(
        // Esc pressed and released before the music starts (tenth frame).
        ProgramCase{"EscQuits", "20 key 1 1\n50 key 1 0\n", 0, "プログラムを終了しました。(メニュー)"},
        ProgramCase{"QuitButton", "30 press 1 300 920\n60 release 1 300 920\n", 0,
                    "プログラムを終了しました。(メニュー)"},
        ProgramCase{"WindowClosed", "100 close\n", 255, "プログラムを強制終了しました。"},
        // Enter starts the day; the window is closed during play.
        ProgramCase{"WindowClosedInPlay", "100 key 28 1\n150 key 28 0\n3000 close\n", 255,
                    "ゲーム画面が閉じられました。"},
        // Esc in play opens the pause menu; the window is closed there.
        ProgramCase{"WindowClosedInPauseMenu", "100 key 28 1\n150 key 28 0\n2000 key 1 1\n2100 key 1 0\n3000 close\n",
                    255, "ゲーム画面が閉じられました。"},
        // Esc twice: the pause menu opens and returns to the game, which goes on until closed.
        ProgramCase{"EscBackToPlay",
                    "100 key 28 1\n150 key 28 0\n2000 key 1 1\n2100 key 1 0\n2500 key 1 1\n2600 key 1 0\n"
                    "4000 close\n",
                    255, "ゲーム画面が閉じられました。"}),
    [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

}  // namespace
