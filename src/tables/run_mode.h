// The day's run mode (runFlg): who chooses the platforms and whether the day
// has the delay-recovery goal. The predicates read gC unless given a mode.
#pragma once
#include "tables/settings_record.h"

constexpr int runAutomatic1 = 0;          // 自動１: the timetable's platforms
constexpr int runAutomatic2 = 1;          // 自動２: route setting picks a free platform
constexpr int runAutomatic2Recovery = 2;  // 自動２ with the delay-recovery goal
constexpr int runManual = 3;              // 手動: the player chooses
constexpr int runManualRecovery = 4;      // 手動 with the delay-recovery goal
constexpr int runModeFirst = runAutomatic1;
constexpr int runModeLast = runManualRecovery;

constexpr bool validRunMode(int mode) { return mode >= runModeFirst && mode <= runModeLast; }
constexpr bool recoveryRun(int mode) { return mode == runAutomatic2Recovery || mode == runManualRecovery; }
constexpr bool manualRun(int mode) { return mode == runManual || mode == runManualRecovery; }
constexpr bool automaticRun(int mode) { return mode >= runAutomatic1 && mode <= runAutomatic2Recovery; }
constexpr bool automatic1Run(int mode) { return mode == runAutomatic1; }
constexpr bool automatic2Run(int mode) { return mode == runAutomatic2 || mode == runAutomatic2Recovery; }

// The run-mode word of the window title and of the slot cards; "" for a
// value that is no run mode.
constexpr const char* runModeWord(int mode) {
    if (automatic1Run(mode)) return "自動１";
    if (automatic2Run(mode)) return "自動２";
    if (manualRun(mode)) return "手動";
    return "";
}

inline bool recoveryRun() { return recoveryRun(gC.runFlg); }
inline bool manualRun() { return manualRun(gC.runFlg); }
inline bool automaticRun() { return automaticRun(gC.runFlg); }
inline bool automatic1Run() { return automatic1Run(gC.runFlg); }
inline bool automatic2Run() { return automatic2Run(gC.runFlg); }
