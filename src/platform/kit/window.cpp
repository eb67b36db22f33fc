// Life cycle of the kit and the window settings recorded before it starts.
#include "platform/kit/window.h"

#include "platform/kit/backend.h"
#include "platform/kit/image.h"
#include "platform/kit/image_table.h"
#include "platform/kit/kit_internal.h"
#include "platform/kit/screen_queue.h"

#include "platform/sys/message_box.h"
#include "platform/sys/termination_signals.h"
#include "platform/sys/text.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::mutex settingsLock;
// Defaults that DxLib_Init copies unless a setter changes them first; every access goes through
// settingsLock.
KitWindowSettings settings = {kitScreenWidth, kitScreenHeight, 1.0, 0, 1, -1, 0, 0, 0, 1, "Kirihama"};
// Non-null only from a successful DxLib_Init until EndKit; it doubles as the kit's running flag.
std::atomic<const KitBackend*> running{nullptr};
// Set by a failed pump, a termination signal or kitWindowClosed, and cleared only by DxLib_Init.
std::atomic<int> closed{0};

// The registered backends; the fallback is used when KH_BACKEND names none.
constexpr int maxBackends = 4;
// Slots fill in order; a null slot and all after it are free.
std::atomic<const KitBackend*> backends[maxBackends];
std::atomic<const KitBackend*> fallbackBackend{nullptr};
std::mutex registryLock;

// Stands in while no backend is registered for the environment's choice.
int openNone(const KitWindowSettings&) {
    const char* name = std::getenv("KH_BACKEND");
    std::fprintf(stderr, "kit: no backend registered for KH_BACKEND=%s\n", name ? name : "(unset)");
    return -1;
}
void closeNone() {}
void presentNone(const std::uint32_t*, int, int) {}
int pumpNone() { return -1; }
void captionNone(const char*) {}
void cursorVisibleNone(int) {}
void moveNone(int, int) {}
int monitorCountNone() { return 0; }
int monitorNone(int, KitMonitor*) { return -1; }
int cursorNone(int*, int*) { return -1; }
int windowRectNone(int*, int*, int*, int*) { return -1; }
int metricNone(KitMetric) { return 0; }
void messageBoxNone(const char*, const char*, unsigned) {}
// Returned by chosenBackend when no backend matches and no fallback exists; its open prints the
// choice and returns -1, so DxLib_Init returns -1.
const KitBackend noBackend = {
    "none", openNone, closeNone, presentNone, pumpNone, captionNone, cursorVisibleNone,
    moveNone, monitorCountNone, monitorNone, cursorNone, windowRectNone, metricNone, messageBoxNone,
};

void copyCaption(const char* caption) {
    // Callers hold settingsLock; the CP932 caption is stored as UTF-8, bounded by the buffer's
    // size.
    cp932ToUtf8(caption ? caption : "", settings.captionUtf8, sizeof settings.captionUtf8);
}

// A box goes to the running backend, which may show it over its window;
// before the kit starts and after it ends, to the one that would run.
void showMessageBox(const char* text, const char* caption, unsigned type) {
    const KitBackend* b = running.load();
    (b ? *b : chosenBackend()).messageBox(text, caption, type);
}

}  // namespace

void registerKitBackend(const KitBackend& backend, bool fallback) {
    // Installed on every registration so message boxes reach a backend even before the kit starts.
    setMessageBoxHook(showMessageBox);
    std::lock_guard<std::mutex> g(registryLock);
    // The fallback is recorded even when the slot table is already full.
    if (fallback) fallbackBackend.store(&backend);
    for (auto& slot : backends) {
        const KitBackend* b = slot.load();
        // Registering the same backend twice keeps one slot; with all four slots taken a new
        // backend is not listed, though it can still be the fallback.
        if (b == &backend) return;
        if (!b) {
            slot.store(&backend);
            return;
        }
    }
}

const KitBackend& chosenBackend() {
    // An unset or empty KH_BACKEND skips the name lookup and goes straight to the fallback.
    if (const char* name = std::getenv("KH_BACKEND"); name && *name) {
        for (const auto& slot : backends)
            if (const KitBackend* b = slot.load(); b && std::strcmp(b->name, name) == 0) return *b;
    }
    const KitBackend* b = fallbackBackend.load();
    return b ? *b : noBackend;
}

const KitBackend* activeBackend() { return running.load(); }
bool kitRunning() { return running.load() != nullptr; }

