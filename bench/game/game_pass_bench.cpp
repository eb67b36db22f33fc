// Time of a full pass of the game loop with drawing, at 08:00 of the demo day
// in the manual mode on the headless backend: the model (step, display
// models, operation, prompt model, dispatch, clock), every drawing layer, the
// prompt, the figures and the present. Prints median and worst of N passes
// for the whole and for each part.
//   game_pass_bench [passes] [game folder holding the built game data]
#include "display/kit_sound_sink.h"
#include "display/sound_sink.h"
#include "platform/backend/headless/headless.h"
#include "platform/kit/image.h"
#include "platform/kit/window.h"
#include "platform/sys/text.h"
#include "play/model_pass.h"
#include "play/play_state.h"
#include "shell/archive_install.h"
#include "shell/game_input.h"
#include "shell/game_screen.h"
#include "shell/game_setup.h"
#include "shell/screens/menu_resources.h"
#include "shell/screens/title_menu.h"
#include "shell/start_files.h"
#include "shell/startup.h"
#include "shell/window_setup.h"
#include "tables/global_data.h"
#include "tables/names.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Figures of one part: a time per pass.
struct Part {
    std::string name;
    std::vector<double> times;
};

enum : int { partWhole, partModel, partPrompt, partFigures, partPresent, firstLayerPart };
std::vector<Part> parts;
std::vector<double> current;  // this pass's time per part

void afterModel(void*) {
    for (int l = 0; l < screenLayerCount; ++l) {
        const double t = nowMs();
        screenLayers[l].draw();
        current[firstLayerPart + l] += nowMs() - t;
    }
}

void afterPrompt(void*, PromptPanel panel, const PromptWaiting& waiting) {
    const double t = nowMs();
    drawPromptAndPlate(panel, waiting);
    current[partPrompt] += nowMs() - t;
}

bool afterDispatch(void*, int) {
    const double t = nowMs();
    drawSettingFigures();
    current[partFigures] += nowMs() - t;
    return true;
}

void beforeClock(void*) {
    const double t = nowMs();
    FlipScreen();
    current[partPresent] += nowMs() - t;
}

void print(const Part& p) {
    std::vector<double> v = p.times;
    std::sort(v.begin(), v.end());
    std::printf("  %-27s median %8.3f ms   worst %8.3f ms\n", p.name.c_str(), v[v.size() / 2], v.back());
}

int setUpMorning(const std::filesystem::path& folder) {
    registerHeadlessBackend();
    setenv("KH_BACKEND", "headless", 1);
    copyText(filePrefix, filePrefixSize, "Re2022User");
    editionYear = 2022;
    prepareGlobals();
    createTableMutexes();
    if (loadKeys() != 0 || loadStartFiles() != 0) return -1;
    applyLayoutDefaults();
    installArchiveLayer();
    setSoundSink(&kitSoundSink());
    chooseRunMonitor();
    if (setUpWindow() != 0 || loadMenuResources() != 0) return -1;
    openTitleMenu();
    titleMenuFrame();  // starts the sound worker
    menuItemFlags[1] = 1;  // 08:00
    (void)folder;
    return setUpGame() == gameSetUpDone ? 0 : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int passCount = argc > 1 ? std::max(10, std::atoi(argv[1])) : 400;
    const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe");
    const std::filesystem::path folder =
        argc > 2 ? std::filesystem::path(argv[2]) : exe.parent_path() / ".." / "gamedata";
    if (!std::filesystem::exists(folder / "Re2022a-u.bin") || !std::filesystem::exists(folder / "Re2022b-u.bin")) {
        std::fprintf(stderr, "no game data in %s\n", folder.c_str());
        return 1;
    }
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("game_bench." + std::to_string(getpid()));
    std::filesystem::copy(folder, work, std::filesystem::copy_options::recursive);
    if (chdir(work.c_str()) != 0) return 1;
    std::filesystem::create_directories("SaveData");
    std::filesystem::create_directories("Temp");
    if (setUpMorning(folder) != 0) {
        std::fprintf(stderr, "the day could not be set up\n");
        return 1;
    }
    installGameInput();
    parts = {{"whole pass", {}}, {"model", {}}, {"prompt and plate", {}}, {"figures", {}}, {"present", {}}};
    for (const ScreenLayer& l : screenLayers) parts.push_back({std::string("draw: ") + l.name, {}});
    ModelPassHooks hooks;
    hooks.afterModel = afterModel;
    hooks.afterPrompt = afterPrompt;
    hooks.afterDispatch = afterDispatch;
    hooks.beforeClock = beforeClock;
    const int startMinute = gD.gameClock;
    for (int pass = 0; pass < passCount + 20; ++pass) {
        current.assign(parts.size(), 0.0);
        const double t = nowMs();
        runModelPass(gameLoop, hooks);
        current[partWhole] = nowMs() - t;
        double drawn = 0;
        for (std::size_t i = partPrompt; i < parts.size(); ++i) drawn += current[i];
        current[partModel] = current[partWhole] - drawn;
        if (pass < 20) continue;  // warm-up: glyph cache, first pictures
        for (std::size_t i = 0; i < parts.size(); ++i) parts[i].times.push_back(current[i]);
    }
    std::printf("game full pass with drawing (headless, demo day %02d:%02d-%02d:%02d, %d passes)\n", startMinute / 60,
                startMinute % 60, gD.gameClock / 60, gD.gameClock % 60, passCount);
    for (const Part& p : parts) print(p);
    endKitForPass();
    std::filesystem::remove_all(work);
    return 0;
}
