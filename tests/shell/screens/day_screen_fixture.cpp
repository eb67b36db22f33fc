/*
 * Prepares a game day on top of the menu fixture. SetUp copies the built game folder's start data,
 * key file and seven user presets into the test folder, then opens the window, loads the start
 * files, installs game input, runs the data worker inline and loads the music slots. The helpers
 * then set up a day, advance it by model passes or run it to its end, and draw or dump the screen.
 * TearDown resets the kit's keys, mouse queue and pointer before stopping the worker and handing
 * back to MenuTest.
 */
#include "day_screen_fixture.h"

#include "data/data_worker.h"
#include "display/asset_paths.h"
#include "display/train_sounds.h"
#include "platform/kit/backend.h"
#include "platform/kit/image.h"
#include "platform/kit/input.h"
#include "platform/kit/sound.h"
#include "play/day_run.h"
#include "play/day_setup.h"
#include "play/model_pass.h"
#include "play/play_state.h"
#include "input/kit_input.h"
#include "shell/pass_state.h"
#include "shell/start_files.h"
#include "tables/global_data.h"
#include "tables/settings_record.h"
#include "temp_dir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// With KH_BIN_DIR unset the folder is taken as "bin/../gamedata" relative to the working
// directory.
std::string gameFolder() {
    const char* bin = std::getenv("KH_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/../gamedata";
}

}  // namespace

void DayScreenTest::SetUp() {
    MenuTest::SetUp();
    if (skip) return;
    const std::string from = gameFolder();
    const std::string start = fileBytes(from + "/Re2022b-u.bin");
    // An empty read of the start file skips the test; skip is set first because GTEST_SKIP only
    // leaves this function, and derived SetUps such as the ending's check the flag before going
    // on.
    if (start.empty()) {
        skip = true;
        GTEST_SKIP() << "the game folder is not part of this build";
    }
    dir->write("Re2022b-u.bin", start);
    dir->write("Re2022k.cnf", fileBytes(from + "/Re2022k.cnf"));
    std::filesystem::create_directories(dir->path() + "/user");
    std::filesystem::create_directories(dir->path() + "/SaveData");
    std::filesystem::create_directories(dir->path() + "/Temp");
    // Presets 0 to 6 inclusive, seven files, e.g. p = 3 copies user/Re2022UserU3.bin.
    for (int p = 0; p <= 6; ++p) {
        const std::string name = "user/Re2022UserU" + std::to_string(p) + ".bin";
        dir->write(name, fileBytes(from + "/" + name));
    }
    openWindow();
    ASSERT_EQ(loadStartFiles(), 0);
    installGameInput();
    setDataWorkerInline(true);
    // The ending music and the period music (the sound worker loads them in
    // a pass).
    for (int slot = 2; slot <= 8; ++slot) {
        // %02d pads the slot, so slot 2 loads tr02.ogg and slot 8 loads tr08.ogg.
        char name[32], path[256];
        std::snprintf(name, sizeof name, "tr%02d.ogg", slot);
        archiveAssetPath(path, sizeof path, name);
        soundHandle[slot] = LoadSoundFile(path, 3, -1);
    }
    programPhase = 2;
}

void DayScreenTest::TearDown() {
    // The kit's pointer and keys outlive the test: leave them as a fresh
    // program has them.
    kitReleaseAllKeys();
    // Pops with null outputs until PopMouseEvent stops returning 0, which empties the queue.
    while (PopMouseEvent(nullptr, nullptr, nullptr, nullptr) == 0) {
    }
    kitMouseMove(0, 0);
    // The worker is stopped before inline mode is switched off, undoing SetUp in reverse order.
    stopDataWorker();
    setDataWorkerInline(false);
    MenuTest::TearDown();
}

void DayScreenTest::setUpDayFrom(int preset, const char* save) {
    DayChoice c;
    c.runFlg = 0;
    c.preset = preset;
    c.save = save;
    char error[256] = {};
    ASSERT_EQ(setUpDay(c, &loop, error, sizeof error), 0) << error;
    // runTo and runToEnd drive the fixture's own loop; gameLoop only receives a copy.
    gameLoop = loop;
}

void DayScreenTest::runTo(int minute) {
    // The 200000-pass cap ends the loop if the clock never reaches the minute, and the assertion
    // stops it if the day ends first.
    for (long n = 0; n < 200000 && gD.gameClock < minute; ++n) ASSERT_FALSE(runModelPass(loop).ended);
}

void DayScreenTest::runToEnd() {
    DayOptions o;
    DaySummary s;
    ASSERT_EQ(runDay(loop, o, &s), 0);
}

void DayScreenTest::drawGameScreen() {
    DrawRect(0, 0, 1920, 1024, MakeColor(20, 24, 40), 1);
    DrawRect(200, 200, 600, 400, gameScreenGreen, 1);
}

std::string DayScreenTest::dumpScreen(const std::string& name) {
    const char* out = std::getenv("KH_FRAME_OUT");
    // KH_FRAME_OUT chooses the folder; otherwise kh_frames under the system temp folder, created
    // on each call.
    const std::string folder = out ? out : (std::filesystem::temp_directory_path() / "kh_frames").string();
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name + ".png";
    saveScreenPng(path.c_str());
    return path;
}
