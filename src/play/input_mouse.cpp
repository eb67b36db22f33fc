/*
 * Hit-tests the game screen's pointer position against departure boards, track panels, the fixed
 * screen buttons and the prompt's instruction buttons, in that order, reading each box from gD or
 * the button tables. setHover rewrites the hover flags from scratch, and hitAt returns the first
 * element found. decodeGameMouse runs both, handing hitAt to clickReport. The click-point
 * functions give the middle of the same boxes, with the same tests for a missing box.
 */
#include "play/input_mouse.h"

#include "display/display_state.h"
#include "play/operation_codes.h"
#include "play/play_state.h"
#include "tables/button_words.h"
#include "tables/sidings.h"

#include <climits>

// Yes and no on the screen row have the instruction buttons' size.
constexpr i16 buttonW = instructionButtonW, buttonH = instructionButtonH;

const ScreenButton screenButtons[screenButtonRows] = {
    {1830, 859, 26, 26, opMute},        {1830, 915, 26, 26, opMusicDown}, {1884, 915, 26, 26, opMusicUp},
    {1830, 977, 26, 26, opEffectsDown}, {1884, 977, 26, 26, opEffectsUp}, {10, 901, 26, 26, opSpeedDown},
    {64, 901, 26, 26, opSpeedUp},       {10, 966, 30, 26, opEscape},
    {defaultYesX, defaultYesNoY, buttonW, buttonH, opYes},
    {defaultNoX, defaultYesNoY, buttonW, buttonH, opNo},
};

int trackHover[locationCount];
int instructionButtonHover[instructionButtonRows];

namespace {

// An x of 0 marks a missing board. The top strip of height b.top is left out: with y 100, top 20
// and h 80, only rows 120..180 count.
bool onBoard(int board, int px, int py) {
    const BoardBox& b = gD.boardBoxes[board];
    return b.x != 0 && insideBox(px, py, b.x, b.y + b.top, b.w, b.h - b.top);
}

bool onPanel(int track, int px, int py) {
    const TrackPanelBox& p = gD.trackPanelBoxes[track];
    return p.x != 0 && insideBox(px, py, p.x, p.y, p.w, p.h);
}

bool onInstruction(int row, int px, int py) {
    const InstructionButton& b = instructionButtons[row];
    return b.x >= 0 && insideBox(px, py, b.x, b.y, b.w, b.h);
}

// Track panels begin after the last platform. An out-of-range platformCount yields locationCount,
// so the panel loops run zero times.
int firstTrackPanel() { return platformCount >= 0 && platformCount < locationCount ? platformCount + 1 : locationCount; }

// Every flag is cleared first, so only the boxes under the pointer now stay marked.
void setHover(int px, int py) {
    for (int& h : trackHover) h = 0;
    for (int& h : instructionButtonHover) h = 0;
    for (int k = 0; k < boardCount; ++k)
        if (onBoard(k, px, py)) trackHover[platformOfBoard(k)] = 1;
    for (int t = firstTrackPanel(); t < locationCount; ++t)
        if (onPanel(t, px, py)) trackHover[t] = 1;
    for (int r = 0; r < instructionButtonRows; ++r)
        if (onInstruction(r, px, py)) instructionButtonHover[r] = 1;
}

// The first match wins: a board hides any panel, screen button or instruction button lying under
// it.
int hitAt(int px, int py) {
    for (int k = 0; k < boardCount; ++k)
        if (onBoard(k, px, py)) return platformOfBoard(k);
    for (int t = firstTrackPanel(); t < locationCount; ++t)
        if (onPanel(t, px, py)) return t;
    for (const ScreenButton& b : screenButtons)
        if (b.x >= 0 && insideBox(px, py, b.x, b.y, b.w, b.h)) return b.code;
    for (int r = 0; r < instructionButtonRows; ++r) {
        if (!onInstruction(r, px, py)) continue;
        if (r == yesButtonRow) return opYes;
        if (r == noButtonRow) return opNo;
        return buttonRowSiding(r);
    }
    return opNone;
}

}  // namespace

// setHover runs on every call, with or without a click.
int decodeGameMouse(int px, int py, const LeftClick& click) {
    setHover(px, py);
    return clickReport(click, hitAt);
}

bool boardClickPoint(int platform, ScreenPoint* at) {
    if (platform < 1 || platform > boardCount) return false;
    const BoardBox& b = gD.boardBoxes[boardOfPlatform(platform)];
    // The middle is taken over the hit area, not the whole box: y 100, top 20 and h 80 give 100 +
    // 50 = 150.
    if (b.x == 0 || b.w < 0 || b.h < b.top) return false;
    *at = {b.x + b.w / 2, b.y + (b.top + b.h) / 2};
    return true;
}

bool trackPanelClickPoint(int track, ScreenPoint* at) {
    if (track < firstTrackPanel() || track >= locationCount) return false;
    const TrackPanelBox& p = gD.trackPanelBoxes[track];
    if (p.x == 0 || p.w < 0 || p.h < 0) return false;
    *at = {p.x + p.w / 2, p.y + p.h / 2};
    return true;
}

bool instructionClickPoint(int row, ScreenPoint* at) {
    if (row < 0 || row >= instructionButtonRows) return false;
    const InstructionButton& b = instructionButtons[row];
    if (b.x < 0 || b.w < 0 || b.h < 0) return false;
    // The data place buttons anywhere: a middle beyond int is none.
    const long long x = static_cast<long long>(b.x) + b.w / 2, y = static_cast<long long>(b.y) + b.h / 2;
    if (x > INT_MAX || y > INT_MAX) return false;
    *at = {static_cast<int>(x), static_cast<int>(y)};
    return true;
}