int DxLib_Init() {
    if (running.load()) return -1;
    const KitBackend& b = chosenBackend();
    KitWindowSettings s;
    {
        std::lock_guard<std::mutex> g(settingsLock);
        // A snapshot under the lock gives open consistent settings while setters may run on other
        // threads.
        s = settings;
    }
    archiveLayerStart();
    resetInputState();
    SetDrawTarget(drawTargetBackBuffer);
    startScreenQueue();
    ClearScreen();
    closed = 0;
    if (b.open(s) != 0) {
        archiveLayerEnd();
        return -1;
    }
    // Published only after the window opened, so kitRunning and activeBackend see no half-started
    // kit.
    running.store(&b);
    return 0;
}

int EndKit() {
    // The exchange lets only one caller through; a repeated EndKit returns -1.
    const KitBackend* b = running.exchange(nullptr);
    if (!b) return -1;
    // The screen keeps the last draws, made while their pictures and fonts exist.
    resolveScreen();
    stopKitParts();
    // The backend closes after the kit's parts stop and before they are released.
    b->close();
    releaseKitParts();
    SetDrawTarget(drawTargetBackBuffer);
    forgetScreen();
    clearImages();
    resetInputState();
    archiveLayerEnd();
    return 0;
}

int PumpMessages() {
    const KitBackend* b = running.load();
    if (!b) return -1;
    // Once closed, the pump is no longer called and every call returns -1 until the next
    // DxLib_Init.
    if (closed) return -1;
    // A termination signal asks for the window's close (see termination_signals.h).
    if (b->pump() != 0 || terminationSignal() != 0) closed = 1;
    return closed ? -1 : 0;
}

void kitWindowClosed() { closed = 1; }

int FlipScreen() {
    const KitBackend* b = running.load();
    if (!b) return -1;
    resolveScreenForPresent();
    auto s = screenBuffer();
    b->present(s->px.data(), s->w, s->h);
    return 0;
}

// Accepted and ignored; each returns success.
int SetKitLogEnabled(int) { return 0; }
int SetThreadSafeDevice(int) { return 0; }
int SetWaitForVSync(int) { return 0; }
int SetRunInBackground(int) { return 0; }
int SetWindowIcon(int) { return 0; }

int SetScreenMode(int w, int h, int bits, int) {
    // The framebuffer is the logical screen; other modes are refused.
    return (w == kitScreenWidth && h == kitScreenHeight && (bits == 32 || bits == 24)) ? 0 : -1;
}

int ChangeWindowMode(int windowed) {
    std::lock_guard<std::mutex> g(settingsLock);
    settings.windowed = windowed ? 1 : 0;
    return 0;
}

int SelectMonitor(int index) {
    // Before the kit starts, the count comes from the backend that would be chosen.
    const KitBackend& b = running.load() ? *running.load() : chosenBackend();
    if (index < 0 || index >= b.monitorCount()) return -1;
    std::lock_guard<std::mutex> g(settingsLock);
    settings.monitor = index;
    return 0;
}

int GetMonitorCount() {
    const KitBackend& b = running.load() ? *running.load() : chosenBackend();
    return b.monitorCount();
}

int SetWindowResizable(int resizable, int) {
    std::lock_guard<std::mutex> g(settingsLock);
    settings.resizable = resizable ? 1 : 0;
    return 0;
}

int SetWindowScale(double x, double) {
    // The negated form also rejects NaN; the y scale is ignored and x is used alone.
    if (!(x > 0.05 && x < 16.0)) return -1;
    std::lock_guard<std::mutex> g(settingsLock);
    settings.scale = x;
    return 0;
}

int SetWindowCaption(const char* caption) {
    char utf8[512];
    {
        std::lock_guard<std::mutex> g(settingsLock);
        copyCaption(caption);
        // The caption is copied out so setCaption runs without holding settingsLock.
        std::memcpy(utf8, settings.captionUtf8, sizeof utf8);
    }
    if (const KitBackend* b = running.load()) b->setCaption(utf8);
    return 0;
}

int SetWindowLocation(int x, int y) {
    {
        std::lock_guard<std::mutex> g(settingsLock);
        settings.hasPosition = 1;
        settings.x = x;
        settings.y = y;
    }
    if (const KitBackend* b = running.load()) b->moveWindow(x, y);
    return 0;
}

void* GetMainWindow() {
    // The address of this static is the window handle; nullptr while the kit is not running, which
    // windows_api.cpp compares against.
    static int mainWindow;
    return running.load() ? &mainWindow : nullptr;
}

int SetCursorVisible(int visible) {
    {
        std::lock_guard<std::mutex> g(settingsLock);
        settings.cursorVisible = visible ? 1 : 0;
    }
    if (const KitBackend* b = running.load()) b->setCursorVisible(visible ? 1 : 0);
    return 0;
}
