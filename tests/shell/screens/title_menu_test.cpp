// Scripted runs of the title menu on the headless backend: keys and clicks
// go through the backend's queue and act on the menu's frames.
#include "menu_fixture.h"

#include "display/train_sounds.h"
#include "platform/backend/headless/headless.h"
#include "platform/kit/input.h"
#include "platform/kit/sound.h"
#include "platform/kit/window.h"
#include "shell/input_menu.h"
#include "shell/screens/menu_resources.h"
#include "shell/screens/title_menu.h"
#include "tables/global_data.h"
#include "tables/settings_record.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The middle of an item's hit box on the main page.
void centre(int item, int* x, int* y) {
    const MenuItemBox& b = menuItemBoxes[item];
    *x = b.hitX + b.hitW / 2;
    *y = b.hitY + b.hitH / 2;
}

class TitleMenu : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        if (!skip) openWindow();
    }
    // A press and a release on items, each reported in a frame of its own.
    void clickItems(int pressItem, int releaseItem) {
        int x, y;
        centre(pressItem, &x, &y);
        pressAt(x, y);
        frames(2);
        centre(releaseItem, &x, &y);
        releaseAt(x, y);
        frames(2);
    }
    void hover(int item) {
        int x, y;
        centre(item, &x, &y);
        moveTo(x, y);
        frames(3);
    }
};

TEST_F(TitleMenu, OpensWithTheSettingsChoices) {
    EXPECT_EQ(menuItemFlags[0], 1);           // runFlg 3: manual, default start
    EXPECT_EQ(menuItemFlags[7] + menuItemFlags[8] + menuItemFlags[9], 0);
    EXPECT_EQ(menuItemFlags[25 + 5], 1);      // speed 5
    EXPECT_EQ(menuItemFlags[35 + 7], 1);      // music 7
    EXPECT_EQ(menuItemFlags[45 + 7], 1);      // effects 7
    EXPECT_EQ(menuItemFlags[11], 1);          // rinjiOpt 1
    EXPECT_EQ(menuItemFlags[itemChimesOff], 1);
    EXPECT_EQ(titleMenu.menuFocus, itemStart);
    EXPECT_EQ(chosenSaveSlot, -1);
    EXPECT_EQ(chosenLogSlot, -1);
}

TEST_F(TitleMenu, AKeyActsOnceWhenReleasedOrReplaced) {
    // Held over several frames: nothing until the release.
    const int now = headlessNow();
    headlessKey(now, scan::h, 1);
    frames(4);
    EXPECT_EQ(gC.speedSetting, 5);
    headlessKey(headlessNow(), scan::h, 0);
    frames(2);
    EXPECT_EQ(gC.speedSetting, 6);
    frames(3);
    EXPECT_EQ(gC.speedSetting, 6);
    // H replaced by L: H acts when L comes; L acts on its own release.
    headlessKey(headlessNow(), scan::h, 1);
    frames(2);
    headlessKey(headlessNow(), scan::h, 0);
    headlessKey(headlessNow(), scan::l, 1);
    frames(2);
    EXPECT_EQ(gC.speedSetting, 7);
    headlessKey(headlessNow(), scan::l, 0);
    frames(3);
    EXPECT_EQ(gC.speedSetting, 6);
    EXPECT_EQ(menuItemFlags[25 + 6], 1);
    EXPECT_EQ(menuItemFlags[25 + 7], 0);
}

TEST_F(TitleMenu, SpeedAndVolumesStayWithinOneToNine) {
    struct Case {
        int key;
        int start;
        int expected;
        int* value;
        int firstItem;
    };
    int speed = 0;
    const Case cases[] = {
        {scan::h, 9, 9, &speed, 25},          {scan::l, 1, 1, &speed, 25},
        {scan::up, 9, 9, &gC.musicVolume, 35}, {scan::down, 1, 1, &gC.musicVolume, 35},
        {scan::right, 9, 9, &gC.effectsVolume, 45}, {scan::left, 2, 1, &gC.effectsVolume, 45},
    };
    for (const Case& c : cases) {
        if (c.value == &speed) gC.speedSetting = static_cast<i16>(c.start);
        else *c.value = c.start;
        stroke(c.key);
        const int got = c.value == &speed ? gC.speedSetting : *c.value;
        EXPECT_EQ(got, c.expected) << "key " << c.key;
        EXPECT_EQ(menuItemFlags[c.firstItem + c.expected], 1);
    }
    EXPECT_EQ(IsSoundPlaying(soundHandle[titleMusicSlot]) >= 0, true);
}

