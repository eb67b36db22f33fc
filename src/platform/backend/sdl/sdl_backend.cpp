// The SDL2 backend: a window that shows the kit's framebuffer scaled with
// linear filtering, keyboard and mouse events turned into the kit's input,
// the audio device fed by the kit's mixer, monitors with their work areas,
// and message boxes.
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/scancode_map.h"
#include "platform/backend/sdl/sdl_message_box.h"

#include "platform/kit/backend.h"
#include "platform/kit/image.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The one window, renderer and streaming texture, and the audio device (0 when none is open).
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
SDL_AudioDeviceID audio = 0;
bool videoReady = false;
// The logical screen size set at opening; toLogical maps window coordinates onto it.
int logicalW = kitScreenWidth;
int logicalH = kitScreenHeight;

// True only for a variable that is set and not empty.
bool set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// SDL's dummy and offscreen drivers show nothing, so they count as no display.
bool headlessDriver() {
    const char* d = SDL_GetCurrentVideoDriver();
    return d && (std::strcmp(d, "dummy") == 0 || std::strcmp(d, "offscreen") == 0);
}

bool noDisplay = false;  // found once, said once

void reportNoDisplay() {
    if (noDisplay) return;
    noDisplay = true;
    std::fprintf(stderr,
                 "No display: there is no display to show the window on (DISPLAY and WAYLAND_DISPLAY name none).\n"
                 "KH_BACKEND=headless runs the game without one.\n");
}

// Without a display SDL would fall back to a driver that shows nothing and
// the game would run unseen until killed; the start fails instead, unless a
// driver was asked for by name (SDL_VIDEODRIVER). `report` says why on
// stderr (the window's opening does; a message box has its line there already).
bool ensureVideo(bool report) {
    // Video opens once and stays open; once a missing display has been found, later calls fail at
    // once without retrying.
    if (videoReady) return true;
    if (noDisplay) return false;
    const bool driverNamed = set("SDL_VIDEODRIVER");
    if (!driverNamed && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        if (report) reportNoDisplay();
        return false;
    }
    // Set before the subsystem starts, so SDL installs no handlers of its own for the program's
    // signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (report) std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        return false;
    }
    // A driver SDL picked by itself that shows nothing counts as no display, and the subsystem is
    // shut again.
    if (!driverNamed && headlessDriver()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (report) reportNoDisplay();
        return false;
    }
    videoReady = true;
    return true;
}

void audioCallback(void*, Uint8* stream, int len) {
    // len is in bytes and a frame is two floats, so a buffer of 8192 bytes is 1024 frames.
    kitMixAudio(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

// Window coordinates to logical screen coordinates.
void toLogical(int wx, int wy, int* lx, int* ly) {
    // Sizes start at 1 and are kept at least 1, so there is no division by zero without a window;
    // then a 1280-wide window over a 640-wide screen maps x 100 to 50, the product taken in long
    // long.
    int w = 1, h = 1;
    if (window) SDL_GetWindowSize(window, &w, &h);
    w = std::max(w, 1);
    h = std::max(h, 1);
    *lx = static_cast<int>(static_cast<long long>(wx) * logicalW / w);
    *ly = static_cast<int>(static_cast<long long>(wy) * logicalH / h);
}

// Buttons other than left, right and middle give 0, and pumpSdl drops their events.
int buttonMask(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 4;
        default: return 0;
    }
}

// Declared ahead because openSdl's failure path releases what it made.
void closeSdl();

int openSdl(const KitWindowSettings& s) {
    if (!ensureVideo(true)) return -1;
    logicalW = s.width;
    logicalH = s.height;
    // Rounded, at least 1 pixel: a width of 640 at scale 1.5 gives 960.
    const int w = std::max(1, static_cast<int>(std::lround(s.width * s.scale)));
    const int h = std::max(1, static_cast<int>(std::lround(s.height * s.scale)));
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    // A monitor index in range centres the window on that display; the same encoded value serves
    // both axes.
    if (s.monitor >= 0 && s.monitor < SDL_GetNumVideoDisplays()) {
        x = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(s.monitor));
        y = x;
    }
    // A saved position overrides any centring.
    if (s.hasPosition) {
        x = s.x;
        y = s.y;
    }
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (!s.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    window = SDL_CreateWindow(s.captionUtf8, x, y, w, h, flags);
    if (!window) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        return -1;
    }
    renderer = SDL_CreateRenderer(window, -1, 0);
    // Falls back to a software renderer when the default cannot be made.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer)
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s.width, s.height);
    if (!renderer || !texture) {
        std::fprintf(stderr, "SDL renderer: %s\n", SDL_GetError());
        // closeSdl releases the window and any renderer made so far, leaving all three pointers
        // null.
        closeSdl();
        return -1;
    }
    SDL_ShowCursor(s.cursorVisible ? SDL_ENABLE : SDL_DISABLE);
    // Sound is optional: without a device the game runs silent.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = kitMixRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = audioCallback;
        audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        // Unpausing starts the callbacks; a failed device is reported and the opening still
        // succeeds without sound.
        if (audio) SDL_PauseAudioDevice(audio, 0);
        else std::fprintf(stderr, "SDL audio: %s\n", SDL_GetError());
    }
    return 0;
}

