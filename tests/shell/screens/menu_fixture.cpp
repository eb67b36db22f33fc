/*
 * Test fixture for the title menu. SetUp builds a game folder from the asset archive, prepares
 * globals, installs the archive layer and sets up a single headless monitor and cursor. openWindow
 * then starts the window, loads the menu resources and opens the title menu. The frame helpers
 * drive the menu, the input helpers queue events on the headless clock, and the pixel helpers read
 * the back buffer.
 */
#include "menu_fixture.h"

#include "data/log.h"
#include "game_folder.h"
#include "scoped_state.h"
#include "platform/backend/headless/headless.h"
#include "platform/kit/backend.h"
#include "platform/kit/file_layer.h"
#include "platform/kit/image.h"
#include "platform/kit/window.h"
#include "shell/archive_install.h"
#include "shell/screens/menu_resources.h"
#include "shell/screens/title_menu.h"
#include "shell/startup.h"
#include "shell/window_setup.h"

#include <cstdlib>

namespace {
// Menu tests start the kit on the headless backend.
[[maybe_unused]] const bool registered = (registerHeadlessBackend(), true);
}  // namespace

void prepareGlobalsKeepingTemp() {
    // TMP and TEMP are restored when these go out of scope, undoing what prepareGlobals sets them
    // to.
    const ScopedEnv tmp("TMP"), temp("TEMP");
    prepareGlobals();
}

void MenuTest::SetUp() {
    GameFolder folder = archiveGameFolder(KH_DEMO_KEY_FILE);
    // GTEST_SKIP only leaves SetUp, so `skip` lets derived fixtures avoid opening the window.
    if (!folder.dir) {
        skip = true;
        GTEST_SKIP() << "the asset archive is not part of this build";
    }
    // Taken before the assertion, so TearDown still releases the folder if the assertion fails.
    dir = std::move(folder.dir);
    ASSERT_EQ(folder.error, "");
    truncateLog();
    prepareGlobalsKeepingTemp();
    installArchiveLayer();
    const KitMonitor one = {0, 0, 1920, 1080, 0, 0, 1920, 1040, 1, "ONE"};
    headlessSetMonitors(&one, 1);
    headlessSetCursor(100, 100);
}

void MenuTest::openWindow() {
    chooseRunMonitor();
    ASSERT_EQ(setUpWindow(), 0);
    ASSERT_EQ(loadMenuResources(), 0);
    openTitleMenu();
}

void MenuTest::TearDown() {
    // Tests may already have ended the kit themselves.
    if (kitRunning()) endKitForPass();
    setKitArchiveHooks(nullptr);
    dir.reset();
}

ScreenOutcome MenuTest::frame() { return titleMenuFrame(); }

ScreenOutcome MenuTest::frames(int n) {
    ScreenOutcome r = ScreenOutcome::goesOn;
    // If n is 0 or less, no frame runs and the result is goesOn.
    for (int i = 0; i < n && r == ScreenOutcome::goesOn; ++i) r = frame();
    return r;
}

ScreenOutcome MenuTest::stroke(int scanCode) {
    const int now = headlessNow();
    headlessKey(now, scanCode, 1);
    headlessKey(now + 20, scanCode, 0);
    return frames(3);
}

void MenuTest::pressAt(int x, int y) { headlessMouseButton(headlessNow(), 1, x, y, 0); }
void MenuTest::releaseAt(int x, int y) { headlessMouseButton(headlessNow(), 1, x, y, 1); }
void MenuTest::tapAt(int x, int y) {
    pressAt(x, y);
    releaseAt(x, y);
}
void MenuTest::moveTo(int x, int y) { headlessMouseMove(headlessNow(), x, y); }

std::uint32_t MenuTest::pixel(int x, int y) {
    // The index is widened before multiplying, so large rows don't overflow int.
    return screenPixels()[static_cast<std::size_t>(y) * kitScreenWidth + x] & 0xFFFFFFu;
}

std::vector<std::uint32_t> MenuTest::boxPixels(int x, int y, int w, int h) {
    std::vector<std::uint32_t> out;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) out.push_back(pixel(xx, yy));
    return out;
}

double MenuTest::meanDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    // A size mismatch or an empty box scores 0, the same as identical boxes.
    if (a.size() != b.size() || a.empty()) return 0;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16}) sum += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
    // For example, one pixel 0x102030 against black sums 16+32+48=96, and 96/3 gives 32.
    return sum / (3.0 * static_cast<double>(a.size()));
}

std::string MenuTest::log() const { return dir->read("Re2022Userx.log"); }