TEST_F(TitleMenu, AClickActsOnItsSecondReport) {
    clickItems(7, 7);  // press and release on automatic 1
    EXPECT_EQ(menuItemFlags[7], 1);
    EXPECT_EQ(titleMenu.menuPendingItem, -1);
    clickItems(7, 8);  // press on 7, release on 8: neither acts, 8 pending
    EXPECT_EQ(menuItemFlags[7], 1);
    EXPECT_EQ(menuItemFlags[8], 0);
    EXPECT_EQ(titleMenu.menuPendingItem, 8);
}

// Press and release read by one frame still make a click: the second half
// is read in the next frame.
TEST_F(TitleMenu, AQuickClickActs) {
    int x, y;
    centre(7, &x, &y);
    tapAt(x, y);
    frames(3);
    EXPECT_EQ(menuItemFlags[7], 1);
    EXPECT_EQ(titleMenu.menuPendingItem, -1);
}

TEST_F(TitleMenu, AHoverOverAnotherItemDropsThePendingClick) {
    int x, y;
    centre(itemStart, &x, &y);
    pressAt(x, y);
    frames(2);
    EXPECT_EQ(titleMenu.menuPendingItem, itemStart);
    hover(itemSaveList);
    EXPECT_EQ(titleMenu.menuPendingItem, -1);
    hover(itemStart);
    releaseAt(x, y);
    EXPECT_EQ(frames(2), ScreenOutcome::goesOn);
    EXPECT_EQ(titleMenu.startChosen, 0);
    EXPECT_EQ(titleMenu.menuPendingItem, itemStart);  // the release is a first report again
}

// Events are pumped at the end of a frame and read by the next one.
TEST_F(TitleMenu, PressAndReleaseReadInOneFrameAreOneClick) {
    int x, y;
    centre(itemLenient, &x, &y);
    tapAt(x, y);
    frames(2);
    EXPECT_EQ(menuItemFlags[itemLenient], 1);
    EXPECT_EQ(titleMenu.menuPendingItem, -1);
    // A double click read in one frame toggles once.
    tapAt(x, y);
    tapAt(x, y);
    frames(2);
    EXPECT_EQ(menuItemFlags[itemLenient], 0);
    // Pressed on one item and released on another in one frame: the
    // release's item becomes pending, as a release alone would.
    int sx, sy;
    centre(itemSaveList, &sx, &sy);
    pressAt(x, y);
    releaseAt(sx, sy);
    frames(2);
    EXPECT_EQ(menuItemFlags[itemLenient], 0);
    EXPECT_EQ(titleMenu.menuPage, pageMain);
    EXPECT_EQ(titleMenu.menuPendingItem, itemSaveList);
}

TEST_F(TitleMenu, ADoubleClickOnStartActsOnceAndLeavesNothingQueued) {
    int x, y;
    centre(itemStart, &x, &y);
    tapAt(x, y);
    tapAt(x, y);
    EXPECT_EQ(frames(2), ScreenOutcome::startGame);
    EXPECT_EQ(PopMouseEvent(nullptr, nullptr, nullptr, nullptr), -1) << "nothing is left for the game screen";
}

TEST_F(TitleMenu, EnterActsOnTheHoveredButton) {
    hover(itemSaveList);
    EXPECT_EQ(titleMenu.menuFocus, itemSaveList);
    stroke(scan::enter);
    EXPECT_EQ(titleMenu.menuPage, pageSaveList);
    stroke(scan::esc);
    EXPECT_EQ(titleMenu.menuPage, pageMain);
}

TEST_F(TitleMenu, TabMovesTheFocusOverTheBigButtons) {
    hover(0);  // an option under the pointer takes the focus away
    EXPECT_EQ(titleMenu.menuFocus, -1);
    moveTo(20, 20);
    const int order[] = {itemStart, itemSaveList, itemLogList, itemQuit, itemStart};
    for (int expected : order) {
        stroke(scan::tab);
        EXPECT_EQ(titleMenu.menuFocus, expected);
    }
    hover(itemInformation);
    stroke(scan::tab);
    EXPECT_EQ(titleMenu.menuFocus, itemInformation);
}

TEST_F(TitleMenu, RunModeTogglesFollowTheirCrossRules) {
    struct Case {
        const char* name;
        std::vector<int> on;        // items on before (the others of 0..9 off)
        int toggled;
        std::vector<int> onAfter;   // items of 0..9 on afterwards
    };
    const Case cases[] = {
        {"recovery moves the default start to 08:00", {0}, 9, {1, 9}},
        {"recovery moves 20:00 to 15:00", {6}, 9, {4, 9}},
        {"recovery turns automatic 1 into 2", {2, 7}, 9, {2, 8, 9}},
        {"automatic 1 ends 2 and recovery", {3, 8, 9}, 7, {3, 7}},
        {"automatic 2 ends 1", {3, 7}, 8, {3, 8}},
        {"recovery off restores nothing", {1, 8, 9}, 9, {1, 8}},
    };
    for (const Case& c : cases) {
        for (int id = 0; id <= 9; ++id) menuItemFlags[id] = 0;
        for (int id : c.on) menuItemFlags[id] = 1;
        stroke(scan::digit(c.toggled));
        std::vector<int> on;
        for (int id = 0; id <= 9; ++id)
            if (menuItemFlags[id]) on.push_back(id);
        EXPECT_EQ(on, c.onAfter) << c.name;
    }
}