void closeSdl() {
    if (audio) {
        SDL_CloseAudioDevice(audio);
        audio = 0;
        // Only audio is shut down; videoReady stays true, so the next opening reuses the video
        // subsystem.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
}

// Shows the last frame presented again.
void repaintSdl() {
    if (!renderer || !texture) return;
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

void presentSdl(const std::uint32_t* argb, int w, int h) {
    if (!renderer || !texture) return;
    // Rows are w x 4 bytes of ARGB; the height is fixed by the texture made at opening.
    SDL_UpdateTexture(texture, nullptr, argb, w * 4);
    (void)h;
    repaintSdl();
}

int pumpSdl() {
    int result = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: result = -1; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) result = -1;
                // Keys held when focus leaves are released, so none stays down once its key-up
                // goes elsewhere.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) kitReleaseAllKeys();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Keys the map returns 0 for are dropped.
                if (const int k = directInputKeyFromSdl(e.key.keysym.scancode)) kitKeyEvent(k, e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEMOTION: {
                int x, y;
                toLogical(e.motion.x, e.motion.y, &x, &y);
                kitMouseMove(x, y);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int x, y;
                toLogical(e.button.x, e.button.y, &x, &y);
                if (const int mask = buttonMask(e.button.button))
                    kitMouseButton(mask, x, y, e.type == SDL_MOUSEBUTTONUP);
                break;
            }
            default: break;
        }
    }
    // Told once per pump, after every queued event has been handled, however many close events
    // came.
    if (result != 0) kitWindowClosed();
    return result;
}

void setCaptionSdl(const char* utf8) {
    if (window) SDL_SetWindowTitle(window, utf8);
}

void setCursorSdl(int visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void moveSdl(int x, int y) {
    if (!window) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    // Callers give the outer frame's corner; SDL places the client area, so the borders are added.
    SDL_SetWindowPosition(window, x + left, y + top);
}

int monitorCountSdl() {
    if (!ensureVideo(true)) return 0;
    // A negative count from SDL becomes 0.
    return std::max(0, SDL_GetNumVideoDisplays());
}

int monitorSdl(int index, KitMonitor* out) {
    if (!out || !ensureVideo(true) || index < 0 || index >= SDL_GetNumVideoDisplays()) return -1;
    SDL_Rect b{}, u{};
    if (SDL_GetDisplayBounds(index, &b) != 0) return -1;
    // Without a work area, the full bounds are used.
    if (SDL_GetDisplayUsableBounds(index, &u) != 0) u = b;
    *out = KitMonitor{};
    out->left = b.x;
    out->top = b.y;
    out->right = b.x + b.w;
    out->bottom = b.y + b.h;
    out->workLeft = u.x;
    out->workTop = u.y;
    out->workRight = u.x + u.w;
    out->workBottom = u.y + u.h;
    // The display at origin (0, 0) is taken as primary.
    out->primary = b.x == 0 && b.y == 0;
    const char* name = SDL_GetDisplayName(index);
    std::snprintf(out->name, sizeof out->name, "%s", name ? name : "");
    return 0;
}

int cursorSdl(int* x, int* y) {
    if (!ensureVideo(true)) return -1;
    int gx = 0, gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    if (x) *x = gx;
    if (y) *y = gy;
    return 0;
}

int windowRectSdl(int* l, int* t, int* r, int* b) {
    if (!window) return -1;
    int x = 0, y = 0, w = 0, h = 0, top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    // The rectangle includes the borders, matching the corner moveSdl takes.
    if (l) *l = x - left;
    if (t) *t = y - top;
    if (r) *r = x + w + right;
    if (b) *b = y + h + bottom;
    return 0;
}

int metricSdl(KitMetric which) {
    if (!window) return 0;
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    switch (which) {
        case KitMetric::frameX: return left;
        case KitMetric::frameY: return bottom;
        // frameY is the bottom border; the caption height is the top border less the bottom, at
        // least 0.
        case KitMetric::caption: return std::max(0, top - bottom);
    }
    return 0;
}

// Without a display that shows, there is no box: its line on stderr is all.
void messageBoxSdl(const char* text, const char* caption, unsigned type) {
    // ensureVideo(false) fails without writing to stderr; a dummy or offscreen driver named by
    // SDL_VIDEODRIVER also shows no box.
    if (!ensureVideo(false) || headlessDriver()) return;
    // repaintSdl goes with the window so the box can have the last frame shown again.
    showSdlMessageBox(text, caption, type, {window, repaintSdl});
}

const KitBackend backend = {
    "sdl", openSdl, closeSdl, presentSdl, pumpSdl, setCaptionSdl, setCursorSdl, moveSdl,
    monitorCountSdl, monitorSdl, cursorSdl, windowRectSdl, metricSdl, messageBoxSdl,
};

}  // namespace

void registerSdlBackend() { registerKitBackend(backend, true); }

// nullptr before an opening and after closeSdl.
SDL_Window* sdlMainWindow() { return window; }
