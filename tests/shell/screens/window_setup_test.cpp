// The monitor under the cursor, the window's scale to its work area and its
// place, on the headless backend's desktop.
#include "data/debug_config.h"
#include "platform/backend/headless/headless.h"
#include "platform/kit/backend.h"
#include "platform/kit/window.h"
#include "shell/window_setup.h"
#include "scoped_state.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

KitMonitor monitor(int l, int t, int r, int b, int workBottom, int primary) {
    KitMonitor m{l, t, r, b, l, t, r, workBottom, primary, "M"};
    return m;
}

struct MonitorCase {
    const char* name;
    std::vector<KitMonitor> monitors;
    int cursorX, cursorY;
    int debugWinflg;
    int chosen;          // chosenMonitor after the choice
    double scale;
    int yOffset;
    int windowX, windowY;  // where the window is placed
};

class MonitorChoice : public ::testing::TestWithParam<MonitorCase> {
    ScopedEnv backend_{"KH_BACKEND", "headless"};  // the kit starts headless; restored after the test

protected:
    void TearDown() override {
        EndKit();
        winflg = 0;
    }
    TempDir dir;
};

TEST_P(MonitorChoice, PicksTheMonitorAndScalesTheWindowToItsWorkArea) {
    const MonitorCase& c = GetParam();
    headlessSetMonitors(c.monitors.data(), static_cast<int>(c.monitors.size()));
    headlessSetCursor(c.cursorX, c.cursorY);
    winflg = c.debugWinflg;
    chosenMonitor = 5;  // left from an earlier pass: the enumeration starts afresh
    monitorCounter = 9;
    chooseRunMonitor();
    if (c.debugWinflg == 0) {
        EXPECT_EQ(chosenMonitor, c.chosen);
        EXPECT_EQ(monitorCounter, static_cast<int>(c.monitors.size()));
    }
    EXPECT_NEAR(windowFit.scale, c.scale, 1e-6);
    EXPECT_EQ(windowFit.yOffset, c.yOffset);

    ASSERT_EQ(setUpWindow(), 0);
    const KitWindowSettings w = headlessWindow();
    EXPECT_NEAR(w.scale, c.scale, 1e-6);
    if (c.debugWinflg == 0) {
        EXPECT_EQ(w.monitor, c.chosen);
    }
    EXPECT_EQ(w.hasPosition, 1);
    EXPECT_EQ(w.x, c.windowX);
    EXPECT_EQ(w.y, c.windowY);
}

const KitMonitor hd = {0, 0, 1920, 1080, 0, 0, 1920, 1040, 1, "HD"};

INSTANTIATE_TEST_SUITE_P(
    Desktops, MonitorChoice,
    ::testing::Values(
        // 1040 / 1050: the window is 1902 pixels wide, centred.
        MonitorCase{"WorkArea1920x1040", {hd}, 10, 10, 0, 0, 1040.0 / 1050.0, 0, 9, 0},
        MonitorCase{"WorkArea1920x1200", {monitor(0, 0, 1920, 1200, 1200, 1)}, 10, 10, 0, 0, 1.0, 50, 0, 50},
        MonitorCase{"WorkArea3840x2110", {monitor(0, 0, 3840, 2160, 2110, 1)}, 10, 10, 0, 0, 2.0, 3, 0, 3},
        // The cursor on the shared edge lies in both: the later one wins.
        MonitorCase{"SharedEdge",
                    {monitor(0, 0, 1920, 1080, 1040, 1), monitor(1920, 0, 3840, 1080, 1040, 0)},
                    1920, 500, 0, 1, 1040.0 / 1050.0, 0, 1929, 0},
        MonitorCase{"CursorOnTheSecond",
                    {monitor(0, 0, 1920, 1080, 1040, 1), monitor(1920, 0, 3840, 1200, 1200, 0)},
                    2500, 500, 0, 1, 1.0, 50, 1920, 50},
        // winflg 1: no enumeration, the primary work area, the window at the
        // negated frame size (0 on this backend).
        MonitorCase{"Winflg1",
                    {monitor(1920, 0, 3840, 1200, 1200, 0), monitor(0, 0, 1920, 1080, 1040, 1)},
                    2500, 500, 1, -1, 1040.0 / 1050.0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<MonitorCase>& info) { return std::string(info.param.name); });

TEST(MonitorChoiceFallback, NoMonitorUnderTheCursorUsesThePrimaryAndTheOldPlacement) {
    const ScopedEnv backend("KH_BACKEND", "headless");
    TempDir dir;
    const KitMonitor two[2] = {monitor(0, 0, 1920, 1200, 1200, 0), monitor(1920, 0, 3840, 1080, 1040, 1)};
    headlessSetMonitors(two, 2);
    headlessSetCursor(-500, -500);
    winflg = 0;
    chooseRunMonitor();
    EXPECT_EQ(chosenMonitor, -1);
    EXPECT_EQ(winflg, 1);
    EXPECT_NEAR(windowFit.scale, 1040.0 / 1050.0, 1e-6);  // the primary's work area
    ASSERT_EQ(setUpWindow(), 0);
    EXPECT_EQ(headlessWindow().x, 0);
    EndKit();
    winflg = 0;
}

}  // namespace
