// The debug configuration "%sd.cnf": log level, fast speed and window placement.
#pragma once

extern int dbgspd;  // 1: the fastest speed runs its passes every 11 ms
extern int winflg;  // 1: primary monitor's work area, plain window placement

// Reads the debug configuration. Returns 0, or -1 when it cannot be opened.
int loadDebugConfig();
