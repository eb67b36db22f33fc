// A key held down as the game's own message box opens does not close the box
// when it is let go, however long it was held and whatever the X server's key
// repeat. The game program runs in its real window under an X server without
// a window manager; its load list shows a save in slot 1 whose file is then
// removed, and slot 1 is clicked with a closing key held in the game window,
// so the box that says the save is missing opens over it. Each case of the
// table (a key, the server's repeat rate, how long the key is held before the
// click) prints its stages on lines of their own:
//   list:     the save list is shown (the game's log says it was read), and
//             the save's file is removed;
//   box:      with the key held, the click on slot 1 opens the box, which
//             shows the kit's picture of its message and takes the focus;
//   let go:   held 0.7 s more (repeating over the box), the key is let go and
//             the box, once it has taken that release, is still open;
//   pressed:  one fresh press and release of the key closes it, and the game
//             goes on in its window.
// Then the game window is closed: the game ends as a closed window does (255),
// its log has every case's refusal and no day started, and stderr has no
// sanitizer report.
//   held_key_box_check BIN_DIR GAME_FOLDER CLICKS
// GAME_FOLDER holds a save in slot 1 and a debug configuration with log level
// 2; CLICKS is playscript's expansion of a click on the title menu's save list
// and one on save slot 1. Exit status 0 when every stage of every case passed.
#include "platform/kit/image.h"
#include "platform/kit/message_box_picture.h"

#include "platform/sys/message_box.h"

#include "game_child.h"
#include "script_points.h"
#include "sanitizer_report.h"
#include "temp_dir.h"
#include "x11_windows.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

constexpr const char* refusal = "セーブデータ 01 がないかセーブデータではないため、続きから始められません。";
constexpr const char* menuOpened = "サウンドファイルのセットアップを開始します。";  // the title menu's first frame
constexpr const char* listRead = "セーブファイル情報の取得を終了しました。";
constexpr const char* dayStarted = "ゲームを開始しました。";
constexpr const char* saveFile = "/SaveData/Re2022UsersU01.bin";
constexpr const char* logFile = "/Re2022Userx.log";
constexpr int closedStatus = 255;  // the game's -1
constexpr int heldOverBoxMs = 700;  // how long the key stays down once the box has the focus

struct Case {
    const char* name;
    KeySym key;
    RepeatRate rate;
    int heldBeforeClickMs;  // the key down in the game window before slot 1 is clicked
};

constexpr Case cases[] = {
    {"Enter, the server's default repeat", XK_Return, serverDefaultRepeat, 0},
    {"Esc, the server's default repeat", XK_Escape, serverDefaultRepeat, 0},
    {"keypad Enter, a quick repeat", XK_KP_Enter, quickRepeat, 0},
    {"Enter, repeating in the game window already", XK_Return, serverDefaultRepeat, 1500},
};

struct Picture {
    std::vector<std::uint32_t> px;  // 0x00RRGGBB
    int w = 0, h = 0;
};

// What the check works with: the game's folder, the two click points, the
// save's bytes and the box's picture.
struct Setup {
    std::string folder;
    std::pair<int, int> saveList, slot1;
    std::string save;
    Picture box;
};

bool fail(const std::string& stage, const std::string& why) {
    std::printf("%s: FAILED: %s\n", stage.c_str(), why.c_str());
    return false;
}

// How many times the game's log has `line` so far.
int logCount(const std::string& folder, const char* line) {
    const std::string log = fileBytes(folder + logFile);
    int n = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
}

// The viewable top-level windows (no window manager runs).
std::vector<Window> topWindows(Display* d) {
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> out;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return out;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.c_class == InputOutput)
            out.push_back(children[i]);
    }
    if (children) XFree(children);
    return out;
}

// The game's window: the largest viewable top-level window (a box is smaller).
Window gameWindow(Display* d) {
    Window found = 0;
    long largest = 0;
    for (const Window w : topWindows(d)) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, w, &a) || static_cast<long>(a.width) * a.height <= largest) continue;
        largest = static_cast<long>(a.width) * a.height;
        found = w;
    }
    return found;
}

