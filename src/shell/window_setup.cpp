/*
 * Picks the monitor the game window runs on and fits the window to its work area. chooseRunMonitor
 * takes the primary work area when winflg is 1. Otherwise it enumerates the monitors through
 * monitorEnumProc, sharing startCursorPos, monitorCounter, chosenMonitor and runWorkArea with it
 * to find the one under the cursor. fitWindow turns the chosen area into windowFit's scale and
 * vertical offset. setUpWindow reads windowFit for the kit's settings and the window's place, so
 * chooseRunMonitor has to run first.
 */
#include "shell/window_setup.h"

#include "data/debug_config.h"
#include "data/key_file.h"
#include "data/log.h"
#include "display/asset_paths.h"
#include "platform/kit/file_layer.h"
#include "platform/kit/image.h"
#include "platform/kit/window.h"
#include "platform/sys/message_box.h"
#include "platform/sys/text.h"
#include "shell/pass_state.h"
#include "tables/settings_record.h"

#include <algorithm>

POINT startCursorPos;
int monitorCounter;
// Stays -1 unless some monitor's rectangle contains the cursor.
int chosenMonitor = -1;
RECT runWorkArea;
WindowFit windowFit;

namespace {

// The window fits the screen's width and a little more than its height.
constexpr double fitWidth = kitScreenWidth;
constexpr double fitHeight = 1050.0;
constexpr int programIcon = 107;

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

bool verboseLog() { return gC.logLevel == 2 || gC.logLevel == 3; }

void logMonitor(const MONITORINFOEXA& info, const RECT& rect, bool chosen) {
    if (!verboseLog()) return;
    const char* markA = info.dwFlags == MONITORINFOF_PRIMARY ? "(main)" : "";
    const char* markB = chosen ? "【実行】" : "";
    char device[sizeof info.szDevice + 1];
    copyField(device, sizeof device, info.szDevice, sizeof info.szDevice);
    logFormatted(true, "《%s》（モニタ%2d）", device, monitorCounter);
    logFormatted(true, "表示範囲%2d : (%d, %d) - (%d, %d)  %s", monitorCounter, rect.left, rect.top, rect.right,
                 rect.bottom, markA);
    logFormatted(true, "作業範囲%2d : (%d, %d) - (%d, %d)  %s", monitorCounter, info.rcWork.left, info.rcWork.top,
                 info.rcWork.right, info.rcWork.bottom, markB);
}

}  // namespace

WindowFit fitWindow(const RECT& workArea) {
    const int w = width(workArea);
    const int h = height(workArea);
    WindowFit f{workArea, std::min(w / fitWidth, h / fitHeight), 0};
    f.yOffset = static_cast<int>((h - f.scale * fitHeight) / 3);
    return f;
}

// Returning 1 keeps the enumeration going. Borders count as inside, so a cursor on a shared edge
// picks the later monitor. The counter advances for every monitor, even one whose information
// could not be read.
int monitorEnumProc(HMONITOR monitor, HDC, RECT* rect, long long) {
    MONITORINFOEXA info{};
    info.cbSize = sizeof info;
    if (rect && GetMonitorInfoA(monitor, &info)) {
        const bool inside = startCursorPos.x >= rect->left && startCursorPos.x <= rect->right &&
                            startCursorPos.y >= rect->top && startCursorPos.y <= rect->bottom;
        if (inside) {
            runWorkArea = info.rcWork;
            chosenMonitor = monitorCounter;
        }
        logMonitor(info, *rect, inside);
    }
    ++monitorCounter;
    return 1;
}

