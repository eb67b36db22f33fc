// What the checks that drive real windows under an X server share: owners of
// a display connection and of an image, a monotonic clock with a sleep, the
// bound of their waits, an error handler that lets a vanished window's
// request fail quietly, a top-level window looked up by its title, the wait
// for a window's focus, a window's pixels, a window manager's close, a
// window passing over a spot, a hand's click through XTest, and the server's
// key repeat turned on at a rate.
// Programs that include it link X11 and XTest.
#pragma once
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <time.h>
#include <unistd.h>

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

struct ImageDestroyer {
    void operator()(XImage* i) const { XDestroyImage(i); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDestroyer>;

// Seconds on the monotonic clock.
inline double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

inline void sleepMs(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

// Seconds a check waits for a window, a picture, a close or a program's end
// before it calls it a hang. Only that: an idle machine takes a second or
// two, a loaded one many times that, and nothing takes minutes but a hang.
constexpr double hangSeconds = 300;

// A window that goes away between two requests (SDL replaces windows while
// it sets them up) makes the request fail; the caller looks again.
inline int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The viewable top-level window titled `name` (no window manager runs), or 0.
inline Window windowNamed(Display* d, const char* name) {
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        char* title = nullptr;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && XFetchName(d, children[i], &title) &&
            title && std::strcmp(title, name) == 0)
            found = children[i];
        if (title) XFree(title);
    }
    if (children) XFree(children);
    return found;
}

// windowNamed, looked for again until it shows or `seconds` have passed.
inline Window awaitWindow(Display* d, const char* name, double seconds) {
    for (const double start = now(); now() - start < seconds; sleepMs(20))
        if (const Window w = windowNamed(d, name)) return w;
    return 0;
}

// Waits until `w` has the input focus (SDL gives it to a window it raises
// where no window manager runs) or `seconds` have passed; whether it has.
inline bool awaitFocus(Display* d, Window w, double seconds) {
    for (const double start = now(); now() - start < seconds; sleepMs(20)) {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(d, &focus, &revert);
        if (focus == w) return true;
    }
    return false;
}

// The pixels of a viewable window as 0x00RRGGBB rows, its size in `w` and
// `h`; empty when it cannot be read.
inline std::vector<std::uint32_t> windowPixels(Display* d, Window win, int* w, int* h) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, win, &a) || a.map_state != IsViewable) return {};
    ImagePtr img(XGetImage(d, win, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                           ZPixmap));
    if (!img) return {};
    *w = a.width;
    *h = a.height;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(a.width) * a.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            px[static_cast<std::size_t>(y) * a.width + x] = static_cast<std::uint32_t>(XGetPixel(img.get(), x, y)) & 0xFFFFFFu;
    return px;
}

// Asks a window to close, as a window manager's close box does.
inline void askToClose(Display* d, Window w) {
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
}

// A window maps over the rectangle (x, y, w, h) of the screen and goes: the
// windows under it are exposed, and one that takes its events in order has
// taken every earlier one when it has painted that spot again.
inline void passOver(Display* d, int x, int y, int w, int h) {
    const Window cover = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(w),
                                             static_cast<unsigned>(h), 0, 0, 0xFF00FFul);
    XMapRaised(d, cover);
    XSync(d, False);
    XDestroyWindow(d, cover);
    XSync(d, False);
}

// A left click at a point of the screen as a hand clicks it: the pointer
// comes in and rests a moment, the button is pressed and held `holdMs`, then
// let go.
inline void handClick(Display* d, int rootX, int rootY, int holdMs) {
    XTestFakeMotionEvent(d, -1, rootX, rootY, CurrentTime);
    XSync(d, False);
    sleepMs(100);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    sleepMs(holdMs);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
}

// A rate of the X server's key repeat: the first repeat `delayMs` after the
// press, then one every `intervalMs`.
struct RepeatRate {
    unsigned delayMs, intervalMs;
};
// As desktops repeat, a little faster.
constexpr RepeatRate quickRepeat{250, 30};
// The X server's own default (Xvfb's and Xorg's).
constexpr RepeatRate serverDefaultRepeat{660, 40};

// The X server repeats held keys at `rate` while this lives; then as it did
// before.
class KeyRepeat {
public:
    KeyRepeat(Display* display, RepeatRate rate) : d(display), want(rate) {
        XKeyboardState was{};
        XGetKeyboardControl(d, &was);
        wasOn = was.global_auto_repeat;
        XkbGetAutoRepeatRate(d, XkbUseCoreKbd, &wasDelay, &wasInterval);
        setMode(AutoRepeatModeOn);
        XkbSetAutoRepeatRate(d, XkbUseCoreKbd, want.delayMs, want.intervalMs);
        XSync(d, False);
    }
    ~KeyRepeat() {
        XkbSetAutoRepeatRate(d, XkbUseCoreKbd, wasDelay, wasInterval);
        setMode(wasOn == AutoRepeatModeOn ? AutoRepeatModeOn : AutoRepeatModeOff);
        XSync(d, False);
    }
    KeyRepeat(const KeyRepeat&) = delete;
    KeyRepeat& operator=(const KeyRepeat&) = delete;

    // Whether the server repeats `key` at the rate set.
    bool repeats(KeyCode key) const {
        XKeyboardState now{};
        XGetKeyboardControl(d, &now);
        unsigned delay = 0, interval = 0;
        XkbGetAutoRepeatRate(d, XkbUseCoreKbd, &delay, &interval);
        return now.global_auto_repeat == AutoRepeatModeOn && (now.auto_repeats[key / 8] & (1 << (key % 8))) != 0 &&
               delay == want.delayMs && interval == want.intervalMs;
    }

private:
    void setMode(int mode) {
        XKeyboardControl c{};
        c.auto_repeat_mode = mode;
        XChangeKeyboardControl(d, KBAutoRepeatMode, &c);
    }
    Display* d;
    RepeatRate want;
    int wasOn = AutoRepeatModeOn;
    unsigned wasDelay = 0, wasInterval = 0;
};
