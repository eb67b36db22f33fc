// The end of a day of the demo station on the headless kit: the fade, the
// ending music, the slides on the virtual clock, the movie, the results, the
// buttons and keys, and the three ways out.
#include "day_screen_fixture.h"

#include "display/train_sounds.h"
#include "platform/backend/headless/headless.h"
#include "platform/kit/backend.h"
#include "platform/kit/image.h"
#include "platform/kit/movie.h"
#include "platform/kit/sound.h"
#include "platform/kit/window.h"
#include "platform/sys/clock.h"
#include "play/play_state.h"
#include "shell/pass_state.h"
#include "shell/screens/ending.h"
#include "tables/global_data.h"
#include "tables/settings_record.h"

#include <cmath>

namespace {

constexpr int backX = 1496 + 192, backY = 826 + 40, quitY = 926 + 40, saveY = 726 + 40;

class Ending : public DayScreenTest {
protected:
    void SetUp() override {
        DayScreenTest::SetUp();
        if (skip) return;
        registerKitMovies();
        setUpDayFrom(6);
        runToEnd();
        drawGameScreen();
    }
    void start() {
        closeDay();
        openEndingScreen();
    }
    ScreenOutcome frames(int n) {
        ScreenOutcome r = ScreenOutcome::goesOn;
        for (int i = 0; i < n && r == ScreenOutcome::goesOn; ++i) r = endingFrame();
        return r;
    }
    ScreenOutcome stroke(int scanCode) {
        const int now = headlessNow();
        headlessKey(now, scanCode, 1);
        headlessKey(now + 40, scanCode, 0);  // pumped in a later frame than the press
        return frames(8);
    }
    ScreenOutcome click(int x, int y) {
        pressAt(x, y);
        const ScreenOutcome r = frames(2);
        if (r != ScreenOutcome::goesOn) return r;
        releaseAt(x, y);
        return frames(2);
    }
    // Lets the virtual clock run to `ms` after the ending music started.
    static void waitUntil(int ms) {
        const int now = GetMillisecondCount() - ending.startTime;
        if (ms > now) WaitMilliseconds(ms - now);
    }
    static bool musicPlays() { return IsSoundPlaying(soundHandle[endingMusicSlot]) == 1; }
    // The share of the movie box's pixels (sampled every 16) that are not black.
    static double movieBoxLit() {
        int lit = 0, all = 0;
        for (int y = 162; y < 702; y += 16)
            for (int x = 928; x < 1888; x += 16, ++all) lit += pixel(x, y) != 0 ? 1 : 0;
        return static_cast<double>(lit) / all;
    }
};

TEST_F(Ending, TheDayEndsIntoTheEndingAndItsSlidesFollowTheClock) {
    gD.opLogCount = 120;
    const int period = soundHandle[periodMusic.slot];
    PlaySoundHandle(period, playTypeLoop, 1);
    start();
    EXPECT_EQ(programPhase, 3);
    EXPECT_EQ(IsSoundPlaying(period), 0);  // faded and stopped
    EXPECT_TRUE(musicPlays());
    EXPECT_EQ(GetImageMovieState(ending.movie), 1);
    EXPECT_NE(log().find("ゲーム本体の実行を終了しました。"), std::string::npos);
    // The first frame starts the dissolve to the framed picture.
    frames(1);
    EXPECT_EQ(ending.slideIndex, 1);
    EXPECT_EQ(ending.dissolving, 1);
    frames(20);
    dumpScreen("ending_dissolve");
    frames(50);
    EXPECT_EQ(ending.dissolving, 0);
    dumpScreen("ending_movie");
    // The movie runs in its box, which is black in the framed picture.
    EXPECT_GT(movieBoxLit(), 0.9);
    // Results: the board's frame and a digit of the on-time total.
    EXPECT_NE(pixel(110, 190), pixel(10, 190));
    // Esc does nothing while the music or the movie plays.
    EXPECT_EQ(stroke(scan::esc), ScreenOutcome::goesOn);
    // The movie fills its box until the last slide has come in, and ends a
    // little later on that slide's own picture; the music plays on a little
    // longer, and Esc waits for it too.
    struct Moment {
        int ms, slide;
        bool movie, music;
        int frames;  // enough for a slide's dissolve where one begins
    };
    for (const Moment m : {Moment{60000, 1, true, true, 2}, Moment{115000, 1, true, true, 2},
                           Moment{117000, 2, true, true, 70}, Moment{123000, 3, true, true, 70},
                           Moment{125000, 4, true, true, 70}, Moment{131000, 5, true, true, 70},
                           Moment{141000, 6, true, true, 70}, Moment{143500, 6, false, true, 2},
                           Moment{200000, 6, false, false, 2}}) {
        waitUntil(m.ms);
        frames(m.frames);
        EXPECT_EQ(ending.slideIndex, m.slide) << m.ms << " ms";
        EXPECT_EQ(ending.dissolving, 0);
        EXPECT_EQ(GetImageMovieState(ending.movie) == 1, m.movie) << m.ms << " ms";
        EXPECT_EQ(musicPlays(), m.music) << m.ms << " ms";
        if (m.movie) {
            EXPECT_GT(movieBoxLit(), 0.9) << m.ms << " ms";
        }
        if (m.ms == 131000) dumpScreen("ending_movie_night");
        if (m.music && !m.movie) {
            EXPECT_EQ(stroke(scan::esc), ScreenOutcome::goesOn) << m.ms << " ms";
        }
    }
    dumpScreen("ending_last_slide");
    EXPECT_FALSE(musicPlays());
    EXPECT_NE(GetImageMovieState(ending.movie), 1);
    // Now Esc goes back to the title menu.
    EXPECT_EQ(stroke(scan::esc), ScreenOutcome::backToTitle);
    EXPECT_FALSE(kitRunning());
    const std::string l = log();
    EXPECT_NE(l.find("プログラムを正常終了しました。"), std::string::npos);
    EXPECT_NE(l.find("結果"), std::string::npos);
    EXPECT_NE(l.find("おわり"), std::string::npos);
}

// The box is never black while the results show: frame by frame from
// before the last slide's time until its dissolve has ended and the movie
// has stopped, the box shows the movie or the last slide.
TEST_F(Ending, TheMovieBoxIsNeverBlackAsTheLastSlideComesIn) {
    gD.opLogCount = 120;
    start();
    waitUntil(138500);
    double darkest = 1;
    int darkestAt = 0;
    bool dumped = false;
    for (int n = 0; n < 1000 && (GetMillisecondCount() - ending.startTime < 144000); ++n) {
        ASSERT_EQ(frames(1), ScreenOutcome::goesOn);
        const double lit = movieBoxLit();
        if (lit < darkest) darkest = lit, darkestAt = GetMillisecondCount() - ending.startTime;
        if (ending.slideIndex == 6 && ending.dissolving && ending.dissolveStep >= 60 && !dumped)
            dumped = !dumpScreen("ending_last_dissolve").empty();
    }
    EXPECT_GT(darkest, 0.9) << "at " << darkestAt << " ms";
    EXPECT_EQ(ending.slideIndex, 6);
    EXPECT_EQ(ending.dissolving, 0);
    EXPECT_NE(GetImageMovieState(ending.movie), 1);
    dumpScreen("ending_last_slide_box");
}

// The keyboard focus on a button of the results stands out.
TEST_F(Ending, AFocusedButtonStandsOut) {
    gD.opLogCount = 2;
    kitMouseMove(5, 1000);  // the pointer away from the buttons
    start();
    frames(70);  // the framed picture has dissolved in
    const std::vector<std::uint32_t> rest = boxPixels(1496, 826, 384, 80);
    stroke(scan::tab);
    ASSERT_EQ(ending.menuFocus, 255);  // the back button
    frames(1);
    EXPECT_GT(meanDifference(boxPixels(1496, 826, 384, 80), rest), 15.0);
}

TEST_F(Ending, ButtonsWorkAtOnce) {
    struct Case {
        int y;
        ScreenOutcome result;
    };
    for (const Case c : {Case{backY, ScreenOutcome::backToTitle}, Case{quitY, ScreenOutcome::quit}}) {
        if (!kitRunning()) openWindow();
        drawGameScreen();
        start();
        frames(2);
        EXPECT_EQ(click(backX, c.y), c.result) << c.y;
        EXPECT_FALSE(kitRunning());
    }
}

TEST_F(Ending, DelayRecoveryRunsShowTheirBoardAndGoal) {
    gC.runFlg = 2;
    gD.recoveryTime = 14 * 60 + 32;
    gD.opLogCount = 90;
    gD.delayStats[5][4] = -27;
    start();
    frames(70);
    dumpScreen("ending_recovery");
    // The recovery board starts lower (236) than the normal one (180): the
    // board picture's edge shows there and the backdrop above it.
    EXPECT_NE(pixel(300, 240), pixel(300, 200));
    EXPECT_EQ(click(backX, quitY), ScreenOutcome::quit);
}

TEST_F(Ending, ClosingTheWindowWritesNoResultTable) {
    start();
    frames(2);
    headlessClose(headlessNow());
    EXPECT_EQ(frames(2), ScreenOutcome::windowClosed);
    EXPECT_FALSE(kitRunning());
    const std::string l = log();
    EXPECT_NE(l.find("エンディング画面が閉じられました。"), std::string::npos);
    EXPECT_EQ(l.find("結果"), std::string::npos);
}

TEST_F(Ending, OperationLogPageSavesAndShowsTheNotice) {
    gD.opLogCount = 2;
    start();
    frames(70);  // the framed picture has dissolved in
    EXPECT_EQ(click(backX, saveY), ScreenOutcome::goesOn);
    ASSERT_EQ(ending.menuPage, endingPageLog);
    frames(1);
    dumpScreen("ending_log_page");
    const int slotX = 640 + 19 + 122, slotY = 192 + 112 + 105;
    EXPECT_EQ(click(slotX, slotY), ScreenOutcome::goesOn);
    EXPECT_EQ(ending.menuPage, endingPageResults);
    EXPECT_EQ(fileSize("SaveData/Re2022UserLU01.bin"), 24818u);
    EXPECT_GT(noticeTimer, 600);
    frames(1);
    dumpScreen("ending_notice");
    bool notice = false;
    for (int y = 700; y < 726 && !notice; ++y)
        for (int x = 1510; x < 1800; ++x)
            if (pixel(x, y) == 0xF08040u) notice = true;
    EXPECT_TRUE(notice);
    // The notice's line under the movie box is clear of the box's frame.
    int frame = 0;
    for (int y = 703; y < 726; ++y)
        for (int x = 1500; x < 1880; ++x) frame += pixel(x, y) == 0x967850u || pixel(x, y) == 0x28221Cu ? 1 : 0;
    EXPECT_EQ(frame, 0);
}

// Quick clicks on the results page and on its operation-log page.
TEST_F(Ending, QuickClicksAct) {
    gD.opLogCount = 2;
    start();
    frames(2);
    tapAt(backX, saveY);
    EXPECT_EQ(frames(3), ScreenOutcome::goesOn);
    ASSERT_EQ(ending.menuPage, endingPageLog);
    tapAt(640 + 19 + 122, 192 + 112 + 105);
    EXPECT_EQ(frames(3), ScreenOutcome::goesOn);
    EXPECT_EQ(ending.menuPage, endingPageResults);
    EXPECT_EQ(fileSize("SaveData/Re2022UserLU01.bin"), 24818u);
    tapAt(backX, quitY);
    EXPECT_EQ(frames(3), ScreenOutcome::quit);
}

TEST_F(Ending, WithoutOperationsThereIsNothingToSave) {
    gD.opLogCount = 0;
    start();
    EXPECT_EQ(replayState, 1);
    frames(2);
    EXPECT_EQ(click(backX, saveY), ScreenOutcome::goesOn);
    EXPECT_EQ(ending.menuPage, endingPageResults);
    // Tab cycles between back and quit only.
    int seen[3] = {};
    for (int i = 0; i < 4; ++i) {
        stroke(scan::tab);
        if (ending.menuFocus == 255) ++seen[0];
        if (ending.menuFocus == 254) ++seen[1];
        if (ending.menuFocus == 253) ++seen[2];
    }
    EXPECT_EQ(seen[0], 2);
    EXPECT_EQ(seen[1], 2);
    EXPECT_EQ(seen[2], 0);
    replayState = 0;
}

TEST_F(Ending, MusicKeysAndTheirVolume) {
    gC.musicVolume = 7;
    gC.muted = 0;
    start();
    frames(1);
    stroke(scan::up);
    EXPECT_EQ(gC.musicVolume, 8);
    for (int i = 0; i < 3; ++i) stroke(scan::up);
    EXPECT_EQ(gC.musicVolume, 9);
    stroke(scan::m);
    EXPECT_EQ(gC.muted, 1);
    stroke(scan::m);
    EXPECT_EQ(gC.muted, 0);
}

// The ending movie adds no sound of its own: with the music muted the
// ending is silent while the movie plays.
TEST_F(Ending, TheMovieIsSilent) {
    gC.muted = 1;
    start();
    ASSERT_EQ(GetImageMovieState(ending.movie), 1);
    headlessCaptureAudio(true);
    frames(40);
    EXPECT_EQ(GetImageMovieState(ending.movie), 1);
    const std::vector<float> audio = headlessTakeAudio();
    headlessCaptureAudio(false);
    ASSERT_FALSE(audio.empty());
    float loudest = 0;
    for (float s : audio) loudest = std::max(loudest, std::fabs(s));
    EXPECT_EQ(loudest, 0.0f);
}

TEST(EndingPace, TheFrameWaitIsNeverNegative) {
    struct Case {
        int elapsed, wait;
    };
    for (const Case c : {Case{0, 18}, Case{1, 17}, Case{18, 0}, Case{19, 0}, Case{250, 0}})
        EXPECT_EQ(menuFrameWait(endingFramePeriod, c.elapsed), c.wait) << c.elapsed;
}

}  // namespace