TEST_F(TitleMenu, DelayRecoveryRefusesTheEarlyAndLateStarts) {
    stroke(scan::digit(9));
    ASSERT_EQ(menuItemFlags[9], 1);
    frame();
    EXPECT_EQ(menuRestriction, 2);
    for (int d : {0, 5, 6}) {
        stroke(scan::digit(d));
        EXPECT_EQ(menuItemFlags[d], 0) << d;
        EXPECT_EQ(menuItemFlags[1], 1);
    }
    clickItems(5, 5);
    EXPECT_EQ(menuItemFlags[5], 0);
    EXPECT_EQ(menuItemFlags[1], 1);
    clickItems(3, 3);
    EXPECT_EQ(menuItemFlags[3], 1);
}

TEST_F(TitleMenu, EscQuitsOnlyWhileTheMusicIsSilent) {
    frames(10);
    ASSERT_EQ(IsSoundPlaying(soundHandle[titleMusicSlot]), 1);
    EXPECT_EQ(stroke(scan::esc), ScreenOutcome::goesOn);
    StopSoundHandle(soundHandle[titleMusicSlot]);  // as when the music has ended
    EXPECT_EQ(stroke(scan::esc), ScreenOutcome::quit);
    EXPECT_FALSE(kitRunning());
}

TEST_F(TitleMenu, EscBeforeTheMusicQuitsSavingTheSettings) {
    stroke(scan::h);
    ASSERT_EQ(gC.speedSetting, 6);
    const int presented = headlessFrameCount();
    EXPECT_EQ(stroke(scan::esc), ScreenOutcome::quit);  // frames 4 to 6: the music starts in the tenth
    EXPECT_EQ(headlessFrameCount() - presented, 2 + 30);  // two menu frames, the 30 steps of the fade
    EXPECT_FALSE(kitRunning());
    EXPECT_TRUE(std::filesystem::exists("Re2022z.bin"));
    EXPECT_NE(log().find("プログラムを終了しました。(メニュー)"), std::string::npos);
    EXPECT_EQ(soundHandle[titleMusicSlot], -1);
    EXPECT_EQ(splashImage, -1);
}

TEST_F(TitleMenu, ClosingTheWindowEndsWithTheTwoLogLines) {
    frames(3);
    headlessClose(headlessNow());
    EXPECT_EQ(frame(), ScreenOutcome::windowClosed);
    EXPECT_FALSE(kitRunning());
    const std::string text = log();
    const auto closed = text.find("メニュー画面が閉じられました。");
    const auto ended = text.find("プログラムを強制終了しました。");
    ASSERT_NE(closed, std::string::npos);
    ASSERT_NE(ended, std::string::npos);
    EXPECT_LT(closed, ended);
    EXPECT_TRUE(std::filesystem::exists("Re2022z.bin"));
}

TEST_F(TitleMenu, TheStartButtonEndsTheMenuWithNoSlotChosen) {
    clickItems(itemStart, itemStart);
    EXPECT_EQ(titleMenu.startChosen, 1);
    EXPECT_EQ(chosenSaveSlot, -1);
    EXPECT_EQ(chosenLogSlot, -1);
    EXPECT_TRUE(kitRunning());
}

TEST_F(TitleMenu, TheMusicStartsOnceInTheTenthFrame) {
    frames(9);
    EXPECT_EQ(IsSoundPlaying(soundHandle[titleMusicSlot]), 0);
    frame();
    EXPECT_EQ(IsSoundPlaying(soundHandle[titleMusicSlot]), 1);
    EXPECT_EQ(titleMenu.titleMusicDelay, -1);
    StopSoundHandle(soundHandle[titleMusicSlot]);
    frames(3);
    EXPECT_EQ(IsSoundPlaying(soundHandle[titleMusicSlot]), 0);  // not repeated
}

TEST_F(TitleMenu, LetterKeysSetTheirItems) {
    struct Case {
        int key;
        int item;
        int on;
    };
    const Case cases[] = {
        {scan::e, itemLenient, 1}, {scan::m, itemMute, 1}, {scan::minus, 10, 1}, {scan::q, 11, 1},
        {scan::a, 12, 1},          {scan::z, 13, 1},       {scan::m, itemMute, 0},
    };
    for (const Case& c : cases) {
        stroke(c.key);
        EXPECT_EQ(menuItemFlags[c.item], c.on) << "key " << c.key;
    }
    EXPECT_EQ(menuItemFlags[10] + menuItemFlags[11] + menuItemFlags[12], 0);  // a radio
    EXPECT_EQ(gC.muted, 0);
}