// A top-level window other than `game` that shows the picture, or 0.
Window boxShowing(Display* d, Window game, const Picture& want) {
    for (const Window w : topWindows(d)) {
        int pw = 0, ph = 0;
        if (w != game && windowPixels(d, w, &pw, &ph) == want.px && pw == want.w && ph == want.h) return w;
    }
    return 0;
}

bool viewable(Display* d, Window w) {
    for (const Window v : topWindows(d))
        if (v == w) return true;
    return false;
}

// Polls `done` every 20 ms while the game runs, for hangSeconds at most.
template <typename Done>
bool awaitWhileRunning(Game& game, Done done) {
    for (const double start = now(); now() - start < hangSeconds && game.running(); sleepMs(20))
        if (done()) return true;
    return false;
}

// A left click at a point of the logical screen, pressed and released apart,
// as a hand clicks.
void click(Display* d, Window game, std::pair<int, int> at) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, game, &a)) return;
    Window child = 0;
    int rx = 0, ry = 0;
    XTranslateCoordinates(d, game, DefaultRootWindow(d), (at.first * a.width + kitScreenWidth - 1) / kitScreenWidth,
                          (at.second * a.height + kitScreenHeight - 1) / kitScreenHeight, &rx, &ry, &child);
    handClick(d, rx, ry, 200);
}

// A key held down through XTest; let go at the latest when this goes, so no
// case leaves a key down.
class HeldKey {
public:
    HeldKey(Display* display, KeyCode key) : d(display), k(key) {
        XTestFakeKeyEvent(d, k, True, CurrentTime);
        XSync(d, False);
    }
    ~HeldKey() { letGo(); }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;
    void letGo() {
        if (!down) return;
        XTestFakeKeyEvent(d, k, False, CurrentTime);
        XSync(d, False);
        down = false;
    }

private:
    Display* d;
    KeyCode k;
    bool down = true;
};

// Whether the box is still open once it has taken every event sent to it so
// far: a window passes over it, and the box, which takes its events in order,
// shows its picture again.
bool openAfterItsEvents(Display* d, Window box, const Picture& want, Game& game) {
    XWindowAttributes a;
    Window child = 0;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(d, box, &a)) return false;
    XTranslateCoordinates(d, box, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    passOver(d, x, y, a.width, a.height);
    return awaitWhileRunning(game, [&] {
        int w = 0, h = 0;
        const std::vector<std::uint32_t> px = windowPixels(d, box, &w, &h);
        return px.empty() || px == want.px;
    }) && viewable(d, box);
}

// The list with the save shown, then the save's file removed.
bool showList(Display* d, Game& game, const Setup& s, const std::string& stage) {
    const std::string path = s.folder + saveFile;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(s.save.data(), 1, s.save.size(), f);
        std::fclose(f);
    }
    const Window win = gameWindow(d);
    if (!win) return fail(stage + ": list", "no game window");
    const int listsBefore = logCount(s.folder, listRead);
    click(d, win, s.saveList);
    if (!awaitWhileRunning(game, [&] { return logCount(s.folder, listRead) > listsBefore; }))
        return fail(stage + ": list", "the save list was not read after the click (" + game.end() + ")");
    if (unlink(path.c_str()) != 0) return fail(stage + ": list", "cannot remove " + path);
    std::printf("%s: list: the save list shows slot 1; its file removed\n", stage.c_str());
    return true;
}

