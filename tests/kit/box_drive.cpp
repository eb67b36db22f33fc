#include "box_drive.h"

#include "platform/kit/message_box_picture.h"

#include "x11_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace {

struct Place {
    int x = 0, y = 0, w = 0, h = 0;
};

Place placeOf(Display* d, Window w) {
    Place p;
    XWindowAttributes a;
    Window child = 0;
    if (!XGetWindowAttributes(d, w, &a)) return p;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &p.x, &p.y, &child);
    p.w = a.width;
    p.h = a.height;
    return p;
}

// The pixels of a square of a window; empty when it cannot be read.
std::vector<unsigned long> square(Display* d, Window w, int x, int y, int side) {
    ImagePtr img(XGetImage(d, w, x, y, static_cast<unsigned>(side), static_cast<unsigned>(side), AllPlanes, ZPixmap));
    std::vector<unsigned long> px;
    if (!img) return px;
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column) px.push_back(XGetPixel(img.get(), column, row));
    return px;
}

// A window passes over a corner of the game window, clear of the box: what
// it uncovers must show the game's picture again.
bool repaintedWhenUncovered(Display* d, Window game, const Place& g) {
    constexpr int corner = 10, side = 100;
    const std::vector<unsigned long> before = square(d, game, corner, corner, side);
    const Window cover = XCreateSimpleWindow(d, DefaultRootWindow(d), g.x + corner, g.y + corner, side, side, 0, 0,
                                             0xFF00FFul);
    XMapRaised(d, cover);
    XSync(d, False);
    sleepMs(200);
    XDestroyWindow(d, cover);
    XSync(d, False);
    // The game repaints when it gets to the expose event: on a busy machine
    // that may take a while.
    if (before.empty()) return false;
    for (const double start = now(); now() - start < hangSeconds; sleepMs(50))
        if (square(d, game, corner, corner, side) == before) return true;
    return false;
}

// A square at a corner of the box, where it shows its picture.
struct Corner {
    static constexpr int at = 4, side = 40;
    std::vector<unsigned long> px;  // 0xRRGGBB, as the X server reads them
};

Corner cornerOf(const MessageBoxPicture& p) {
    Corner c;
    for (int y = Corner::at; y < Corner::at + Corner::side; ++y)
        for (int x = Corner::at; x < Corner::at + Corner::side; ++x)
            c.px.push_back(p.argb[static_cast<std::size_t>(y) * p.w + x] & 0xFFFFFFu);
    return c;
}

// Waits until the box titled `title` shows the picture at the corner; false
// once it is gone.
bool awaitPicture(Display* d, Window box, const char* title, const Corner& want) {
    for (const double start = now(); now() - start < hangSeconds && windowNamed(d, title) == box; sleepMs(20))
        if (square(d, box, Corner::at, Corner::at, Corner::side) == want.px) return true;
    return false;
}

// Whether the box is still open once it has taken every event sent to it so
// far: a window passes over its corner, and the box, which takes its events
// in order, shows its picture there again.
bool openAfterItsEvents(Display* d, Window box, const char* title, const Corner& want) {
    const Place b = placeOf(d, box);
    passOver(d, b.x + Corner::at, b.y + Corner::at, Corner::side, Corner::side);
    return awaitPicture(d, box, title, want);
}

BoxDrive drive(Display* d, const char* boxTitle, const char* gameTitle, const MessageBoxPicture& picture) {
    BoxDrive r;
    const Corner corner = cornerOf(picture);
    const int buttonX = picture.buttonX + picture.buttonW / 2, buttonY = picture.buttonY + picture.buttonH / 2;
    const Window box = awaitWindow(d, boxTitle, hangSeconds);
    const Window game = windowNamed(d, gameTitle);
    r.found = box != 0;
    if (!box || !game) return r;
    awaitFocus(d, box, hangSeconds);  // the box is up once it has the focus
    const Place b = placeOf(d, box), g = placeOf(d, game);
    r.centred = std::abs(b.x + b.w / 2 - (g.x + g.w / 2)) <= 1 && std::abs(b.y + b.h / 2 - (g.y + g.h / 2)) <= 1;
    r.repainted = repaintedWhenUncovered(d, game, g);

    XSetInputFocus(d, game, RevertToPointerRoot, CurrentTime);
    const KeyCode a = XKeysymToKeycode(d, XK_a);
    XTestFakeKeyEvent(d, a, True, CurrentTime);
    XTestFakeKeyEvent(d, a, False, CurrentTime);
    askToClose(d, game);
    XSync(d, False);
    r.stayedOpen = openAfterItsEvents(d, box, boxTitle, corner);

    // A pointer that has just come in is given a moment, as a hand gives it.
    handClick(d, b.x + buttonX, b.y + buttonY, 100);
    for (const double start = now(); now() - start < hangSeconds && !r.closedByClick; sleepMs(20))
        r.closedByClick = windowNamed(d, boxTitle) == 0;
    return r;
}

HeldKeyDrive heldKey(Display* d, const char* boxTitle, const char* gameTitle, const MessageBoxPicture& picture,
                     std::atomic<bool>* held) {
    HeldKeyDrive r;
    const Corner corner = cornerOf(picture);
    const KeyRepeat repeat(d, quickRepeat);
    const KeyCode enter = XKeysymToKeycode(d, XK_Return);
    r.repeating = repeat.repeats(enter);
    const Window game = awaitWindow(d, gameTitle, hangSeconds);
    if (game) {
        XSetInputFocus(d, game, RevertToPointerRoot, CurrentTime);
        XTestFakeKeyEvent(d, enter, True, CurrentTime);
        XSync(d, False);
    }
    held->store(true);
    const Window box = game ? awaitWindow(d, boxTitle, hangSeconds) : 0;
    r.found = box != 0;
    if (box) {
        awaitFocus(d, box, hangSeconds);
        r.found = awaitPicture(d, box, boxTitle, corner);
        sleepMs(700);  // held, repeating, over the box
    }
    XTestFakeKeyEvent(d, enter, False, CurrentTime);
    XSync(d, False);
    if (!box) return r;
    r.stayedOpen = r.found && openAfterItsEvents(d, box, boxTitle, corner);
    // A fresh press and release closes it; again should a press come while
    // the box has yet to see the key up.
    while (windowNamed(d, boxTitle) == box && r.presses < 5) {
        ++r.presses;
        XTestFakeKeyEvent(d, enter, True, CurrentTime);
        XTestFakeKeyEvent(d, enter, False, CurrentTime);
        XSync(d, False);
        for (const double start = now(); now() - start < hangSeconds / 5 && windowNamed(d, boxTitle) == box;)
            sleepMs(20);
    }
    r.closedByEnter = windowNamed(d, boxTitle) != box;
    if (!r.closedByEnter) askToClose(d, box);  // lets the main thread go on and report it
    return r;
}

}  // namespace

BoxDrive driveBox(const char* boxTitle, const char* gameTitle, const MessageBoxPicture& picture) {
    BoxDrive r;
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) return r;
    const XErrorHandler previous = XSetErrorHandler(ignoreXError);
    r = drive(display.get(), boxTitle, gameTitle, picture);
    XSetErrorHandler(previous);
    return r;
}

HeldKeyDrive driveHeldKey(const char* boxTitle, const char* gameTitle, const MessageBoxPicture& picture,
                          std::atomic<bool>* held) {
    HeldKeyDrive r;
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) {
        held->store(true);
        return r;
    }
    const XErrorHandler previous = XSetErrorHandler(ignoreXError);
    r = heldKey(display.get(), boxTitle, gameTitle, picture, held);
    XSetErrorHandler(previous);
    return r;
}
