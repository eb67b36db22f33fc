// The menu screens' shared loop: the key latches, the click pairing, the
// focus rule and the frame pacing of the three screens.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sys/clock.h"
#include "shell/menu_loop.h"

namespace {

using Codes = std::vector<int>;

// Which code acts in each frame, for a run of frames' key reports.
Codes acting(KeyLatch latch, const Codes& reports) {
    // The held state starts at -1 (nothing held) and carries through the run, so each report is
    // judged against the frames before it.
    int held = -1;
    Codes out;
    for (int code : reports) out.push_back(latchKey(&held, code, latch));
    return out;
}

// Both latches let a key act only when it is released or replaced, never while held; they differ
// only for a key that replaces another and is gone one frame later.
TEST(MenuKeyLatch, AKeyActsOnceWhenReleasedOrReplaced) {
    struct Case {
        const char* what;
        Codes reports, afterRelease, onChange;
    };
    const Case cases[] = {
        {"held over frames, then released", {5, 5, 5, -1, -1}, {-1, -1, -1, 5, -1}, {-1, -1, -1, 5, -1}},
        {"replaced, the new key held on", {5, 7, 7, -1}, {-1, 5, -1, 7}, {-1, 5, -1, 7}},
        // The title menu drops a key that replaces another for one frame only.
        {"replaced for one frame", {5, 7, -1, -1}, {-1, 5, -1, -1}, {-1, 5, 7, -1}},
        {"nothing pressed", {-1, -1}, {-1, -1}, {-1, -1}},
    };
    // Each run starts a fresh held state, so the two latches see the same reports independently.
    for (const Case& c : cases) {
        EXPECT_EQ(acting(KeyLatch::afterRelease, c.reports), c.afterRelease) << c.what;
        EXPECT_EQ(acting(KeyLatch::onChange, c.reports), c.onChange) << c.what;
    }
}

// As the case texts show, a report 1000 above an item is a hover over it and one 2000 above is a
// whole click; a plain report is half of a press-release pair.
TEST(MenuClickPairing, AnItemActsOnItsSecondReport) {
    struct Case {
        const char* what;
        Codes reports, clicked;
    };
    const Case cases[] = {
        {"press and release", {58, 58}, {-1, 58}},
        {"press on one, release on another", {58, 59, 59}, {-1, -1, 59}},
        {"a hover over another item cancels", {58, 1059, 58}, {-1, -1, -1}},
        {"a hover over the same item keeps it", {58, 1058, 58}, {-1, -1, 58}},
        {"no report keeps it", {58, -1, 58}, {-1, -1, 58}},
        {"after a click nothing is pending", {3, 3, 3}, {-1, 3, -1}},
        {"a whole click acts at once", {2058}, {58}},
        {"a whole click takes the place of a pending one", {59, 2058, 59}, {-1, 58, -1}},
        {"a double click given in two frames acts twice", {2007, 2007}, {7, 7}},
    };
    for (const Case& c : cases) {
        // A fresh MenuInput per case keeps one case's pending press from pairing with the next.
        MenuInput m;
        Codes got;
        for (int r : c.reports) got.push_back(pairMenuReport(&m, r));
        EXPECT_EQ(got, c.clicked) << c.what;
        // The last report, minus any whole-click offset, stays as the hovered item: 2058 leaves
        // 58, while the hover 1059 stays 1059.
        EXPECT_EQ(m.hoveredItem, c.reports.back() % 2000) << c.what;
    }
}

// With the focus shown and no report, the hover becomes the focus plus 1000 (58 gives 1058); a
// hover elsewhere or a click clears focusShown but keeps the focus.
TEST(MenuFocusRule, TheKeyboardFocusShowsAsHoveredUntilThePointerMoves) {
    struct Case {
        const char* what;
        int focusShown, focus, hovered;
        int wantShown, wantFocus, wantHovered;
    };
    const Case cases[] = {
        {"keyboard focus off: no focus", 0, 58, 1059, 0, -1, 1059},
        {"no report: the focus shows as hovered", 1, 58, -1, 1, 58, 1058},
        {"the focus itself hovered", 1, 58, 1058, 1, 58, 1058},
        {"the pointer on another item", 1, 58, 1059, 0, 58, 1059},
        {"a click report hands the focus back", 1, 58, 58, 0, 58, 58},
    };
    for (const Case& c : cases) {
        MenuInput m;
        m.focusShown = c.focusShown;
        m.menuFocus = c.focus;
        m.hoveredItem = c.hovered;
        applyMenuFocus(&m);
        EXPECT_EQ(m.focusShown, c.wantShown) << c.what;
        EXPECT_EQ(m.menuFocus, c.wantFocus) << c.what;
        EXPECT_EQ(m.hoveredItem, c.wantHovered) << c.what;
    }
}

// A virtual clock that only the waits and the frames' work move.
int virtualNow = 0;
// Only the waits and the test's explicit work advance this clock, so every frame length is exact.
int virtualMilliseconds() { return virtualNow; }
void virtualWait(int ms) { virtualNow += ms; }

class MenuPacingTest : public ::testing::Test {
protected:
    void SetUp() override {
        virtualNow = 1000;
        setClockHooks(ClockHooks{virtualMilliseconds, virtualWait});
    }
    // Clears the hooks that SetUp installed.
    void TearDown() override { setClockHooks(ClockHooks{nullptr, nullptr}); }
};

// Title frames last at least the period plus 1 ms however little work is done; a pause frame adds
// its work to a fixed 33; the ending alternates because a frame measured from the previous present
// counts the wait just made (18, then 1).
TEST_F(MenuPacingTest, EachScreenWaitsItsOwnWay) {
    struct Case {
        const char* what;
        MenuPacing pacing;
        int period, work;
        Codes frameLengths;
    };
    const Case cases[] = {
        {"title, idle", MenuPacing::sinceFrameStart, 14, 0, {15, 15, 15, 15}},
        {"title, 5 ms of work", MenuPacing::sinceFrameStart, 14, 5, {15, 15, 15, 15}},
        {"title, a slow frame", MenuPacing::sinceFrameStart, 14, 20, {21, 21, 21, 21}},
        {"pause, idle", MenuPacing::fixed, 33, 0, {33, 33, 33, 33}},
        {"pause, 5 ms of work", MenuPacing::fixed, 33, 5, {38, 38, 38, 38}},
        // The ending measures from the previous present, its last wait included.
        {"ending, idle", MenuPacing::sincePresent, 18, 0, {18, 1, 18, 1}},
        {"ending, 5 ms of work", MenuPacing::sincePresent, 18, 5, {18, 6, 18, 6}},
    };
    for (const Case& c : cases) {
        FramePacer p = menuFramePacer(c.pacing, c.period);
        Codes lengths;
        for (std::size_t f = 0; f < c.frameLengths.size(); ++f) {
            // Taken before beginMenuFrame so a wait made in either call is counted in the frame's
            // length.
            const int start = virtualNow;
            beginMenuFrame(&p);
            virtualNow += c.work;
            presentMenuFrame(&p);
            lengths.push_back(virtualNow - start);
        }
        EXPECT_EQ(lengths, c.frameLengths) << c.what;
    }
}

// The wait is the period minus the elapsed time, clamped at zero: 18 - 17 gives 1, 18 - 40 gives
// 0.
TEST(MenuPacing, TheWaitNeverGoesBelowZero) {
    EXPECT_EQ(menuFrameWait(18, 0), 18);
    EXPECT_EQ(menuFrameWait(18, 17), 1);
    EXPECT_EQ(menuFrameWait(18, 18), 0);
    EXPECT_EQ(menuFrameWait(18, 40), 0);
}

}  // namespace