// `boxes` counts the boxes that opened.
bool runCase(Display* d, Game& game, const Setup& s, const Case& c, int* boxes) {
    const std::string stage = c.name;
    if (!showList(d, game, s, stage)) return false;
    const KeyRepeat repeat(d, c.rate);
    const KeyCode key = XKeysymToKeycode(d, c.key);
    if (key == 0 || !repeat.repeats(key))
        return fail(stage + ": box", "the X server does not repeat the key at " + std::to_string(c.rate.delayMs) +
                                         "/" + std::to_string(c.rate.intervalMs) + " ms");
    const Window win = gameWindow(d);
    XSetInputFocus(d, win, RevertToPointerRoot, CurrentTime);
    HeldKey held(d, key);
    sleepMs(c.heldBeforeClickMs);
    click(d, win, s.slot1);
    Window box = 0;
    if (!awaitWhileRunning(game, [&] { return (box = boxShowing(d, win, s.box)) != 0; }))
        return fail(stage + ": box", "no box showing the missing save's message (" + game.end() + ")");
    ++*boxes;
    if (!awaitFocus(d, box, hangSeconds)) return fail(stage + ": box", "the box did not take the focus");
    std::printf("%s: box: open with the key held, showing its message, focused\n", stage.c_str());

    sleepMs(heldOverBoxMs);
    held.letGo();
    if (!openAfterItsEvents(d, box, s.box, game)) {
        const bool open = viewable(d, box);
        if (open) askToClose(d, box);  // the game goes back to its menu for the next case
        return fail(stage + ": let go", open ? "the box did not show its picture again after the release"
                                             : "the box closed at the key's release");
    }
    std::printf("%s: let go: the box stays open\n", stage.c_str());

    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XTestFakeKeyEvent(d, key, False, CurrentTime);
    XSync(d, False);
    if (!awaitWhileRunning(game, [&] { return !viewable(d, box); })) {
        askToClose(d, box);  // the game goes back to its menu for the next case
        return fail(stage + ": pressed", "a fresh press and release left the box open (" + game.end() + ")");
    }
    if (!game.running() || !viewable(d, win)) return fail(stage + ": pressed", "the game did not go on: " + game.end());
    std::printf("%s: pressed: the box closed, the game goes on\n", stage.c_str());
    return true;
}

// The closed window ends the game; its log and stderr say what happened.
bool endsWell(Display* d, Game& game, const std::string& folder, const std::string& errors, int boxes) {
    if (const Window win = gameWindow(d)) askToClose(d, win);
    const int status = game.waitEnd(hangSeconds);
    if (status != closedStatus) return fail("end", "closing the window: " + game.end());
    if (logCount(folder, refusal) != boxes)
        return fail("end", "the log has the refusal " + std::to_string(logCount(folder, refusal)) +
                               " times, the boxes were " + std::to_string(boxes));
    if (logCount(folder, dayStarted) != 0) return fail("end", "the log says a day started");
    if (const char* report = sanitizerReportIn(fileBytes(errors)))
        return fail("end", std::string(report) + " in " + errors);
    std::printf("end: the game ended with %d; every refusal logged, no day started, no sanitizer report\n", status);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::printf("usage: held_key_box_check BIN_DIR GAME_FOLDER CLICKS\n");
        return 2;
    }
    const std::string bin = argv[1];
    Setup s;
    s.folder = argv[2];
    const std::vector<std::pair<int, int>> points = scriptMovePoints(argv[3]);
    s.save = fileBytes(s.folder + saveFile);
    MessageBoxPicture picture;
    if (points.size() != 2 || s.save.empty() || !drawMessageBoxPicture(refusal, MB_ICONINFORMATION, &picture)) {
        fail("setup", "wanted two clicks in " + std::string(argv[3]) + ", a save in slot 1 and the box's picture");
        return 1;
    }
    s.saveList = points[0];
    s.slot1 = points[1];
    s.box.w = picture.w;
    s.box.h = picture.h;
    for (const std::uint32_t p : picture.argb) s.box.px.push_back(p & 0xFFFFFFu);

    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) {
        fail("setup", "no X display");
        return 1;
    }
    Display* d = display.get();
    XSetErrorHandler(ignoreXError);
    const std::string errors = s.folder + "/stderr.txt";
    // SDL drops a click that comes within moments of its window gaining the
    // focus (as the click that focused it); the check gives the game window
    // the focus right before its clicks, as a player's window already has it.
    Game game(bin, s.folder, errors, {{"SDL_MOUSE_FOCUS_CLICKTHROUGH", "1"}});
    // The title menu takes clicks from its first frame on.
    if (!game.started() || !awaitWhileRunning(game, [&] { return logCount(s.folder, menuOpened) > 0; })) {
        fail("setup", "the title menu did not open: " + game.end());
        return 1;
    }
    bool passed = true;
    int boxes = 0;
    for (const Case& c : cases) {
        passed = runCase(d, game, s, c, &boxes) && passed;
        if (!game.running()) break;
    }
    passed = endsWell(d, game, s.folder, errors, boxes) && passed;
    std::printf("%s\n", passed ? "held key check passed" : "held key check FAILED");
    return passed ? 0 : 1;
}