void chooseRunMonitor() {
    // The area kept if the primary work-area query fails.
    RECT work{0, 0, kitScreenWidth, static_cast<int>(fitHeight)};
    bool primary = winflg == 1;
    if (!primary) {
        monitorCounter = 0;
        chosenMonitor = -1;
        if (!GetCursorPos(&startCursorPos)) startCursorPos = {0, 0};
        logFormatted(false, "マウス位置 : (%d, %d)", startCursorPos.x, startCursorPos.y);
        logFormatted(false, "モニタ数   : %d", GetMonitorCount());
        EnumDisplayMonitors(nullptr, nullptr, monitorEnumProc, 0);
        // No monitor held the cursor: winflg becomes 1, so placeWindow also takes the primary
        // placement.
        if (chosenMonitor < 0) {
            winflg = 1;
            logInfo("● 実行するモニタを確定できなかったのでメインモニタで起動します");
            primary = true;
        } else {
            SelectMonitor(chosenMonitor);
            logInfo("【モニタ選択結果】");
            logFormatted(false, "利用範囲%2d : (%d, %d) - (%d, %d)", chosenMonitor, runWorkArea.left, runWorkArea.top,
                         runWorkArea.right, runWorkArea.bottom);
            work = runWorkArea;
        }
    }
    if (primary) SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    windowFit = fitWindow(work);
    logFormatted(false, "作業領域 : (%d, %d) - (%d, %d)  %f, %f, %f, 枠(%d, %d)  タ:%d  Y補:%d", work.left, work.top,
                 work.right, work.bottom, windowFit.scale, height(work) / fitHeight, width(work) / fitWidth,
                 GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME), GetSystemMetrics(SM_CYCAPTION),
                 windowFit.yOffset);
}

namespace {

// Every setting here comes before DxLib_Init in setUpWindow. The caption shows the scale and the
// height and width ratios.
void configureKit() {
    const RECT& work = windowFit.workArea;
    SetKitLogEnabled(gC.logLevel != 0 ? 1 : 0);
    SetRunInBackground(1);
    SetWindowIcon(programIcon);
    SetScreenMode(kitScreenWidth, kitScreenHeight, 32, 60);
    SetWindowResizable(1, 1);
    ChangeWindowMode(1);
    SetWindowScale(windowFit.scale, -1.0);
    char caption[250];
    formatText(caption, sizeof caption, "%s for Windows - %s - %f %f %f", windowCaption, versionText, windowFit.scale,
               height(work) / static_cast<double>(kitScreenHeight), width(work) / fitWidth);
    SetWindowCaption(caption);
    SetThreadSafeDevice(1);
    SetArchiveExtension(assetArchiveExtension);
    SetUseArchive(1);
    SetArchiveKey(keyTexts.archiveKey);
    SetWaitForVSync(0);
}

// Centring example: a work area starting at x 1920 and 1920 wide, with a 1600-wide window, gives x
// = 1920 + 160 = 2080. y is the fit's offset below the work area's top, less the frame height.
void placeWindow() {
    if (winflg != 1) {
        RECT outer{};
        GetWindowRect(GetMainWindow(), &outer);
        const RECT& work = windowFit.workArea;
        const int x = work.left + (width(work) - width(outer)) / 2;
        const int y = work.top + windowFit.yOffset - GetSystemMetrics(SM_CYFRAME);
        SetWindowPos(GetMainWindow(), HWND_TOP, x, y, 0, 0, 0);
        logFormatted(true, "ゲームウインドウを生成しました（モニタ%2d (%d, %d)）", chosenMonitor, x, y);
    } else {
        // The window is shifted up and left by its frame sizes.
        SetWindowLocation(-GetSystemMetrics(SM_CXFRAME), -GetSystemMetrics(SM_CYFRAME));
        logAlways("ゲームウインドウを生成しました（旧方式）");
    }
}

}  // namespace

// Placement waits for DxLib_Init, which creates the main window that placeWindow moves. A failed
// init is logged and shown, and -1 returns without placing.
int setUpWindow() {
    configureKit();
    if (DxLib_Init() == -1) {
        const char* message = "回復不能なエラーが発生しました。(DxLib_Init)";
        logAlways(message);
        MessageBoxA(nullptr, message, windowCaption, MB_ICONERROR);
        return -1;
    }
    placeWindow();
    return 0;
}
