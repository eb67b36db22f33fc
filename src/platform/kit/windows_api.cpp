/*
 * Emulates a few Win32 window and monitor calls on the kit backend, using the running one or,
 * before the kit starts, the one it would choose. Monitors are named by handles built from their
 * index, and the main window by GetMainWindow's pointer. Results follow Win32's nonzero-on-success
 * convention rather than the kit's 0 and -1.
 */
#include "platform/kit/windows_api.h"

#include "platform/kit/backend.h"
#include "platform/kit/window.h"

#include <cstdint>
#include <cstdio>

namespace {

const KitBackend& backendNow() {
    const KitBackend* b = activeBackend();
    return b ? *b : chosenBackend();
}

// Monitor handles are index + 1.
HMONITOR monitorHandle(int index) { return reinterpret_cast<HMONITOR>(static_cast<std::intptr_t>(index + 1)); }
// Handle 1 gives index 0; a null handle gives -1, which is passed to the backend's monitor as is.
int monitorIndex(HMONITOR m) { return static_cast<int>(reinterpret_cast<std::intptr_t>(m)) - 1; }

}  // namespace

int GetCursorPos(POINT* point) {
    if (!point) return 0;
    int x = 0, y = 0;
    if (backendNow().cursorPosition(&x, &y) != 0) return 0;
    point->x = x;
    point->y = y;
    return 1;
}

int EnumDisplayMonitors(HDC, const RECT*, MONITORENUMPROC proc, long long param) {
    if (!proc) return 0;
    const KitBackend& b = backendNow();
    const int n = b.monitorCount();
    for (int i = 0; i < n; ++i) {
        KitMonitor m{};
        // A monitor the backend cannot describe is skipped, but later monitors keep their
        // index-based handles.
        if (b.monitor(i, &m) != 0) continue;
        RECT r{m.left, m.top, m.right, m.bottom};
        // A false return from the callback stops enumeration; the call still returns 1.
        if (!proc(monitorHandle(i), nullptr, &r, param)) break;
    }
    return 1;
}

int GetMonitorInfoA(HMONITOR monitor, MONITORINFOEXA* info) {
    KitMonitor m{};
    if (!info || backendNow().monitor(monitorIndex(monitor), &m) != 0) return 0;
    info->rcMonitor = {m.left, m.top, m.right, m.bottom};
    info->rcWork = {m.workLeft, m.workTop, m.workRight, m.workBottom};
    info->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
    // At most 31 characters of the name are copied.
    std::snprintf(info->szDevice, sizeof info->szDevice, "%.31s", m.name);
    return 1;
}

int SystemParametersInfoA(unsigned action, unsigned, void* out, unsigned) {
    if (action != SPI_GETWORKAREA || !out) return 0;
    const KitBackend& b = backendNow();
    const int n = b.monitorCount();
    KitMonitor m{};
    for (int i = 0; i < n; ++i) {
        if (b.monitor(i, &m) == 0 && m.primary) {
            *static_cast<RECT*>(out) = {m.workLeft, m.workTop, m.workRight, m.workBottom};
            return 1;
        }
    }
    // Without a primary monitor the first monitor's work area is used.
    if (n > 0 && b.monitor(0, &m) == 0) {
        *static_cast<RECT*>(out) = {m.workLeft, m.workTop, m.workRight, m.workBottom};
        return 1;
    }
    return 0;
}

int GetSystemMetrics(int index) {
    const KitBackend& b = backendNow();
    switch (index) {
        case SM_CXFRAME: return b.metric(KitMetric::frameX);
        case SM_CYFRAME: return b.metric(KitMetric::frameY);
        case SM_CYCAPTION: return b.metric(KitMetric::caption);
        // Every other metric reads as 0.
        default: return 0;
    }
}

int GetWindowRect(HWND window, RECT* rect) {
    // Only the main window is answered; before DxLib_Init GetMainWindow is nullptr, so every call
    // returns 0.
    if (!rect || !window || window != GetMainWindow()) return 0;
    int l, t, r, b;
    if (backendNow().windowRect(&l, &t, &r, &b) != 0) return 0;
    *rect = {l, t, r, b};
    return 1;
}

int SetWindowPos(HWND window, HWND, int x, int y, int, int, unsigned) {
    if (!window || window != GetMainWindow()) return 0;
    // Size, z-order and flags are ignored; only the position is applied, and it is also recorded
    // for the next open.
    return SetWindowLocation(x, y) == 0 ? 1 : 0;
}
