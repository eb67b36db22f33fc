// The Windows calls the shell makes about monitors, the cursor and the main
// window, answered by the kit's backend. Rectangles are desktop pixels with
// right and bottom exclusive.
#pragma once

struct POINT {
    int x;
    int y;
};

struct RECT {
    int left;
    int top;
    int right;
    int bottom;
};

using HMONITOR = void*;
using HDC = void*;
using HWND = void*;
using MONITORENUMPROC = int (*)(HMONITOR monitor, HDC dc, RECT* rect, long long param);

struct MONITORINFOEXA {
    unsigned cbSize;
    RECT rcMonitor;
    RECT rcWork;
    unsigned dwFlags;  // MONITORINFOF_PRIMARY for the primary monitor
    char szDevice[32];
};

constexpr unsigned MONITORINFOF_PRIMARY = 1;
constexpr unsigned SPI_GETWORKAREA = 0x30;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr HWND HWND_TOP = nullptr;

int GetCursorPos(POINT* point);                                          // 1, or 0
int EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC proc, long long param);  // 1, or 0
int GetMonitorInfoA(HMONITOR monitor, MONITORINFOEXA* info);             // 1, or 0
// SPI_GETWORKAREA: the primary monitor's work area into a RECT. 1, or 0.
int SystemParametersInfoA(unsigned action, unsigned param, void* out, unsigned winIni);
int GetSystemMetrics(int index);
int GetWindowRect(HWND window, RECT* rect);                              // 1, or 0
// Moves the main window's outer corner to (x, y); the size is kept.
int SetWindowPos(HWND window, HWND after, int x, int y, int cx, int cy, unsigned flags);