TEST_F(TitleMenu, TheBackdropScrollsEveryFifthFrame) {
    frames(10);
    EXPECT_EQ(titleMenu.backdropScroll, -2);
    titleMenu.frame = 9599 - 1;
    titleMenu.backdropScroll = -1919;
    frames(6);
    EXPECT_EQ(titleMenu.backdropScroll, -1920);
}

// Each slider's knob stands on the tick of its value; the tick's number
// below it must stay whole: the number's dark ink, seen with the knob at the
// other end, is the same with the knob on its tick.
TEST_F(TitleMenu, SliderKnobsLeaveTheNumberUnderThemWhole) {
    struct Slider {
        const char* name;
        int firstItem;  // the item of value 1
        std::function<void(int)> set;
    };
    const Slider sliders[] = {
        {"speed", 26, [](int v) { gC.speedSetting = static_cast<i16>(v); }},
        {"music", 36, [](int v) { gC.musicVolume = v; }},
        {"effects", 46, [](int v) { gC.effectsVolume = v; }},
    };
    // The number's box: under the tick, from below its end to above the
    // next slider's row.
    constexpr int halfW = 12, top = 12, bottom = 40;
    auto numberBox = [&](const MenuItemBox& b, int value, const Slider& s) {
        s.set(value);
        titleMenu.backdropScroll = 0;  // the same backdrop behind every frame
        frame();
        return boxPixels(b.markX - halfW, b.markY + top, 2 * halfW + 1, bottom - top);
    };
    for (const Slider& s : sliders)
        for (int value = 1; value <= 9; ++value) {
            SCOPED_TRACE(std::string(s.name) + " " + std::to_string(value));
            const MenuItemBox& b = menuItemBoxes[s.firstItem + value - 1];
            const std::vector<std::uint32_t> knobElsewhere = numberBox(b, value <= 5 ? 9 : 1, s);
            const std::vector<std::uint32_t> knobOnTick = numberBox(b, value, s);
            const auto dark = [](std::uint32_t p) {
                return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 130;
            };
            EXPECT_GT(std::count_if(knobElsewhere.begin(), knobElsewhere.end(), dark), 10) << "no number under the tick";
            int covered = 0;
            for (std::size_t i = 0; i < knobOnTick.size(); ++i)
                covered += dark(knobElsewhere[i]) && knobOnTick[i] != knobElsewhere[i];
            EXPECT_EQ(covered, 0) << "pixels of the number's ink that the knob covers";
        }
}

// Settings as a damaged file or another edition may leave them.
class TitleMenuSettings : public MenuTest {};

TEST_F(TitleMenuSettings, OutOfRangeValuesIndexNothingOutsideTheItems) {
    if (skip) return;
    gC.speedSetting = 40;
    gC.musicVolume = 100;
    gC.effectsVolume = -7;
    gC.runFlg = 9;
    gC.rinjiOpt = 12;
    openWindow();
    frames(2);
    EXPECT_EQ(menuItemFlags[25 + 9], 1);
    EXPECT_EQ(menuItemFlags[35 + 9], 1);
    EXPECT_EQ(menuItemFlags[45 + 1], 1);
    for (int id = 0; id <= 13; ++id) EXPECT_EQ(menuItemFlags[id], 0) << id;
}

TEST_F(TitleMenuSettings, DelayRecoveryRunModeOpensTheRecoveryPanel) {
    if (skip) return;
    gC.runFlg = 4;
    openWindow();
    frame();
    EXPECT_EQ(menuItemFlags[1], 1);
    EXPECT_EQ(menuItemFlags[9], 1);
    EXPECT_EQ(menuRestriction, 2);
}

TEST_F(TitleMenuSettings, ClosedPlatformsFollowTheLocationsThatExist) {
    if (skip) return;
    for (int loc = 0; loc < 12; ++loc) gD.loc.maxLength[loc] = loc == 0 || loc == 5 ? 0 : 10;
    for (int loc = 0; loc < 12; ++loc) gC.platformClosed[loc] = 1;
    openWindow();
    EXPECT_EQ(menuItemFlags[14], 1);   // platform 11 (location 0 does not exist)
    EXPECT_EQ(menuItemFlags[15], 1);   // platform 1
    EXPECT_EQ(menuItemFlags[19], 0);   // platform 5 does not exist
    EXPECT_EQ(menuItemFlags[24], 1);   // platform 10
    gD.loc.maxLength[11] = 0;
    gC.platformClosed[0] = 0;
    clearMenuItemFlags();
    openTitleMenu();
    EXPECT_EQ(menuItemFlags[14], 0);
}

}  // namespace
