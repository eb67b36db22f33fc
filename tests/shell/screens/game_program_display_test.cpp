// The game program started with the window backend where there is no
// display: the kit's start fails, the program says why and how to run it
// without a window, and ends with 255 instead of running unseen.
#include "menu_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

TEST(GameProgramDisplay, WithoutADisplayTheStartFailsAndSaysSo) {
    const char* bin = std::getenv("KH_BIN_DIR");
    const std::filesystem::path data = std::filesystem::path(bin ? bin : "bin") / ".." / "gamedata";
    if (!std::filesystem::exists(data / "Re2022a-u.bin") || !std::filesystem::exists(data / "Re2022b-u.bin"))
        GTEST_SKIP() << "the game data are not part of this build";
    TempDir dir;
    std::filesystem::copy(data, dir.path(), std::filesystem::copy_options::recursive);
    // No backend, driver or display named; the timeout ends a game that runs unseen.
    const std::string command = "env -u KH_BACKEND -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY timeout 120 " +
                                std::string(bin) + "/Re2022 2>stderr.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    const std::string err = dir.read("stderr.txt");
    EXPECT_NE(err.find("No display"), std::string::npos) << err;
    EXPECT_NE(err.find("KH_BACKEND=headless"), std::string::npos) << err;
    EXPECT_EQ(err.find("No display", err.find("No display") + 1), std::string::npos) << "said once";
    const std::string log = dir.read("Re2022Userx.log");
    EXPECT_NE(log.find("回復不能なエラーが発生しました。(DxLib_Init)"), std::string::npos);
    EXPECT_EQ(log.find("ゲームウインドウを生成しました"), std::string::npos);
}

}  // namespace
