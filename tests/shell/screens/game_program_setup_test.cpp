// The game program itself in a copy of the game folder, driven by a headless
// script: game set-up that fails while the sound worker is still loading
// ends the program cleanly with its message logged once, a save the game
// writes names its day so that the save list's card shows it, and the game
// folder's path may hold any letters up to the length the archive allows.
#include "data/container.h"
#include "data/slot_lists.h"
#include "platform/sys/text.h"
#include "tables/names.h"
#include "sanitizer_report.h"
#include "scoped_state.h"
#include "temp_dir.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The title menu's start button, its save-list button and the first card of
// the list (presses and releases in frames of their own, at the earliest
// frames of the menu, while the sound worker is still loading).
constexpr char startAtOnce[] = "20 press 1 366 642\n50 release 1 366 642\n";
constexpr char firstSaveAtOnce[] =
    "20 press 1 366 737\n50 release 1 366 737\n100 press 1 781 409\n130 release 1 781 409\n";

class GameProgramSetUp : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = std::getenv("KH_BIN_DIR");
        binDir = bin ? bin : "bin";
        const std::filesystem::path data = std::filesystem::path(binDir) / ".." / "gamedata";
        if (!std::filesystem::exists(data / "Re2022a-u.bin") || !std::filesystem::exists(data / "Re2022b-u.bin") ||
            !std::filesystem::exists(std::filesystem::path(binDir) / "Re2022"))
            GTEST_SKIP() << "the game program or its data are not part of this build";
        dir = std::make_unique<TempDir>();
        std::filesystem::copy(data, dir->path(), std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(std::filesystem::path(dir->path()) / "SaveData");
    }
    // Runs the program with `script` in the game folder `folder` (the
    // working directory); its exit status.
    int run(const std::string& script) {
        dir->write(folder + "script.txt", script);
        const std::string command =
            "KH_BACKEND=headless KH_HEADLESS_SCRIPT=script.txt " + binDir + "/Re2022 >stdout.txt 2>stderr.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string log() const { return dir->read(folder + "Re2022Userx.log"); }
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
        return n;
    }
    void expectNoSanitizerReport() const {
        const std::string err = dir->read(folder + "stderr.txt");
        EXPECT_EQ(sanitizerReportIn(err), nullptr) << err.substr(0, 2000);
    }

    std::string binDir;
    std::unique_ptr<TempDir> dir;
    std::string folder;  // the game folder under dir, with its "/"; empty: dir itself
};

struct FatalCase {
    const char* name;
    const char* script;
    const char8_t* message;
};

class FatalSetUp : public GameProgramSetUp, public ::testing::WithParamInterface<FatalCase> {
protected:
    void SetUp() override {
        GameProgramSetUp::SetUp();
        if (IsSkipped()) return;
        // No start preset U0 for a plain start; and a save cut short in slot 1,
        // made by daysim in this folder.
        std::filesystem::remove(std::filesystem::path(dir->path()) / "user" / "Re2022UserU0.bin");
        const ToolRun made = runDaysim("--preset U6 --mode 1 --save-at 21:00 --save-slot 01 .");
        ASSERT_EQ(made.status, 0) << made.out;
        const std::string save = dir->read("SaveData/Re2022UsersU01.bin");
        ASSERT_GT(save.size(), 2000u);
        dir->write("SaveData/Re2022UsersU01.bin", save.substr(0, save.size() / 2));
        // Log level 2: the sound worker's end and the steps of set-up are logged.
        dir->write("Re2022d.cnf", "dbgflg=2\n");
    }
};

