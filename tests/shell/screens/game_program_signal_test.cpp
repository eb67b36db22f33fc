// The game program ended by a termination signal (a logout, a shutdown,
// kill, Ctrl-C) ends as when its window is closed at that moment: in a game
// the day goes to save slot 11 and the settings are written, at the title
// menu the settings are written; the exit status is that of a closed window.
#include "game_process.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct SignalCase {
    const char* name;
    const char* script;     // the headless script; a "signal" line raises it in the program
    const char* killAfter;  // or: sent from outside once the log holds this text (CP932, as written)
    int kills;              // how many times (the second once the game has begun to end)
    bool inGame;            // closed on the game screen (slot 11 saved) or at the title menu
    const char* signal;     // its name in the log
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class GameProgramSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(GameProgramSignal, EndsAsAClosedWindow) {
    const SignalCase& c = GetParam();
    const std::filesystem::path data = std::filesystem::path(binFolder()) / ".." / "gamedata";
    if (!std::filesystem::exists(data / "Re2022a-u.bin") || !std::filesystem::exists(data / "Re2022b-u.bin"))
        GTEST_SKIP() << "the game data are not part of this build";
    TempDir dir;
    std::filesystem::copy(data, dir.path(), std::filesystem::copy_options::recursive);
    dir.write("script.txt", c.script);
    const pid_t pid = startGame();
    ASSERT_GT(pid, 0);
    int status = 0;
    bool exited = false;
    auto ended = [&] { return exited || (exited = waitpid(pid, &status, WNOHANG) == pid); };
    auto logged = [&](const std::string& text) { return dir.read("Re2022Userx.log").find(text) != std::string::npos; };
    if (c.killAfter) {
        EXPECT_TRUE(waitFor([&] { return logged(c.killAfter) || ended(); }, 120));
        kill(pid, SIGTERM);
        if (c.kills > 1) {
            // Another one once the game has begun to end: the save is not cut short.
            waitFor([&] { return logged(cp932(u8"終了シグナル(SIGTERM)")) || ended(); }, 120);
            kill(pid, SIGTERM);
        }
    }
    if (!waitFor(ended, 120)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the game did not end";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 255);  // a closed window's status

    const std::string log = dir.read("Re2022Userx.log");
    const std::string said = cp932(u8"終了シグナル(") + c.signal + cp932(u8")を受けたので");
    EXPECT_NE(log.find(said), std::string::npos);
    EXPECT_TRUE(dir.exists("Re2022z.bin"));  // the settings
    if (c.inGame) {
        EXPECT_NE(log.find(cp932(u8"ゲーム画面が閉じられました。")), std::string::npos);
        ASSERT_TRUE(dir.exists("SaveData/Re2022UsersU11.bin"));
        // The day saved to slot 11 loads and runs to its end.
        const std::string daysim = binFolder() + "/daysim --save 11 . >daysim.txt 2>&1";
        EXPECT_EQ(std::system(daysim.c_str()), 0) << dir.read("daysim.txt");
    } else {
        EXPECT_NE(log.find(cp932(u8"メニュー画面が閉じられました。")), std::string::npos);
        EXPECT_NE(log.find(cp932(u8"プログラムを強制終了しました。")), std::string::npos);
        EXPECT_FALSE(dir.exists("SaveData/Re2022UsersU11.bin"));
    }
}

// Enter starts the day from the title menu; Esc opens the pause menu.
constexpr const char* startDay = "100 key 28 1\n150 key 28 0\n";

INSTANTIATE_TEST_SUITE_P(
    Signals, GameProgramSignal,
    ::testing::Values(
        SignalCase{"TermAtTheTitleMenu", "", "ゲームウインドウを生成しました", 1, false, "SIGTERM"},
        SignalCase{"TermTwiceInPlay", startDay, "ゲームを開始しました。", 2, true, "SIGTERM"},
        SignalCase{"HupInThePauseMenu", "100 key 28 1\n150 key 28 0\n2000 key 1 1\n2100 key 1 0\n3000 signal 1\n",
                   nullptr, 0, true, "SIGHUP"},
        SignalCase{"IntInPlay", "100 key 28 1\n150 key 28 0\n3000 signal 2\n", nullptr, 0, true, "SIGINT"},
        SignalCase{"IntAtTheTitleMenu", "100 signal 2\n", nullptr, 0, false, "SIGINT"}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
