// A game folder with the built asset archive, and a headless kit started the
// way a pass starts it: monitor, window, menu resources. Input goes through
// the headless backend on its virtual clock.
#pragma once
#include "shell/menu_loop.h"
#include "scoped_state.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// DirectInput scan codes the tests press.
namespace scan {
constexpr int esc = 1, digit1 = 2, digit0 = 11, minus = 12, tab = 15, q = 16, e = 18, enter = 28, a = 30, h = 35,
              l = 38, z = 44, m = 50, up = 200, left = 203, right = 205, down = 208;
constexpr int digit(int d) { return d == 0 ? digit0 : digit1 + d - 1; }
}  // namespace scan

// prepareGlobals as a pass runs it, keeping the system's TEMP and TMP for
// the tests' own temporary folders (the pass points them at "Temp").
void prepareGlobalsKeepingTemp();

class MenuTest : public ::testing::Test {
    ScopedEnv backend_{"KH_BACKEND", "headless"};  // the kit starts headless; restored after the test

protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the window and loads the menu's resources (SetUp does it unless
    // a test wants to change settings first).
    void openWindow();

    // Runs one frame of the menu; returns its result.
    ScreenOutcome frame();
    ScreenOutcome frames(int n);  // the last result, stopping early when the menu ends
    // A key stroke over three frames: down, held, released (acts in the third).
    ScreenOutcome stroke(int scanCode);
    void pressAt(int x, int y);
    void releaseAt(int x, int y);
    // A quick click: press and release at the same moment, so that both
    // reach the kit's queue before the same frame reads it.
    void tapAt(int x, int y);
    void moveTo(int x, int y);
    // The back buffer pixel at (x, y), alpha dropped.
    static std::uint32_t pixel(int x, int y);
    // The back buffer's pixels of the box (x, y, w, h), row by row.
    static std::vector<std::uint32_t> boxPixels(int x, int y, int w, int h);
    // How far two equal boxes differ: the mean over pixels and channels of
    // the absolute difference, 0..255.
    static double meanDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);
    std::string log() const;  // the log file (CP932, as the narrow literals)

    std::unique_ptr<TempDir> dir;
    bool skip = false;
};
