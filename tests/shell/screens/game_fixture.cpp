/*
 * Copies the built game data into a temporary folder and opens a game pass on the headless backend
 * up to the title menu, so each test begins at the menu with its own files. SetUp skips the test
 * when the data are missing, copies them, and calls openPass, which loads the start files,
 * installs the archive layer and sound sink, fakes one monitor, opens the window and draws one
 * menu frame. A test then calls start and run, and run hands its callback to the loop as a pass
 * observer. TearDown clears the observer, ends the kit if it still runs, drops the sound sink and
 * archive hooks, and removes the folder last.
 */
#include "game_fixture.h"
#include "menu_fixture.h"

#include "data/log.h"
#include "display/kit_sound_sink.h"
#include "display/sound_sink.h"
#include "platform/backend/headless/headless.h"
#include "platform/kit/backend.h"
#include "platform/kit/file_layer.h"
#include "platform/kit/image.h"
#include "platform/kit/window.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "shell/archive_install.h"
#include "shell/game_loop.h"
#include "shell/game_setup.h"
#include "shell/screens/menu_resources.h"
#include "shell/screens/title_menu.h"
#include "shell/start_files.h"
#include "shell/startup.h"
#include "shell/window_setup.h"
#include "tables/names.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/wait.h>

namespace {

// The headless backend is registered during static initialisation, before any test runs; the comma
// expression gives true so the call can sit in a namespace-scope initialiser.
[[maybe_unused]] const bool registered = (registerHeadlessBackend(), true);

std::string binFolder() {
    const char* bin = std::getenv("KH_BIN_DIR");
    return bin ? bin : "bin";
}

// The pass observer: its context is the std::function given to run, and a false result closes the
// headless window at the current virtual time, which lets the loop end.
void observe(void* context) {
    auto& f = *static_cast<const std::function<bool()>*>(context);
    if (!f()) headlessClose(headlessNow());
}

}  // namespace

std::string GameTest::gameDataFolder() {
    const std::filesystem::path data = std::filesystem::path(binFolder()) / ".." / "gamedata";
    // Both archives must be there; if either is missing the result is "", and SetUp turns that
    // into a skip.
    if (!std::filesystem::exists(data / "Re2022a-u.bin") || !std::filesystem::exists(data / "Re2022b-u.bin")) return "";
    return data.string();
}

void GameTest::SetUp() {
    const std::string data = gameDataFolder();
    if (data.empty()) GTEST_SKIP() << "the game data are not part of this build";
    dir = std::make_unique<TempDir>();
    std::filesystem::copy(data, dir->path(), std::filesystem::copy_options::recursive);
    makeFolder("SaveData");
    makeFolder("Temp");
    useEditionNames(editionYearDefault);
    truncateLog();
    openPass();
}

void GameTest::openPass() {
    prepareGlobalsKeepingTemp();
    // A failed ASSERT only returns from this helper; gtest then sees the fatal failure from SetUp
    // and does not run the test body.
    ASSERT_EQ(loadStartFiles(), 0);
    installArchiveLayer();
    setSoundSink(&kitSoundSink());
    // One 1920x1080 monitor whose work area is 40 pixels shorter, with the cursor at (100, 100)
    // inside it, so chooseRunMonitor has a single monitor to pick.
    const KitMonitor one = {0, 0, 1920, 1080, 0, 0, 1920, 1040, 1, "ONE"};
    headlessSetMonitors(&one, 1);
    headlessSetCursor(100, 100);
    chooseRunMonitor();
    ASSERT_EQ(setUpWindow(), 0);
    ASSERT_EQ(loadMenuResources(), 0);
    openTitleMenu();
    // The menu's first frame starts the sound worker.
    ASSERT_EQ(titleMenuFrame(), ScreenOutcome::goesOn);
}

void GameTest::TearDown() {
    setPassObserver(nullptr, nullptr);
    if (kitRunning()) endKitForPass();
    setSoundSink(nullptr);
    setKitArchiveHooks(nullptr);
    dir.reset();
}

int GameTest::daysim(const std::string& options, std::string* out) const {
    // daysim is given "." as its game folder, and its output is read back through dir, so this
    // relies on the current folder being the test folder.
    const std::string command = binFolder() + "/daysim " + options + " . >daysim.txt 2>&1";
    const int status = std::system(command.c_str());
    if (out) *out = dir->read("daysim.txt");
    // A command killed by a signal, or one the shell could not run, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int GameTest::start() { return setUpGame(); }

int GameTest::run(const std::function<bool()>& eachPass) {
    // The context is a void*, so const is cast away; observe only calls the function, and the
    // observer is cleared again before eachPass goes out of scope.
    setPassObserver(observe, const_cast<std::function<bool()>*>(&eachPass));
    const int r = runGameLoop();
    setPassObserver(nullptr, nullptr);
    return r;
}

std::uint32_t GameTest::pixel(int x, int y) {
    // Row-major index computed in size_t: (3, 2) reads element 2 * kitScreenWidth + 3, and the
    // mask keeps the low 24 bits that rgb() builds.
    return screenPixels()[static_cast<std::size_t>(y) * kitScreenWidth + x] & 0xFFFFFFu;
}

void GameTest::keepFrame(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(binFolder()) / ".." / "tests" / "frames";
    std::filesystem::create_directories(folder);
    saveScreenPng((folder / (name + ".png")).string().c_str());
}

std::string GameTest::log() const { return dir->read("Re2022Userx.log"); }
