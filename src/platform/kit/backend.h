// The interface between the kit and its backends. The kit owns the
// framebuffer, the mixer and the input state; a backend presents frames,
// feeds events and pulls audio. Backends are libraries of their own that
// register themselves with the kit: a program calls the register function of
// each backend it links before DxLib_Init. KH_BACKEND names the backend to
// use; when it names none of those registered, the fallback backend (the
// windowed one) is used. Message boxes (MessageBoxA) go to the running
// backend, and outside DxLib_Init .. EndKit to the one the environment
// selects.
#pragma once
#include <cstdint>

struct KitWindowSettings {
    int width;             // logical screen
    int height;
    double scale;          // window size = logical size x scale
    int resizable;
    int windowed;
    int monitor;           // -1: the backend's choice
    int hasPosition;
    int x;                 // outer top-left corner on the desktop
    int y;
    int cursorVisible;
    char captionUtf8[512];
};

struct KitMonitor {
    int left, top, right, bottom;              // monitor rectangle (right, bottom exclusive)
    int workLeft, workTop, workRight, workBottom;
    int primary;
    char name[64];
};

enum class KitMetric { frameX, frameY, caption };

struct KitBackend {
    const char* name;
    int (*open)(const KitWindowSettings& settings);  // 0, or -1
    void (*close)();
    void (*present)(const std::uint32_t* argb, int w, int h);
    // Handles pending events (feeding the kit's input); -1 once the window was closed.
    int (*pump)();
    void (*setCaption)(const char* utf8);
    void (*setCursorVisible)(int visible);
    void (*moveWindow)(int x, int y);
    int (*monitorCount)();
    int (*monitor)(int index, KitMonitor* out);          // 0, or -1
    int (*cursorPosition)(int* x, int* y);                // desktop coordinates
    int (*windowRect)(int* l, int* t, int* r, int* b);    // outer rectangle; -1 without a window
    int (*metric)(KitMetric which);
    // Shows a message box (CP932 text and caption, MessageBoxA's type) and
    // returns once it is closed; called with or without the backend's window.
    void (*messageBox)(const char* textCp932, const char* captionCp932, unsigned type);
};

// Registers a backend under its name (again with the same table: no change),
// and the kit as the shower of message boxes.
// `fallback` marks the one used when KH_BACKEND names no registered backend.
void registerKitBackend(const KitBackend& backend, bool fallback);
// The backend the environment selects; with none registered for it, a table
// whose open fails and which reports no monitors.
const KitBackend& chosenBackend();
// The backend of the running kit, or nullptr before DxLib_Init and after EndKit.
const KitBackend* activeBackend();

// Called by backends.
void kitKeyEvent(int scanCode, int down);          // DirectInput numbering
void kitMouseMove(int x, int y);                   // logical coordinates
void kitMouseButton(int buttonMask, int x, int y, int released);
void kitWindowClosed();
void kitReleaseAllKeys();                          // also forgets presses not yet read
constexpr int kitMixRate = 48000;
// Mixes `frames` stereo frames (interleaved floats) of every playing voice.
void kitMixAudio(float* out, int frames);
