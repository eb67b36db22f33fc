// The monitor the game runs on, the window scaled to its work area, and the
// kit's settings and start.
#pragma once
#include "platform/kit/windows_api.h"

extern POINT startCursorPos;
extern int monitorCounter;  // monitors seen in the current enumeration
extern int chosenMonitor;   // index of the monitor under the cursor, -1 none
extern RECT runWorkArea;

// The work area the window is fitted to, and the fit (values of the pass).
struct WindowFit {
    RECT workArea;
    double scale;  // min(width / 1920, height / 1050)
    int yOffset;   // (height - scale x 1050) / 3, truncated toward zero
};
extern WindowFit windowFit;

// The fit of the 1920 x 1050 window into a work area.
WindowFit fitWindow(const RECT& workArea);

int monitorEnumProc(HMONITOR monitor, HDC dc, RECT* rect, long long param);
// Picks the monitor under the cursor (or the primary work area) and sets windowFit.
void chooseRunMonitor();
// Kit settings, the kit's start and the window's place. 0, or -1 when the
// kit cannot start (logged and shown).
int setUpWindow();
