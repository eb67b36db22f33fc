#include "window_capture.h"

#include "platform/backend/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#ifdef KH_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

std::vector<std::uint32_t> captureWindow(int* w, int* h) {
#ifdef KH_HAVE_X11
    SDL_Window* win = sdlMainWindow();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!win || !SDL_GetWindowWMInfo(win, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    Display* d = info.info.x11.display;
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(d, info.info.x11.window, &attrs)) return {};
    *w = attrs.width;
    *h = attrs.height;
    XImage* img = XGetImage(d, info.info.x11.window, 0, 0, static_cast<unsigned>(*w), static_cast<unsigned>(*h),
                            AllPlanes, ZPixmap);
    if (!img) return {};
    std::vector<std::uint32_t> out(static_cast<std::size_t>(*w) * *h);
    for (int y = 0; y < *h; ++y)
        for (int x = 0; x < *w; ++x) out[static_cast<std::size_t>(y) * *w + x] = XGetPixel(img, x, y) | 0xFF000000u;
    XDestroyImage(img);
    return out;
#else
    (void)w;
    (void)h;
    return {};
#endif
}