TEST_P(FatalSetUp, EndsWith255AndItsMessageOnce) {
    const FatalCase& c = GetParam();
    EXPECT_EQ(run(c.script), 255);
    expectNoSanitizerReport();
    const std::string l = log();
    EXPECT_EQ(count(l, cp932(c.message)), 1) << "logged once";
    EXPECT_EQ(count(dir->read("stderr.txt"), utf8(c.message)), 1) << "shown once";
    // The sound worker had ended and set-up was ready before the file was
    // loaded; the day never started.
    const std::size_t failed = l.find(cp932(c.message));
    EXPECT_LT(l.find("サウンドファイルのセットアップを終了しました"), failed);
    EXPECT_LT(l.find("ゲーム本体の準備を完了しました。"), failed);
    EXPECT_EQ(l.find("ゲームを開始しました。"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    EarliestFrame, FatalSetUp,
    ::testing::Values(FatalCase{"MissingPreset", startAtOnce,
                                u8"必須ユーザゲームファイル：user\\Re2022UserU0.binが存在しないか異常です。-1"},
                      FatalCase{"DamagedSave", firstSaveAtOnce, u8"セーブデータ回復中に継続不能なエラーが発生しました。"}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

// A start late enough for the sound worker to have ended (set-up waits for
// it on the virtual clock); F1 (an operation that is recorded); Esc, F12 and
// the first card: the operation log to slot 1; the pause menu's save and
// quit into slot 1; then the window is closed on the title menu that comes back.
constexpr char saveToSlot1[] =
    "5000 key 28 1\n5050 key 28 0\n9000 key 59 1\n9200 key 59 0\n10000 key 1 1\n10200 key 1 0\n"
    "11000 key 88 1\n11200 key 88 0\n12000 move 781 409\n12000 press 1 781 409\n12100 release 1 781 409\n"
    "14000 move 900 512\n14000 press 1 900 512\n14100 release 1 900 512\n"
    "16000 move 781 409\n16000 press 1 781 409\n16100 release 1 781 409\n21000 close\n";

std::string textOf(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

TEST_F(GameProgramSetUp, ItsSaveAndOperationLogNameTheDayOnTheirCards) {
    EXPECT_EQ(run(saveToSlot1), 255);
    expectNoSanitizerReport();
    // Each header's title is the day's option summary.
    const std::string summary = cp932(u8"（通常実行，04:20開始，臨時列車：多，番線：[");
    for (const char* name : {"SaveData/Re2022UsersU01.bin", "SaveData/Re2022UserLU01.bin"}) {
        ASSERT_TRUE(dir->exists(name)) << name;
        const std::string file = dir->read(name);
        GameFileHeader h{};
        ASSERT_GE(file.size(), 2 + sizeof h);
        std::memcpy(&h, file.data() + 2, sizeof h);
        EXPECT_EQ(textOf(h.title, sizeof h.title).rfind(summary, 0), 0u) << name;
    }
    // The lists' cards of slot 1 show their two lines: the run kind and start,
    // and the extra trains with the run mode at the time of the save.
    copyText(filePrefix, filePrefixSize, "Re2022User");
    saveListLoaded = logListLoaded = 0;
    scanSaveFiles();
    scanOperationLogs();
    for (const char* texts : {saveSlotTexts[1], logSlotTexts[1]}) {
        EXPECT_EQ(textOf(texts, slotLineBytes), cp932(u8"通常実行，04:20開始"));
        EXPECT_EQ(textOf(texts + slotLineBytes, slotLineBytes).rfind(cp932(u8"臨時列車：多，自動"), 0), 0u);
    }
}

// The game under a folder of any name: one whose path holds a "\", a space
// and Japanese letters, and names whose bytes, read as code page 932, come
// back from UTF-16 as other bytes (ED 95 as FA B1), beside ones that come
// back the same. From each it opens its asset archive, starts a day from the
// title menu (Enter) and saves it into slot 11 when its window is closed
// during play.
TEST_F(GameProgramSetUp, StartsUnderAFolderOfAnyName) {
    const char8_t* const folders[] = {u8"霧浜 a\\b/game", u8"한", u8"풰", u8"한국", u8"霧浜駅", u8"🚃", u8"ｷﾘﾊﾏ", u8"game"};
    for (const char8_t* name : folders) {
        SCOPED_TRACE(utf8(name));
        folder = utf8(name) + "/";
        const std::filesystem::path game = std::filesystem::path(dir->path()) / folder;
        std::filesystem::create_directories(game / "SaveData");
        std::filesystem::copy(std::filesystem::path(binDir) / ".." / "gamedata", game,
                              std::filesystem::copy_options::recursive);
        {
            const ScopedWorkingFolder inGame(game);
            ASSERT_TRUE(inGame.ok());
            EXPECT_EQ(run("5000 key 28 1\n5050 key 28 0\n9000 close\n"), 255);
        }
        expectNoSanitizerReport();
        const std::string l = log();
        EXPECT_EQ(l.find(cp932(u8"必須ファイル")), std::string::npos) << l.substr(0, 2000);
        EXPECT_NE(l.find(cp932(u8"ゲームを開始しました。")), std::string::npos);
        EXPECT_TRUE(dir->exists(folder + "SaveData/Re2022UsersU11.bin"));
    }
    EXPECT_FALSE(dir->exists("SaveData/Re2022UsersU11.bin"));
}

// The asset archive's path is bounded, in the archive's unit (UTF-16, one
// per character as the archive reads the path's bytes): from a game folder
// whose path counts more than 505 it cannot be read, and the refusal says so
// with both counts, whole, parted by a space from the message's figure, at
// any length (beyond 1,024 bytes as well) and for a path whose bytes
// outnumber its units; from one of 505 the game starts.
TEST_F(GameProgramSetUp, TheLongestFolderPathIsNamedWhenItIsExceeded) {
    const struct {
        std::size_t units;
        std::size_t pairs;  // of "あ" in the path, six bytes and three units each
    } cases[] = {{505, 0}, {506, 0}, {1100, 0}, {506, 100}};
    ASSERT_LT(dir->path().size(), 250u) << "the temporary folder's path is too long for this test";
    for (const auto& c : cases) {
        const std::string game = folderOfUnits(dir->path(), c.units, c.pairs);
        SCOPED_TRACE(std::to_string(c.units) + " units, " + std::to_string(game.size()) + " bytes");
        folder = game.substr(dir->path().size() + 1) + "/";
        std::filesystem::create_directories(game + "/SaveData");
        std::filesystem::copy(std::filesystem::path(binDir) / ".." / "gamedata", game,
                              std::filesystem::copy_options::recursive);
        {
            const ScopedWorkingFolder inGame(game);
            ASSERT_TRUE(inGame.ok());
            EXPECT_EQ(run("3000 close\n"), 255);
        }
        expectNoSanitizerReport();
        const std::string l = log();
        const std::string shown = dir->read(folder + "stderr.txt");
        if (c.units == 505) {
            EXPECT_EQ(l.find(cp932(u8"必須ファイル")), std::string::npos) << l.substr(0, 2000);
            EXPECT_NE(l.find(cp932(u8"メニュー画面が閉じられました。")), std::string::npos);
        } else {
            const std::string refusal =
                utf8(u8"必須ファイル：Re2022a.binが存在しないか異常です。-1 ゲームフォルダのパスが") +
                std::to_string(c.units) +
                utf8(u8"文字あります。アーカイブはパスが505文字以下のフォルダからしか読めません。");
            EXPECT_NE(shown.find(refusal), std::string::npos) << shown;
            EXPECT_NE(l.find(cp932(reinterpret_cast<const char8_t*>(refusal.c_str()))), std::string::npos);
        }
        std::filesystem::remove_all(game);
    }
}

}  // namespace
