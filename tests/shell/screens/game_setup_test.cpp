// Game set-up from the menu's choices: refusals that lead back to the menu
// with a message, and the closed window's save to slot 11, which loads again
// and lets the day go on.
#include "game_fixture.h"

#include "platform/backend/headless/headless.h"
#include "platform/kit/sound_internal.h"
#include "platform/kit/window.h"
#include "data/game_file.h"
#include "data/log.h"
#include "data/slot_lists.h"
#include "data/operation_log_file.h"
#include "play/play_state.h"
#include "shell/game_setup.h"
#include "shell/screens/list_pages.h"
#include "shell/screens/menu_resources.h"
#include "shell/screens/title_menu.h"
#include "tables/global_data.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>

namespace {

struct RefusalCase {
    const char* name;
    int logSlot;           // -1 none
    int saveSlot;          // -1 none
    const char* fileBytes;  // written as the chosen slot's file when not null
};

class GameRefusal : public GameTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(GameRefusal, GoesBackToTheMenuWithAMessage) {
    const RefusalCase& c = GetParam();
    if (c.fileBytes)
        dir->write(c.saveSlot > 0 ? "SaveData/Re2022UsersU06.bin" : "SaveData/Re2022UserLU03.bin", c.fileBytes);
    chosenLogSlot = c.logSlot;
    chosenSaveSlot = c.saveSlot;
    const std::size_t messagesBefore = headlessMessages().size();
    EXPECT_EQ(start(), gameSetUpBackToMenu);
    EXPECT_EQ(headlessMessages().size(), messagesBefore + 1);
    EXPECT_TRUE(kitRunning()) << "the menu goes on";
    EXPECT_EQ(replayState, 0);
    reopenTitleMenu();
    EXPECT_EQ(titleMenuFrame(), ScreenOutcome::goesOn);
    // A plain start still works afterwards.
    chosenLogSlot = chosenSaveSlot = -1;
    EXPECT_EQ(start(), gameSetUpDone);
    EXPECT_EQ(gD.gameClock, 260);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, GameRefusal,
    ::testing::Values(RefusalCase{"MissingLog", 7, -1, nullptr},
                      RefusalCase{"LogWithoutMagic", 3, -1, "not an operation log at all, only some text"},
                      RefusalCase{"MissingSave", -1, 6, nullptr},
                      RefusalCase{"SaveWithoutMagic", -1, 6, "not a save at all"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Voices playing now, of every sound loaded.
int playingVoices() {
    const auto sounds = allSounds();
    std::lock_guard<std::mutex> g(mixerLock());
    int n = 0;
    for (const auto& sound : sounds)
        for (int k = 0; k < sound->voiceCount; ++k)
            if (sound->voices[k].playing) ++n;
    return n;
}

// A listed save removed between the list's scan and its choice: set-up
// refuses it, and the menu comes back as a pass start opens it.
TEST_F(GameTest, ARefusedSlotLeadsBackToTheMenuAsAPassStartOpensIt) {
    ASSERT_EQ(daysim("--preset U1 --mode 1 --save-at 09:10 --save-slot 05"), 0);
    // A pass at log level 2, which logs the sound worker's start.
    endKitForPass();
    dir->write("Re2022d.cnf", "dbgflg=2\n");
    truncateLog();
    openPass();
    int fresh[menuItemCount];
    std::copy(menuItemFlags, menuItemFlags + menuItemCount, fresh);
    for (int f = 0; f < 12; ++f) ASSERT_EQ(titleMenuFrame(), ScreenOutcome::goesOn);
    ASSERT_EQ(playingVoices(), 1) << "the title music starts in the tenth frame";

    actOnItem(2);  // 10:00
    actOnItem(itemAutomatic1);
    actOnItem(itemSaveList);
    ASSERT_EQ(titleMenuFrame(), ScreenOutcome::goesOn);
    ASSERT_EQ(saveSlotInfo[5].v[0], 1) << "slot 5 is listed";
    std::filesystem::remove(std::filesystem::path(dir->path()) / "SaveData" / "Re2022UsersU05.bin");
    actOnItem(itemSaveBack + 5);
    ASSERT_EQ(titleMenuFrame(), ScreenOutcome::startGame);
    ASSERT_EQ(start(), gameSetUpBackToMenu);

    reopenTitleMenu();
    EXPECT_TRUE(std::equal(fresh, fresh + menuItemCount, menuItemFlags)) << "the ticks of a fresh start";
    EXPECT_EQ(chosenSaveSlot, -1);
    for (int f = 0; f < 15; ++f) ASSERT_EQ(titleMenuFrame(), ScreenOutcome::goesOn);
    EXPECT_EQ(playingVoices(), 1) << "the title music is not started again";
    EXPECT_EQ(occurrences(log(), "サウンドファイルのセットアップを開始します。"), 1);
    actOnItem(itemSaveList);
    ASSERT_EQ(titleMenuFrame(), ScreenOutcome::goesOn);
    EXPECT_EQ(saveListLoaded, 1) << "the list is scanned again";
    EXPECT_EQ(saveSlotInfo[5].v[0], 0) << "the vanished slot is no longer listed";
}

// The log of a replay is read once: its two recovery lines (logged at log
// levels 2 and 3) appear once each, and the replay starts from its header.
TEST_F(GameTest, AReplaysLogIsReadOnce) {
    gL = OperationLogHeader{};
    gL.sdataFlg = 11;
    gL.runFlg = 0;
    gL.rinjiOpt = 2;
    gL.XopCnt = 1;
    gD.opLog[0] = OperationLogEntry{500, 0, 221};
    ASSERT_EQ(saveOperationLog("02", "replayed once"), 0);
    gC.logLevel = 2;
    chosenLogSlot = 2;
    ASSERT_EQ(start(), gameSetUpDone);
    EXPECT_EQ(replayState, 1);
    EXPECT_EQ(gD.gameClock, 480);
    const std::string l = log();
    EXPECT_EQ(occurrences(l, "操作ログ(U)データ gL(s)を回復しました : 36"), 1) << l;
    EXPECT_EQ(occurrences(l, "gD.opLog(s)を回復しました : 24576"), 1) << l;
    EXPECT_EQ(occurrences(l, "《再現モード》sdataFlg=11"), 1) << l;
}

// Colours of a 24-bit BMP's pixels.
std::set<std::uint32_t> bmpColours(const std::string& bmp) {
    std::set<std::uint32_t> colours;
    if (bmp.size() < 54) return colours;
    const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[i])); };
    const std::size_t offset = at(10) | at(11) << 8 | at(12) << 16;
    for (std::size_t i = offset; i + 2 < bmp.size(); i += 3) colours.insert(at(i) | at(i + 1) << 8 | at(i + 2) << 16);
    return colours;
}

TEST_F(GameTest, ClosedWindowSavesSlot11WhichLoadsAndGoesOn) {
    ASSERT_EQ(daysim("--preset U1 --mode 1 --save-at 09:10 --save-slot 05"), 0);
    chosenSaveSlot = 5;
    ASSERT_EQ(start(), gameSetUpDone);
    EXPECT_EQ(gD.gameClock, 550);
    // A restored game is saved once its deferred trains have been merged
    // (55 game minutes after the start); the window is closed after that.
    int passes = 0, closedAt = 0, afterMerge = 0;
    EXPECT_EQ(run([&] {
                  closedAt = gD.gameClock;
                  if (dataWorkerDone.load() != 0) ++afterMerge;
                  return afterMerge < 40 && ++passes < 33 * 60;
              }),
              -1);
    EXPECT_EQ(afterMerge, 40);
    EXPECT_FALSE(kitRunning());
    ASSERT_TRUE(dir->exists("SaveData/Re2022UsersU11.bin"));
    ASSERT_TRUE(dir->exists("SaveData/Re2022UsersU11.bmp"));
    EXPECT_GT(bmpColours(dir->read("SaveData/Re2022UsersU11.bmp")).size(), 50u) << "the thumbnail shows the game";
    EXPECT_NE(log().find("ゲーム画面が閉じられました。"), std::string::npos);

    openPass();
    chosenSaveSlot = 11;
    ASSERT_EQ(start(), gameSetUpDone);
    EXPECT_EQ(gD.gameClock, closedAt);
    passes = 0;
    run([&] { return ++passes < 70; });
    EXPECT_GT(gD.gameClock, closedAt) << "the day goes on";
}

// The window closed while the player's folder or link stands where slot 11's
// thumbnail goes: the day is saved all the same, without a picture; the
// player's entry and what a link leads to stay, and the log says the picture
// was not written.
TEST_F(GameTest, ClosedWindowSavesSlot11WhereThePlayersEntryTakesThePicturesPlace) {
    namespace fs = std::filesystem;
    const fs::path saveData = fs::path(dir->path()) / "SaveData";
    const fs::path picture = saveData / "Re2022UsersU11.bmp";
    dir->write("SaveData/players/inside.bmp", "kept");
    const struct {
        const char* what;
        bool link;
        void (*make)(const fs::path& place);
    } cases[] = {
        {"a folder", false, [](const fs::path& p) { fs::create_directory(p); }},
        {"a link to a picture", true, [](const fs::path& p) { fs::create_symlink("players/inside.bmp", p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(start(), gameSetUpDone);
        fs::remove(saveData / "Re2022UsersU11.bin");
        c.make(picture);
        dir->write("Re2022Userx.log", "");
        int passes = 0;
        EXPECT_EQ(run([&] { return ++passes < 3; }), -1);
        EXPECT_FALSE(kitRunning());
        EXPECT_TRUE(dir->exists("SaveData/Re2022UsersU11.bin")) << "the day is saved";
        if (c.link)
            EXPECT_EQ(fs::read_symlink(picture), "players/inside.bmp") << "the player's link stays";
        else
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(picture))) << "the player's folder stays";
        EXPECT_EQ(dir->read("SaveData/players/inside.bmp"), "kept");
        const std::string l = log();
        EXPECT_NE(l.find("セーブ(U)ファイル：SaveData\\Re2022UsersU11.bmp が作成できません。"), std::string::npos) << l;
        EXPECT_EQ(l.find("セーブ(U)ファイル：SaveData\\Re2022UsersU11.bin が作成できません。"), std::string::npos) << l;
        EXPECT_NE(l.find("ゲーム画面が閉じられました。"), std::string::npos) << l;
        fs::remove(picture);
        openPass();
    }
}

// The window closed a few passes after a load, while the loaded game's
// deferred trains still wait for their merge: the save to slot 11 merges them
// first and logs one line for the file at every level (not the level 2 and 3
// line as well), and no refusal. In a replay the save stays refused, and the
// log says so.
TEST_F(GameTest, ClosingRightAfterALoadSavesWithoutARefusal) {
    ASSERT_EQ(daysim("--preset U1 --mode 1 --save-at 09:10 --save-slot 05"), 0);
    const std::string refusal = "セーブ処理を通過しました。";
    const std::string merged = "セーブ(U)ファイル：SaveData\\Re2022UsersU11.binを、保留中の列車データ(tsB)を統合してから作成しました。";
    const std::string plain = "セーブ(U)ファイル：SaveData\\Re2022UsersU11.binを作成しました。";
    const struct {
        const char* what;
        bool replay;
    } cases[] = {{"a loaded save", false}, {"a replay", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.replay) {
            gL = OperationLogHeader{};
            gL.sdataFlg = 11;
            gL.XopCnt = 1;
            gD.opLog[0] = OperationLogEntry{500, 0, 221};
            ASSERT_EQ(saveOperationLog("02", "replayed"), 0);
        }
        chosenLogSlot = c.replay ? 2 : -1;
        chosenSaveSlot = c.replay ? -1 : 5;
        ASSERT_EQ(start(), gameSetUpDone);
        gC.logLevel = 2;
        ASSERT_NE(deferredBlockState.load(), 0);
        ASSERT_EQ(dataWorkerDone.load(), 0);
        dir->write("Re2022Userx.log", "");
        std::filesystem::remove(std::filesystem::path(dir->path()) / "SaveData" / "Re2022UsersU11.bin");
        int passes = 0;
        EXPECT_EQ(run([&] { return ++passes < 3; }), -1);
        EXPECT_FALSE(kitRunning());
        const std::string l = log();
        EXPECT_EQ(occurrences(l, refusal), c.replay ? 1 : 0) << l;
        EXPECT_EQ(occurrences(l, merged), c.replay ? 0 : 1) << l;
        EXPECT_EQ(occurrences(l, plain), 0) << l;
        EXPECT_EQ(dir->exists("SaveData/Re2022UsersU11.bin"), !c.replay);
        EXPECT_NE(l.find("ゲーム画面が閉じられました。"), std::string::npos) << l;
        openPass();
    }
    chosenLogSlot = chosenSaveSlot = -1;
}

// The start the option summary names: the minute of the day's start
// preset, a plain start's (U0) included, or of its delay-recovery run.
TEST(GameSetUpStartText, NamesThePresetsMinuteOrTheRecoveryRunsStart) {
    const SettingsRecord kept = gC;
    const struct {
        i16 runFlg, sdataFlg, chienTime;
        const char* text;
    } cases[] = {
        {runManual, 0, 900, "04:20"},          {runAutomatic1, 10, 900, "04:20"},
        {runManual, 11, 900, "08:00"},         {runAutomatic2, 14, 900, "15:00"},
        {runManual, 16, 900, "20:00"},         {runManualRecovery, 16, 600, "10:00"},
        {runAutomatic2Recovery, 0, 1745, "29:05"},
    };
    for (const auto& c : cases) {
        gC.runFlg = c.runFlg;
        gC.sdataFlg = c.sdataFlg;
        gC.chienTime = c.chienTime;
        char text[32];
        startTextOf(text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.runFlg << " " << c.sdataFlg;
    }
    gC = kept;
}

}  // namespace
