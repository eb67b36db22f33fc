// Time of a full pass of the game loop with drawing in the manual mode on the
// headless backend: the model (step, display models, operation, prompt
// model, dispatch, clock), every drawing layer, the prompt, the figures and
// the present. Two scenes of the demo day, each in a process of its own:
// N passes from 08:00, and every pass of a background cross-fade (the day
// started at 18:00, timed from the change of 18:06 while the fade runs, some
// 770 passes). Prints median, mean and worst for the whole pass and for each
// part, and the median and mean in full-screen copies, a plain copy being
// timed after every pass. Draws on the screen are made at the present, so "present" holds
// the drawing of what changed. With "at-once", every draw is made when asked,
// as before the screen kept its unchanged tiles, for comparison.
//   game_pass_bench [passes] [game folder holding the built game data] [at-once]
#include "display/kit_sound_sink.h"
#include "display/sound_sink.h"
#include "platform/backend/headless/headless.h"
#include "platform/kit/image.h"
#include "platform/kit/screen_queue.h"
#include "platform/kit/window.h"
#include "platform/sys/text.h"
#include "play/model_pass.h"
#include "play/play_state.h"
#include "shell/archive_install.h"
#include "input/kit_input.h"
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
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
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

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median, mean and worst; the copies are of the median and of the mean (a
// pass that changes little of the screen redraws little of it, so the two
// differ).
void print(const Part& p, double copy) {
    std::vector<double> v = p.times;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double t : v) sum += t;
    const double mean = sum / static_cast<double>(v.size());
    std::printf("  %-27s median %7.3f ms  mean %7.3f ms  worst %7.3f ms  %5.2f / %5.2f copies\n", p.name.c_str(),
                v[v.size() / 2], mean, v.back(), v[v.size() / 2] / copy, mean / copy);
}

// The yardstick: one opaque full-screen copy between two buffers in cache.
struct Copy {
    std::vector<unsigned> from, to;
    std::vector<double> times;
    Copy() : from(static_cast<std::size_t>(kitScreenWidth) * kitScreenHeight, 0xFF102030u), to(from.size(), 0u) {}
    void run() {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(unsigned));
        const double t = nowMs();
        std::memcpy(to.data(), from.data(), from.size() * sizeof(unsigned));
        times.push_back(nowMs() - t);
    }
};

struct Scene {
    const char* name;
    int startItem;  // the menu's start-time item
    bool crossFade;  // timed from the next background change while it fades
};

int setUpDay(const Scene& scene) {
    registerHeadlessBackend();
    setenv("KH_BACKEND", "headless", 1);
    useEditionNames(editionYearDefault);
    prepareGlobals();
    if (loadStartFiles() != 0) return -1;
    installArchiveLayer();
    setSoundSink(&kitSoundSink());
    chooseRunMonitor();
    if (setUpWindow() != 0 || loadMenuResources() != 0) return -1;
    openTitleMenu();
    titleMenuFrame();  // starts the sound worker
    menuItemFlags[scene.startItem] = 1;
    return setUpGame() == gameSetUpDone ? 0 : -1;
}

// Runs one scene in a copy of the game folder; 0 when it was timed.
int runScene(const Scene& scene, const std::filesystem::path& folder, int passCount, bool atOnce) {
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("game_bench." + std::to_string(getpid()));
    std::filesystem::copy(folder, work, std::filesystem::copy_options::recursive);
    if (chdir(work.c_str()) != 0) return 1;
    std::filesystem::create_directories("SaveData");
    std::filesystem::create_directories("Temp");
    setScreenQueueing(!atOnce);
    if (setUpDay(scene) != 0) {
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
    // Warm-up (glyph cache, first pictures); for the cross-fade, on to the
    // pass that starts it.
    int untimed = 20;
    auto untimedPass = [&] {
        current.assign(parts.size(), 0.0);
        runModelPass(gameLoop, hooks);
    };
    if (scene.crossFade) {
        for (; !background.fading && untimed < 20000; ++untimed) untimedPass();
        if (!background.fading) {
            std::fprintf(stderr, "no background change came\n");
            return 1;
        }
    } else {
        for (int pass = 0; pass < untimed; ++pass) untimedPass();
    }
    const int startMinute = gD.gameClock;
    const int startLevel = background.fadeLevel;
    Copy copy;
    int timed = 0;
    // The cross-fade is timed over its whole course.
    for (; scene.crossFade ? background.fading : timed < passCount; ++timed) {
        current.assign(parts.size(), 0.0);
        const double t = nowMs();
        runModelPass(gameLoop, hooks);
        current[partWhole] = nowMs() - t;
        double drawn = 0;
        for (std::size_t i = partPrompt; i < parts.size(); ++i) drawn += current[i];
        current[partModel] = current[partWhole] - drawn;
        for (std::size_t i = 0; i < parts.size(); ++i) parts[i].times.push_back(current[i]);
        copy.run();
    }
    std::printf("game full pass with drawing%s, %s (headless, demo day %02d:%02d-%02d:%02d, %d passes",
                atOnce ? " at once" : "", scene.name,
                startMinute / 60, startMinute % 60, gD.gameClock / 60, gD.gameClock % 60, timed);
    if (scene.crossFade) std::printf(", fade level %d to %d", startLevel, background.fadeLevel);
    std::printf(")\n  %-27s median %8.3f ms\n", "plain full-screen copy", median(copy.times));
    for (const Part& p : parts) print(p, median(copy.times));
    endKitForPass();
    std::filesystem::remove_all(work);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int passCount = argc > 1 ? std::max(10, std::atoi(argv[1])) : 400;
    const bool atOnce = argc > 3 && std::strcmp(argv[3], "at-once") == 0;
    const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe");
    const std::filesystem::path folder =
        argc > 2 ? std::filesystem::path(argv[2]) : exe.parent_path() / ".." / "gamedata";
    if (!std::filesystem::exists(folder / "Re2022a-u.bin") || !std::filesystem::exists(folder / "Re2022b-u.bin")) {
        std::fprintf(stderr, "no game data in %s\n", folder.c_str());
        return 1;
    }
    const Scene scenes[] = {{"08:00", 1, false}, {"background cross-fade", 5, true}};
    int failed = 0;
    for (const Scene& scene : scenes) {
        // The game's state is global: each scene starts afresh in a child.
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid < 0) return 1;
        if (pid == 0) {
            const int rc = runScene(scene, folder, passCount, atOnce);
            std::fflush(stdout);
            std::_Exit(rc);
        }
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = 1;
    }
    return failed;
}
