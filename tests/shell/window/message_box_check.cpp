// The message box of the game program under an X server without a window
// manager, without Japanese core fonts and without a locale: a second game
// started in a folder whose instance lock is held shows the kit's box before
// any window of its own opens. Stages, each printed on a line of its own:
//   1. the X server has no Japanese core fonts, so nothing of the box can
//      come from them;
//   2. the box's window appears, titled with the caption "Re2022User", and
//      its pixels are those of the kit's own picture of the message;
//   3. Enter (XTest, the box focused) closes it and the game ends with 255;
//   4. started again, the game ends with 255 after a SIGTERM sent while its
//      box is open, instead of waiting for the click (the time it took is
//      printed);
//   5. both runs wrote the message to stderr and no sanitizer report.
// The leak checker is left out of both runs (game_child.h).
//   message_box_check BIN_DIR GAME_FOLDER WORK_FOLDER
// GAME_FOLDER is copied into WORK_FOLDER/game, whose Temp/instance.lock this
// program holds as a first game would. Exit status 0 when every stage passed;
// a capture that differs is kept in WORK_FOLDER as PPM beside the picture.
#include "platform/kit/message_box_picture.h"

#include "platform/sys/message_box.h"

#include "game_child.h"
#include "sanitizer_report.h"
#include "temp_dir.h"
#include "x11_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr const char* message = "このフォルダでは、すでにゲームが実行中です。";
constexpr const char* caption = "Re2022User";
constexpr int closedStatus = 255;  // the game's -1

bool fail(const char* stage, const std::string& why) {
    std::printf("%s: FAILED: %s\n", stage, why.c_str());
    return false;
}

// The lock a first game holds on its folder.
class HeldLock {
public:
    explicit HeldLock(const std::string& path) : fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldLock() {
        if (fd >= 0) close(fd);
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool ok() const { return held; }

private:
    int fd;
    bool held = false;
};

void writePpm(const std::string& path, const std::vector<std::uint32_t>& px, int w, int h) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    for (std::uint32_t p : px) {
        const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        out.write(rgb, 3);
    }
}

struct Expected {
    std::vector<std::uint32_t> px;  // 0x00RRGGBB
    int w = 0, h = 0;
};

// Waits for the box's window and for its pixels to equal the picture; the
// window, or 0 with the last capture kept in the work folder.
Window awaitBox(Display* d, Game& game, const Expected& want, const std::string& work, const char* stage) {
    std::vector<std::uint32_t> shot;
    int w = 0, h = 0;
    for (const double start = now(); now() - start < hangSeconds && game.running(); sleepMs(50)) {
        const Window win = windowNamed(d, caption);
        if (!win) continue;
        shot = windowPixels(d, win, &w, &h);
        if (w == want.w && h == want.h && shot == want.px) return win;
    }
    if (!game.running()) {
        fail(stage, "the game ended without showing its box");
        return 0;
    }
    if (shot.empty()) {
        fail(stage, "no window titled Re2022User appeared");
        return 0;
    }
    long off = 0;
    for (std::size_t i = 0; i < shot.size() && i < want.px.size(); ++i) off += shot[i] != want.px[i];
    writePpm(work + "/box-shown.ppm", shot, w, h);
    writePpm(work + "/box-expected.ppm", want.px, want.w, want.h);
    fail(stage, "the box shows " + std::to_string(w) + " x " + std::to_string(h) + " with " + std::to_string(off) +
                    " pixels unlike the picture of " + std::to_string(want.w) + " x " + std::to_string(want.h));
    return 0;
}

bool noJapaneseCoreFonts(Display* d) {
    int count = 0;
    char** names = XListFonts(d, "*jisx0208*", 10, &count);
    if (names) XFreeFontNames(names);
    if (count > 0) return fail("1. core fonts", std::to_string(count) + " Japanese core fonts on the X server");
    std::printf("1. core fonts: none Japanese\n");
    return true;
}

// Enter pressed and released in the focused box, again while the game runs
// on (SDL may take a moment to see the focus it was given).
bool enterCloses(Display* d, Window box, Game& game) {
    const KeyCode enter = XKeysymToKeycode(d, XK_Return);
    int presses = 0;
    for (; presses < 10 && game.running(); ++presses) {
        XSetInputFocus(d, box, RevertToPointerRoot, CurrentTime);
        XSync(d, False);
        XTestFakeKeyEvent(d, enter, True, CurrentTime);
        XTestFakeKeyEvent(d, enter, False, CurrentTime);
        XSync(d, False);
        if (game.waitEnd(1.0) != -1 || !game.running()) break;
    }
    const int status = game.waitEnd(hangSeconds);
    if (status != closedStatus) return fail("3. enter", game.end());
    std::printf("3. enter: the box closed at press %d and the game ended with %d\n", presses + 1, status);
    return true;
}

bool signalEnds(Game& game) {
    const double sent = now();
    game.signal(SIGTERM);
    const int status = game.waitEnd(hangSeconds);
    const double took = now() - sent;
    if (status != closedStatus)
        return fail("4. signal", game.end() + ", " + std::to_string(took) + " s after the SIGTERM");
    std::printf("4. signal: the game ended with %d %.2f s after the SIGTERM\n", status, took);
    return true;
}

bool stderrSaysIt(const std::string& path) {
    const std::string err = fileBytes(path);
    const std::string line = "[Re2022User] " + utf8(u8"このフォルダでは、すでにゲームが実行中です。") + "\n";
    if (err.find(line) == std::string::npos) return fail("5. stderr", "no message line in " + path);
    if (const char* report = sanitizerReportIn(err)) return fail("5. stderr", std::string(report) + " in " + path);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::printf("usage: message_box_check BIN_DIR GAME_FOLDER WORK_FOLDER\n");
        return 2;
    }
    const std::string bin = argv[1], data = argv[2], work = argv[3];
    const std::string folder = work + "/game";
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
    std::filesystem::create_directories(work, ec);
    std::filesystem::copy(data, folder, std::filesystem::copy_options::recursive, ec);
    std::filesystem::create_directories(folder + "/Temp", ec);
    const HeldLock lock(folder + "/Temp/instance.lock");
    if (!lock.ok()) {
        fail("setup", "cannot hold the instance lock of " + folder);
        return 1;
    }

    Expected want;
    MessageBoxPicture picture;
    if (!drawMessageBoxPicture(message, MB_ICONERROR, &picture)) {
        fail("setup", "no picture of the box");
        return 1;
    }
    want.w = picture.w;
    want.h = picture.h;
    for (std::uint32_t p : picture.argb) want.px.push_back(p & 0xFFFFFFu);

    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) {
        fail("setup", "no X display");
        return 1;
    }
    XSetErrorHandler(ignoreXError);
    if (!noJapaneseCoreFonts(display.get())) return 1;

    bool passed = true;
    {
        Game game(bin, folder, work + "/stderr-enter.txt");
        const Window box = game.started() ? awaitBox(display.get(), game, want, work, "2. box") : 0;
        if (!box) return 1;
        std::printf("2. box: the window Re2022User shows the picture of the message (%d x %d)\n", want.w, want.h);
        passed = enterCloses(display.get(), box, game);
    }
    {
        Game game(bin, folder, work + "/stderr-signal.txt");
        if (!game.started() || !awaitBox(display.get(), game, want, work, "4. signal")) return 1;
        passed = signalEnds(game) && passed;
    }
    if (!stderrSaysIt(work + "/stderr-enter.txt") || !stderrSaysIt(work + "/stderr-signal.txt")) return 1;
    std::printf("5. stderr: the message line in both runs, no sanitizer report\n");
    return passed ? 0 : 1;
}
