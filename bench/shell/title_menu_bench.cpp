// Frame time of the title menu on the headless backend: the main page drawn
// from the built asset archive, input read, the frame presented. Prints the
// median, 90th percentile and worst of N frames (the menu paces itself to
// about 15 ms).
//   title_menu_bench [frames] [game folder holding Re2022a-u.bin]
#include "data/key_file.h"
#include "data/log.h"
#include "platform/backend/headless/headless.h"
#include "platform/kit/backend.h"
#include "platform/kit/window.h"
#include "platform/sys/text.h"
#include "shell/archive_install.h"
#include "shell/screens/menu_resources.h"
#include "shell/screens/title_menu.h"
#include "shell/startup.h"
#include "shell/window_setup.h"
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

double measure(int frameCount, std::vector<double>* times) {
    for (int i = 0; i < frameCount; ++i) {
        const double start = nowMs();
        if (titleMenuFrame() != ScreenOutcome::goesOn) return -1;
        times->push_back(nowMs() - start);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int frameCount = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe");
    const std::filesystem::path folder = argc > 2 ? std::filesystem::path(argv[2]) : exe.parent_path() / ".." / "gamedata";
    if (!std::filesystem::exists(folder / "Re2022a-u.bin")) {
        std::fprintf(stderr, "no asset archive in %s\n", folder.c_str());
        return 1;
    }
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("title_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    std::filesystem::copy_file(folder / "Re2022a-u.bin", work / "Re2022a-u.bin");
    if (chdir(work.c_str()) != 0) return 1;
    registerHeadlessBackend();
    setenv("KH_BACKEND", "headless", 1);

    char error[256];
    if (loadKeyFile(KH_DEMO_KEY_FILE, &keyTexts, error, sizeof error) != 0) return 1;
    copyText(filePrefix, filePrefixSize, "Re2022User");
    editionYear = 2022;
    prepareGlobals();
    installArchiveLayer();
    chooseRunMonitor();
    if (setUpWindow() != 0 || loadMenuResources() != 0) return 1;
    openTitleMenu();

    std::vector<double> times;
    measure(30, &times);  // warm-up: the worker loads its sounds meanwhile
    times.clear();
    const int result = static_cast<int>(measure(frameCount, &times));
    endKitForPass();
    std::filesystem::remove_all(work);
    if (result != 0 || times.empty()) return 1;
    std::sort(times.begin(), times.end());
    // Every fifth frame the backdrop moves and the background is drawn anew.
    std::printf("title menu frame (headless, %d frames): median %.3f ms, 90th percentile %.3f ms, worst %.3f ms "
                "(pacing 15 ms, goal <= 3 ms)\n",
                static_cast<int>(times.size()), times[times.size() / 2], times[times.size() * 9 / 10], times.back());
    return 0;
}
