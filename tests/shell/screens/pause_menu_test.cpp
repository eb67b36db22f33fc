// The pause menu over a day of the demo station on the headless kit: its
// pages, keys and clicks, the saves it makes, the ways out, and what it
// leaves behind.
#include "day_screen_fixture.h"

#include "data/game_file.h"
#include "data/slot_lists.h"
#include "display/display_fonts.h"
#include "platform/backend/headless/headless.h"
#include "platform/kit/image.h"
#include "platform/kit/image_table.h"
#include "platform/kit/input.h"
#include "platform/kit/text_draw.h"
#include "platform/kit/backend.h"
#include "platform/kit/window.h"
#include "platform/sys/text.h"
#include "play/day_setup.h"
#include "play/play_state.h"
#include "shell/game_loop.h"
#include "shell/pass_state.h"
#include "shell/screens/pause_menu.h"
#include "shell/start_files.h"
#include "tables/global_data.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

namespace {

constexpr int f12 = 88;
constexpr std::uint32_t failureBand = 0xA81818;  // the band behind a failed save's line
// The line under the buttons: its words and where they start.
constexpr int lineRow = 589;  // a row of the strip below the words
constexpr int hintX = 1300, noticeX = 1650;
const char* const hintWords = "ここまでの操作データをセーブする場合は「F12」キーを押してください";
const char* const noticeWords = "操作データをセーブしました";
const char* const failureWords = "このスロットにはセーブできません。別のスロットを選んでください";
// Centres of the main page's buttons and of list cells.
constexpr int buttonY = 512;
constexpr int saveQuitX = 900, quitX = 1370, backX = 1750;
int cellX(int slot) { return 640 + 19 + 246 * ((slot - 1) % 4) + 122; }
int cellY(int slot) { return 192 + 112 + 212 * ((slot - 1) / 4) + 105; }

class PauseMenu : public DayScreenTest {
protected:
    void SetUp() override {
        DayScreenTest::SetUp();
        if (skip) return;
        setUpDayFrom(6);
        runTo(gD.gameClock + 2);
        drawGameScreen();
    }
    ScreenOutcome open() {
        kitMouseMove(5, 1000);  // the pointer away from every item
        openPauseMenu(&loop);
        return ScreenOutcome::goesOn;
    }
    ScreenOutcome frame() { return pauseMenuFrame(); }
    ScreenOutcome frames(int n) {
        ScreenOutcome r = ScreenOutcome::goesOn;
        for (int i = 0; i < n && r == ScreenOutcome::goesOn; ++i) r = frame();
        return r;
    }
    ScreenOutcome stroke(int scanCode) {
        const int now = headlessNow();
        headlessKey(now, scanCode, 1);
        headlessKey(now + 50, scanCode, 0);  // pumped a frame after the press
        return frames(4);
    }
    // A press and a release on (x, y), each read in a frame of its own.
    ScreenOutcome click(int x, int y) {
        pressAt(x, y);
        ScreenOutcome r = frames(2);
        if (r != ScreenOutcome::goesOn) return r;
        releaseAt(x, y);
        return frames(2);
    }
    // The columns [first, last + 1) of the line's row whose pixels are the
    // light strip (or, with `band`, the failure's red band); {0, 0} for none.
    static std::pair<int, int> stripOnLine(bool band) {
        int first = -1, last = -1;
        for (int x = 0; x < kitScreenWidth; ++x) {
            const std::uint32_t p = pixel(x, lineRow);
            const bool light = (p >> 16 & 0xFF) >= 150 && (p >> 8 & 0xFF) >= 150 && (p & 0xFF) >= 150;
            if (band ? p != failureBand : !light) continue;
            if (first < 0) first = x;
            last = x;
        }
        return first < 0 ? std::pair{0, 0} : std::pair{first, last + 1};
    }
    // Where the strip of words drawn at x stands: 12 pixels either side of
    // them, within the screen.
    static std::pair<int, int> stripFor(int x, const char* words) {
        return {x - 12, std::min(kitScreenWidth, x + GetTextFormatWidth(tickerFont, "%s", words) + 12)};
    }
    // Some recorded operations, so that an operation log can be saved.
    static void recordOperations() {
        gD.opLogCount = 3;
        for (int i = 0; i < 3; ++i) gD.opLog[i] = OperationLogEntry{static_cast<i16>(gD.gameClock), 1, 7};
    }
};

TEST_F(PauseMenu, EscGoesBackWithAFullPassTheClockStillAndNoPictureLeft) {
    const int clock = gD.gameClock, tick = gD.subTick;
    const int images = liveImageCount();
    for (int opening = 0; opening < 3; ++opening) {
        forceFullPass = 0;
        open();
        EXPECT_EQ(frames(4), ScreenOutcome::goesOn);  // the menu waits
        EXPECT_EQ(stroke(scan::esc), ScreenOutcome::backToGame);
        EXPECT_EQ(forceFullPass, 1);
        EXPECT_EQ(liveImageCount(), images) << "opening " << opening;
    }
    EXPECT_EQ(gD.gameClock, clock);
    EXPECT_EQ(gD.subTick, tick);
}

TEST_F(PauseMenu, MainPageOverTheFrozenScreen) {
    open();
    moveTo(backX, buttonY);
    frames(3);  // the hover is read in one frame and shown in the next
    dumpScreen("pause_main");
    EXPECT_NE(pixel(400, 300), 0u);  // the game screen shows through the overlay
    EXPECT_EQ(pixel(692, 538), 0xCDE2E9u);  // button 1's background
    EXPECT_EQ(pixel(1632, 538), 0xF7C2F1u);  // button 3 hovered
    EXPECT_EQ(pixel(1162, 538), 0xCDE2E9u);
}

// The line under the buttons stands on a strip only as wide as its words:
// the F12 hint, the saved notice, a failed save's words on their red band;
// a replay shows no line and so no strip.
TEST_F(PauseMenu, TheLineUnderTheButtonsHasAStripAsWideAsItsWords) {
    struct Case {
        const char* name;
        int replay, notice, failed;
        int x;
        const char* words;  // none in a replay
        std::uint32_t ink;
    };
    const Case cases[] = {
        {"hint", 0, 0, 0, hintX, hintWords, 0x202020},
        {"notice", 0, 1, 0, noticeX, noticeWords, 0xC02020},
        {"failed", 0, 0, 1, hintX, failureWords, 0xFFFFFF},
        {"replay", 1, 0, 0, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replayState = c.replay;
        noticeTimer = c.notice;
        drawGameScreen();  // not the last case's menu
        open();
        pauseMenu.saveFailed = c.failed;
        frames(2);
        dumpScreen(std::string("pause_line_") + c.name);
        const bool band = c.failed != 0;
        if (!c.words) {
            EXPECT_EQ(stripOnLine(false), (std::pair{0, 0}));
            EXPECT_EQ(stripOnLine(true), (std::pair{0, 0}));
            // The whole place of the old strip is the dimmed game screen.
            int light = 0;
            for (int y = 556; y < 592; ++y)
                for (int x = 1288; x < kitScreenWidth; ++x) light += (pixel(x, y) & 0xFF) >= 100 ? 1 : 0;
            EXPECT_EQ(light, 0);
        } else {
            EXPECT_LE(c.x + GetTextFormatWidth(tickerFont, "%s", c.words), kitScreenWidth);
            EXPECT_EQ(stripOnLine(band), stripFor(c.x, c.words));
            EXPECT_EQ(stripOnLine(!band), (std::pair{0, 0}));
            int ink = 0;
            for (int y = 560; y < 585; ++y)
                for (int x = c.x; x < stripFor(c.x, c.words).second; ++x) ink += pixel(x, y) == c.ink ? 1 : 0;
            EXPECT_GT(ink, 20);
        }
        EXPECT_EQ(stroke(scan::esc), ScreenOutcome::backToGame);
    }
    replayState = 0;
    noticeTimer = 0;
}

TEST_F(PauseMenu, SaveToSlot3WritesTheGameAndItsThumbnailAndLeaves) {
    // The game loop's last thumbnail shows the green block; the screen has
    // changed since (a red field) when the menu opens: the save stores the
    // loop's thumbnail.
    takeThumbnail();
    DrawRect(0, 0, 1920, 1024, MakeColor(200, 0, 0), 1);
    open();
    ASSERT_EQ(click(saveQuitX, buttonY), ScreenOutcome::goesOn);
    EXPECT_EQ(pauseMenu.menuPage, pausePageSave);
    moveTo(cellX(3), cellY(3));
    frames(3);
    dumpScreen("pause_save_page");
    EXPECT_EQ(pixel(640 + 511 + 4, 192 + 112 + 200), 0xF7C2F1u);  // the hovered empty cell
    EXPECT_EQ(pixel(640 + 511 + 10, 192 + 112 + 10), 0x404040u);  // its dark picture place
    ASSERT_EQ(click(cellX(3), cellY(3)), ScreenOutcome::backToTitle);
    EXPECT_FALSE(kitRunning());
    ASSERT_TRUE(fileExists("SaveData/Re2022UsersU03.bin"));
    ASSERT_TRUE(fileExists("SaveData/Re2022UsersU03.bmp"));
    const std::string l = log();
    EXPECT_NE(l.find("ゲーム中断(保存して終了)が選択されたので、プログラムを終了しました。"), std::string::npos);
    EXPECT_NE(l.find("ゲームを中断しました。"), std::string::npos);
    EXPECT_NE(l.find(std::string(80, '-')), std::string::npos);
    // The thumbnail is the game screen: its green block at a sixteenth of the size.
    openWindow();
    std::memset(saveSlotInfo, 0, sizeof saveSlotInfo);
    saveListLoaded = 0;
    scanSaveFiles();
    EXPECT_EQ(saveSlotInfo[3].v[0], 1);
    unsigned px[240 * 128];
    ASSERT_EQ(readImagePixels(saveSlotThumbnails[3], px, 240, 128), 0);
    EXPECT_EQ(px[37 * 240 + 50] & 0xFFFFFFu, gameScreenGreen);
    EXPECT_EQ(px[5 * 240 + 5] & 0xFFFFFFu, 0x141828u);  // the dark field round it, not the red one
    // And the next pass can load it.
    ASSERT_EQ(loadStartFiles(), 0);
    setUpDayFrom(0, "03");
}

TEST_F(PauseMenu, OperationLogPageSavesAndShowsTheNotice) {
    recordOperations();
    open();
    EXPECT_EQ(stroke(f12), ScreenOutcome::goesOn);
    ASSERT_EQ(pauseMenu.menuPage, pausePageLog);
    frames(1);
    dumpScreen("pause_log_page");
    EXPECT_EQ(click(cellX(1), cellY(1)), ScreenOutcome::goesOn);
    EXPECT_EQ(pauseMenu.menuPage, pausePageMain);
    EXPECT_EQ(noticeTimer, 1);
    EXPECT_EQ(fileSize("SaveData/Re2022UserLU01.bin"), 24818u);
    EXPECT_TRUE(fileExists("SaveData/Re2022UserLU01.bmp"));
    EXPECT_EQ(logListLoaded, 0);
    frames(1);
    dumpScreen("pause_notice");
    // The notice is drawn in its colour right of x 1650, the hint is gone,
    // and nothing looks like the failure's band.
    bool notice = false, hint = false, band = false;
    for (int y = 560; y < 590; ++y)
        for (int x = 1300; x < 1900; ++x) {
            if (pixel(x, y) == 0xC02020u) notice = true;
            if (x < 1640 && pixel(x, y) == 0x202020u) hint = true;
            if (pixel(x, y) == failureBand) band = true;
        }
    EXPECT_TRUE(notice);
    EXPECT_FALSE(hint);
    EXPECT_FALSE(band);
}

TEST_F(PauseMenu, F12WithoutOperationsAndInAReplayDoesNothing) {
    struct Case {
        int operations, replay;
    };
    for (const Case c : {Case{0, 0}, Case{3, 1}}) {
        gD.opLogCount = static_cast<i16>(c.operations);
        replayState = c.replay;
        open();
        stroke(f12);
        EXPECT_EQ(pauseMenu.menuPage, pausePageMain) << c.operations << " " << c.replay;
        if (c.replay != 0) {
            EXPECT_EQ(click(saveQuitX, buttonY), ScreenOutcome::goesOn);  // no button 1
        }
        EXPECT_EQ(pauseMenu.menuPage, pausePageMain);
        EXPECT_EQ(stroke(scan::esc), ScreenOutcome::backToGame);
    }
    replayState = 0;
}

TEST_F(PauseMenu, KeyboardFocusCycles) {
    struct Case {
        int key;
        int from, to;
    };
    const Case cases[] = {
        {scan::tab, -1, 3}, {scan::right, -1, 3}, {scan::left, -1, 3}, {scan::right, 3, 1}, {scan::right, 1, 2},
        {scan::left, 1, 3},  {scan::left, 3, 2},   {scan::left, 2, 1},
    };
    for (const Case& c : cases) {
        open();
        pauseMenu.menuFocus = c.from;
        pauseMenu.focusShown = c.from == -1 ? 0 : 1;
        stroke(c.key);
        EXPECT_EQ(pauseMenu.menuFocus, c.to) << c.key << " from " << c.from;
        stroke(scan::esc);
    }
    // Enter on the focused back button returns to the game.
    open();
    stroke(scan::tab);
    EXPECT_EQ(stroke(scan::enter), ScreenOutcome::backToGame);
}

TEST_F(PauseMenu, PressAndReleaseOnDifferentButtonsDoNothing) {
    open();
    pressAt(quitX, buttonY);
    frames(2);
    releaseAt(backX, buttonY);
    EXPECT_EQ(frames(2), ScreenOutcome::goesOn);
    EXPECT_EQ(click(backX, buttonY), ScreenOutcome::backToGame);
}

TEST_F(PauseMenu, AQuickClickActs) {
    open();
    tapAt(saveQuitX, buttonY);
    EXPECT_EQ(frames(2), ScreenOutcome::goesOn);
    EXPECT_EQ(pauseMenu.menuPage, pausePageSave);
    tapAt(640 + 748 + 128, 192 + 50 + 24);  // the list's back button
    EXPECT_EQ(frames(2), ScreenOutcome::goesOn);
    EXPECT_EQ(pauseMenu.menuPage, pausePageMain);
    tapAt(backX, buttonY);
    EXPECT_EQ(frames(2), ScreenOutcome::backToGame);
}

// A double click on the back button, read in the menu's last frame: the menu
// acts once, and the game screen finds no click left over.
TEST_F(PauseMenu, AClickInItsLastFrameLeavesNothingForTheGame) {
    open();
    tapAt(backX, buttonY);
    tapAt(backX, buttonY);
    EXPECT_EQ(frames(2), ScreenOutcome::backToGame);
    EXPECT_EQ(PopMouseEvent(nullptr, nullptr, nullptr, nullptr), -1);
}

// A click given while the menu's last frame waits, after the back button
// acted, stays with the menu: the game's next pass finds none.
TEST_F(PauseMenu, AClickGivenAsTheMenuClosesStaysWithIt) {
    open();
    const int now = headlessNow();
    headlessMouseButton(now, 1, backX, buttonY, 0);
    headlessMouseButton(now, 1, backX, buttonY, 1);
    headlessMouseButton(now + 40, 1, quitX, buttonY, 0);  // pumped at the end of the frame that acts
    headlessMouseButton(now + 40, 1, quitX, buttonY, 1);
    EXPECT_EQ(frames(3), ScreenOutcome::backToGame);
    EXPECT_EQ(PopMouseEvent(nullptr, nullptr, nullptr, nullptr), -1);
}

TEST_F(PauseMenu, QuitWithoutSavingLeavesNoSave) {
    open();
    EXPECT_EQ(click(quitX, buttonY), ScreenOutcome::backToTitle);
    EXPECT_FALSE(kitRunning());
    EXPECT_NE(log().find("ゲーム終了(破棄して終了)が選択されたので、プログラムを終了しました。"), std::string::npos);
    EXPECT_FALSE(fileExists("SaveData/Re2022UsersU03.bin"));
}

TEST_F(PauseMenu, ClosingTheWindowSavesToTheAutomaticSlot) {
    open();
    headlessClose(headlessNow());
    EXPECT_EQ(frames(2), ScreenOutcome::windowClosed);
    EXPECT_FALSE(kitRunning());
    EXPECT_TRUE(fileExists("SaveData/Re2022UsersU11.bin"));
    EXPECT_NE(log().find("ゲーム画面が閉じられました。"), std::string::npos);
}

// A game restored from a save keeps part of its trains for a later merge; a
// save asked for before that merge waits for it instead of being lost, and
// the log names the file it wrote, at level 0 too, and no refusal.
TEST_F(PauseMenu, SaveAndQuitBeforeTheDeferredMergeStillSaves) {
    runTo(loop.dataWorkerMinute + 1);  // the preset's own merge is done
    char title[] = "test";
    ASSERT_EQ(saveGameFile("05", title, false), 0);
    ASSERT_EQ(loadStartFiles(), 0);
    setUpDayFrom(0, "05");
    ASSERT_NE(deferredBlockState.load(), 0);
    ASSERT_EQ(dataWorkerDone.load(), 0);
    gC.logLevel = 0;
    dir->write("Re2022Userx.log", "");
    const int trains = gD.trainCount;
    drawGameScreen();
    open();
    click(saveQuitX, buttonY);
    frames(1);
    dumpScreen("pause_save_page_used");
    // Slot 5 shows its card; empty slot 6 shows nothing but the panel.
    EXPECT_EQ(pixel(cellX(5) - 120, cellY(5) + 100), 0xF0F0F0u);
    EXPECT_NE(pixel(cellX(6) - 120, cellY(6) + 100), 0xF0F0F0u);
    ASSERT_EQ(click(cellX(3), cellY(3)), ScreenOutcome::backToTitle);
    ASSERT_TRUE(fileExists("SaveData/Re2022UsersU03.bin"));
    EXPECT_EQ(dataWorkerDone.load(), 1);
    const std::string l = log();
    EXPECT_EQ(l.find("セーブ処理を通過しました。"), std::string::npos) << l;
    const std::string written = "セーブ(U)ファイル：SaveData\\Re2022UsersU03.binを、保留中の列車データ(tsB)を統合してから作成しました。";
    const std::size_t at = l.find(written);
    EXPECT_NE(at, std::string::npos) << l;
    EXPECT_EQ(l.find(written, at + 1), std::string::npos) << "one line for the save";
    // The new save holds the whole day again.
    openWindow();
    ASSERT_EQ(loadStartFiles(), 0);
    setUpDayFrom(0, "03");
    EXPECT_EQ(gD.trainCount, trains);
}

int failingWriter(const char*, const void*, std::size_t) { return -1; }

// A folder in the place of slot 3's file: that slot cannot be written however
// often it is tried, so the words name the slot and send the player to
// another one, which then saves.
TEST_F(PauseMenu, ASlotThatCannotBeWrittenSendsThePlayerToAnother) {
    std::filesystem::create_directories("SaveData/Re2022UsersU03.bin");
    open();
    click(saveQuitX, buttonY);
    EXPECT_EQ(click(cellX(3), cellY(3)), ScreenOutcome::goesOn);
    EXPECT_TRUE(kitRunning());
    EXPECT_EQ(pauseMenu.menuPage, pausePageMain);
    EXPECT_EQ(pauseMenu.saveFailed, 1);
    EXPECT_EQ(log().find("ゲーム中断(保存して終了)"), std::string::npos);
    frames(1);
    dumpScreen("pause_save_failed");
    // White words on a red band as wide as the new words, on the screen.
    const int wordsWidth = GetTextFormatWidth(tickerFont, "%s", failureWords);
    EXPECT_LE(hintX + wordsWidth, kitScreenWidth);
    EXPECT_EQ(stripOnLine(true), stripFor(hintX, failureWords));
    int ink = 0;
    for (int x = hintX; x < hintX + wordsWidth; ++x)
        for (int y = 560; y < 585; ++y) ink += pixel(x, y) == 0xFFFFFFu ? 1 : 0;
    EXPECT_GT(ink, 50);
    EXPECT_EQ(stripOnLine(false), (std::pair{0, 0}));  // no light strip beside it
    // Another slot saves and leaves.
    EXPECT_EQ(click(saveQuitX, buttonY), ScreenOutcome::goesOn);
    EXPECT_EQ(click(cellX(4), cellY(4)), ScreenOutcome::backToTitle);
    EXPECT_TRUE(fileExists("SaveData/Re2022UsersU04.bin"));
}

// The failure is drawn whatever made the write fail, and the player can
// still go back to the game.
TEST_F(PauseMenu, AFailedWriteStaysInTheMenuWithItsErrorLine) {
    setGameFileWriter(failingWriter);
    open();
    click(saveQuitX, buttonY);
    EXPECT_EQ(click(cellX(3), cellY(3)), ScreenOutcome::goesOn);
    setGameFileWriter(nullptr);
    EXPECT_EQ(pauseMenu.menuPage, pausePageMain);
    frames(1);
    EXPECT_EQ(stripOnLine(true), stripFor(hintX, failureWords));
    EXPECT_EQ(click(backX, buttonY), ScreenOutcome::backToGame);
}

// A failed operation-log save (F12) shows the failure line, as a failed slot
// save does, instead of the hint that asks for F12 again.
TEST_F(PauseMenu, AFailedOperationLogSaveShowsTheErrorLine) {
    recordOperations();
    setGameFileWriter(failingWriter);
    open();
    EXPECT_EQ(stroke(f12), ScreenOutcome::goesOn);
    ASSERT_EQ(pauseMenu.menuPage, pausePageLog);
    EXPECT_EQ(click(cellX(1), cellY(1)), ScreenOutcome::goesOn);
    setGameFileWriter(nullptr);
    EXPECT_EQ(pauseMenu.menuPage, pausePageMain);
    EXPECT_EQ(noticeTimer, 0);
    EXPECT_FALSE(fileExists("SaveData/Re2022UserLU01.bin"));
    frames(1);
    dumpScreen("pause_log_save_failed");
    bool errorLine = false, hint = false;
    for (int y = 560; y < 590; ++y)
        for (int x = 1300; x < 1640; ++x) {
            if (pixel(x, y) == failureBand) errorLine = true;
            if (pixel(x, y) == 0x202020u) hint = true;
        }
    EXPECT_TRUE(errorLine);
    EXPECT_FALSE(hint);
    // A save that then succeeds shows its notice, not the old failure.
    EXPECT_EQ(stroke(f12), ScreenOutcome::goesOn);
    EXPECT_EQ(click(cellX(1), cellY(1)), ScreenOutcome::goesOn);
    EXPECT_EQ(noticeTimer, 1);
    EXPECT_EQ(pauseMenu.saveFailed, 0);
}

}  // namespace
