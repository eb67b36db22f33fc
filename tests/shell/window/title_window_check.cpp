// The title menu in a real SDL window: the same frames are first drawn on
// the headless backend and dumped, then the window is opened under an X
// server, and its pixels (read back from the server) are compared with the
// dumped frame scaled to the window by the kit's bilinear filter.
//   title_window_check GAME_FOLDER KEY_FILE [--out DIR]
#include "data/key_file.h"
#include "platform/backend/headless/headless.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/kit/image.h"
#include "platform/kit/picture_codec.h"
#include "platform/kit/window.h"
#include "platform/sys/text.h"
#include "shell/archive_install.h"
#include "shell/screens/menu_resources.h"
#include "shell/screens/title_menu.h"
#include "shell/startup.h"
#include "shell/window_setup.h"
#include "tables/names.h"

#include <SDL.h>

#include "window_capture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int menuFrames = 12;  // past the tenth: the music plays, the backdrop has moved

// Runs the menu's first frames on the backend `name`; false when it cannot.
bool runMenu(const char* name) {
    setenv("KH_BACKEND", name, 1);
    prepareGlobals();
    installArchiveLayer();
    chooseRunMonitor();
    if (setUpWindow() != 0 || loadMenuResources() != 0) return false;
    openTitleMenu();
    for (int i = 0; i < menuFrames; ++i)
        if (titleMenuFrame() != ScreenOutcome::goesOn) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: title_window_check GAME_FOLDER KEY_FILE [--out DIR]\n");
        return 2;
    }
    registerSdlBackend();
    registerHeadlessBackend();
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    const std::string keyFile = std::filesystem::absolute(argv[2]).string();
    std::string outDir = argc > 4 && std::strcmp(argv[3], "--out") == 0 ? argv[4] : "";
    if (!std::filesystem::exists(folder / "Re2022a-u.bin")) {
        std::printf("no asset archive: skipped\n");
        return 77;
    }
    char work[] = "/tmp/kh_title_XXXXXX";
    if (!mkdtemp(work) || chdir(work) != 0) return 1;
    if (outDir.empty()) outDir = work;
    std::filesystem::copy_file(folder / "Re2022a-u.bin", std::string(work) + "/Re2022a-u.bin");
    char error[256];
    if (loadKeyFile(keyFile.c_str(), &keyTexts, error, sizeof error) != 0) return 1;
    copyText(filePrefix, filePrefixSize, "Re2022User");
    editionYear = 2022;

    if (!runMenu("headless")) return 1;
    std::vector<std::uint32_t> dumped(screenPixels(), screenPixels() + kitScreenWidth * kitScreenHeight);
    writePngFile((outDir + "/headless.png").c_str(), dumped.data(), kitScreenWidth, kitScreenHeight, kitScreenWidth,
                 false);
    endKitForPass();

    if (!runMenu("sdl")) {
        std::fprintf(stderr, "FAILED: the SDL window did not open\n");
        return 1;
    }
    int failures = 0;
#ifdef KH_HAVE_X11
    int w = 0, h = 0;
    const std::vector<std::uint32_t> shot = captureWindow(&w, &h);
    if (shot.empty()) {
        std::fprintf(stderr, "FAILED: no capture\n");
        return 1;
    }
    const int full = createImageFromPixels(dumped.data(), kitScreenWidth, kitScreenHeight, 0);
    const CaptureDifference diff = diffWithCapture(full, shot, w, h);
    const double mean = diff.mean, farShare = diff.farShare;
    std::printf("window %d x %d: mean difference %.3f, share off by more than 48: %.4f\n", w, h, mean, farShare);
    writePngFile((outDir + "/capture.png").c_str(), shot.data(), w, h, w, false);
    if (mean >= 4.0 || farShare >= 0.02) ++failures;
#else
    std::printf("built without X11: no capture\n");
#endif
    endKitForPass();
    if (failures == 0 && outDir == work) {
        std::filesystem::remove_all(work);
        std::printf("title window check passed\n");
    } else {
        std::printf("%s (pictures in %s)\n", failures == 0 ? "title window check passed" : "title window check FAILED",
                    outDir.c_str());
    }
    return failures == 0 ? 0 : 1;
}
