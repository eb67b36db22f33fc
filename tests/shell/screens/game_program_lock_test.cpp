// A game runs in its folder; its lock file is deleted or replaced by a new
// file under it (a player emptying Temp). A second game started there is
// still refused before it touches anything, and the first game goes on with
// its log whole.
#include "game_process.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A named change to the lock file, made while the first game is running; the name is what gtest
// prints and uses as the test name.
struct LockFileChange {
    const char* name;
    std::function<void(const TempDir&)> change;
};

void PrintTo(const LockFileChange& c, std::ostream* out) { *out << c.name; }

class GameProgramLock : public ::testing::TestWithParam<LockFileChange> {};

TEST_P(GameProgramLock, ASecondGameIsRefusedWhileTheFirstRuns) {
    const std::filesystem::path data = std::filesystem::path(binFolder()) / ".." / "gamedata";
    if (!std::filesystem::exists(data / "Re2022a-u.bin") || !std::filesystem::exists(data / "Re2022b-u.bin"))
        GTEST_SKIP() << "the game data are not part of this build";
    TempDir dir;
    std::filesystem::copy(data, dir.path(), std::filesystem::copy_options::recursive);
    // An empty script gives the first game no input, so it stays at its title menu until it is
    // signalled.
    dir.write("script.txt", "");  // the first game stays at its title menu
    const pid_t first = startGame();
    ASSERT_GT(first, 0);
    int status = 0;
    bool exited = false;
    // The exit is cached once waitpid has reaped the child, so later calls do not wait on a
    // process id that is gone.
    auto ended = [&] { return exited || (exited = waitpid(first, &status, WNOHANG) == first); };
    auto log = [&] { return dir.read("Re2022Userx.log"); };
    // Waits up to 120 s until the log shows the window-creation line, or until the game has exited
    // early.
    EXPECT_TRUE(waitFor([&] { return log().find(cp932(u8"ゲームウインドウを生成しました")) != std::string::npos || ended(); },
                        120));
    ASSERT_FALSE(ended()) << dir.read("stderr.txt");
    // A snapshot of the log: every later read must begin with it, which rfind(before, 0) == 0
    // checks.
    const std::string before = log();

    // The changes use paths relative to the current folder, as the games do, so the current folder
    // is taken to be the test folder.
    GetParam().change(dir);
    dir.write("second.txt", "100 close\n");
    const std::string second = "KH_BACKEND=headless KH_HEADLESS_SCRIPT=second.txt " + binFolder() +
                               "/Re2022 >second.out 2>second.err";
    const int secondStatus = std::system(second.c_str());
    // The second game must exit with 255 and print the already-running message to its stderr.
    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 255);
    EXPECT_NE(dir.read("second.err").find(utf8(u8"このフォルダでは、すでにゲームが実行中です。")), std::string::npos)
        << dir.read("second.err");
    EXPECT_EQ(log().rfind(before, 0), 0u) << "the first game's log was emptied";

    // The first game still ends as it would have.
    kill(first, SIGTERM);
    // If SIGTERM does not end the game within 120 s, it is killed and reaped so that no child
    // outlives the test.
    if (!waitFor(ended, 120)) {
        kill(first, SIGKILL);
        waitpid(first, &status, 0);
        FAIL() << "the first game did not end";
    }
    // After SIGTERM the first game still exits with 255, keeps its earlier log lines and logs its
    // forced end.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255);
    const std::string after = log();
    EXPECT_EQ(after.rfind(before, 0), 0u);
    EXPECT_NE(after.find(cp932(u8"プログラムを強制終了しました。")), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    LockFile, GameProgramLock,
    ::testing::Values(LockFileChange{"Deleted", [](const TempDir&) { std::filesystem::remove("Temp/instance.lock"); }},
                      LockFileChange{"ReplacedByANewFile",
                                     [](const TempDir& d) {
                                         std::filesystem::remove("Temp/instance.lock");
                                         d.write("Temp/instance.lock", "");
                                     }},
                      LockFileChange{"TempEmptied", [](const TempDir&) {
                                         // Removes the whole Temp folder and creates it again
                                         // empty.
                                         std::filesystem::remove_all("Temp");
                                         std::filesystem::create_directory("Temp");
                                     }}),
    [](const ::testing::TestParamInfo<LockFileChange>& info) { return std::string(info.param.name); });

}  // namespace
