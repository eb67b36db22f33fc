/*
 * Grabs the SDL main window's pixels through X11 and measures how far they are from an image that
 * the kit draws. captureWindow returns pixels only in an X11 build where SDL runs on the X11
 * subsystem. diffWithCapture scales the image to the captured size in a temporary render target,
 * reads it back and compares it channel by channel.
 */
#include "window_capture.h"

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/kit/image.h"
#include "platform/kit/window.h"

#include <algorithm>
#include <cstdlib>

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

CaptureDifference diffWithCapture(int image, const std::vector<std::uint32_t>& shot, int w, int h) {
    CaptureDifference d;
    const int small = CreateRenderTargetImage(w, h, 0);
    SetDrawTarget(small);
    SetTextureFilter(1);
    DrawImageStretched(0, 0, w, h, image, 0);
    // Drawing goes back to the back buffer before the target is read and deleted.
    SetDrawTarget(drawTargetBackBuffer);
    d.expected.assign(static_cast<std::size_t>(w) * h, 0);
    readImagePixels(small, d.expected.data(), w, h);
    DeleteImage(small);
    long long sum = 0;
    long far = 0;
    for (std::size_t i = 0; i < d.expected.size() && i < shot.size(); ++i) {
        int worst = 0;
        // Only the three low bytes are compared, and the top byte is ignored. For example,
        // 0xFF102030 against 0xFF10203A adds 10 to the sum, and the pixel is not far because its
        // worst channel, 10, is not above 48.
        for (int shift = 0; shift < 24; shift += 8) {
            const int diff = std::abs(static_cast<int>((d.expected[i] >> shift) & 0xFF) -
                                      static_cast<int>((shot[i] >> shift) & 0xFF));
            sum += diff;
            worst = std::max(worst, diff);
        }
        if (worst > 48) ++far;
    }
    const double n = static_cast<double>(d.expected.size());
    // Both values are averaged over the expected size, so a shot with fewer pixels lowers them.
    d.mean = n > 0 ? static_cast<double>(sum) / (3.0 * n) : 0;
    d.farShare = n > 0 ? static_cast<double>(far) / n : 0;
    return d;
}
