// What the checks that drive real windows under an X server share: owners of
// a display connection and of an image, a monotonic clock with a sleep, an
// error handler that lets a vanished window's request fail quietly, a
// top-level window looked up by its title, and a window manager's close.
// Programs that include it link X11.
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <memory>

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
