// What the game screen draws around a station's panel and board boxes, as
// rectangles: where the panels put their texts, plates and buttons (fixed
// offsets from a box), and how much of each plate picture is visible. The
// panels and the prompt draw with these, and the station check (stationkit)
// checks a layout with them. The plate cells of the atlases are larger than
// the plates drawn in them; the asset generator draws every plate within the
// visible size given here, so that a station's screen layout can be checked
// without the pictures.
#pragma once
#include "tables/button_words.h"

namespace panelGeometry {

struct Rect {
    int x, y, w, h;  // x..x + w - 1, y..y + h - 1
};

// Visible plate sizes, from the top-left of their cells (the car-count
// plates from their inset).
constexpr int carCountPlateW = 70, carCountPlateH = 28;        // car-count plates (second plate table, 14..28)
// The car-count plates stand this far into their cells, clear of the train
// number that ends just before a turnback panel's plate.
constexpr int carCountPlateInset = 4;
constexpr int nextStopPlateW = 150, nextStopPlateH = 32;       // next-stop and destination plates (third table)
constexpr int platformPlateW = 60, platformPlateH = 24;        // platform-panel status plates (first table)
// The platform-panel status plates stand this far into their cells: the
// cells share their first columns with track plates in their atlas, and
// neither picture draws there.
constexpr int platformPlateInset = 16;
constexpr int arrivalPlateW = 192, arrivalPlateH = 32;         // arrival-track plates (second table, 1..13)
constexpr int tallLabelW = 40, tallLabelH = 96;                // track plates of the lines
constexpr int shortLabelW = 40, shortLabelH = 64;              // track plates of the side tracks
// The ticker's continuation picture shows this much of its width, so that
// the ticker at its usual place ends at the screen's right edge.
constexpr int tickerContinuationVisibleW = 195;

// Panel backgrounds (drawn at the box less 4).
inline Rect approachBackground(int x, int y) { return {x - 4, y - 4, 428, 128}; }
inline Rect sideTrackBackground(int x, int y) { return {x - 4, y - 4, 428, 72}; }
inline Rect turnbackBackground(int x, int y) { return {x - 4, y - 4, 200, 72}; }

// Approach panel: the three text lines, the car-count, next-stop and
// arrival-track plates.
inline Rect approachText(int x, int y) { return {x + 24, y + 6, 276, 74}; }
inline Rect approachCarCount(int x, int y) { return {x + 304 + carCountPlateInset, y + 50, carCountPlateW, carCountPlateH}; }
inline Rect approachNextStop(int x, int y) { return {x + 226, y + 84, nextStopPlateW, nextStopPlateH}; }
inline Rect approachArrival(int x, int y) { return {x + 12, y + 84, arrivalPlateW, arrivalPlateH}; }

// Side-track panel: line 1, the car-count, destination and next-stop plates.
inline Rect sideTrackText(int x, int y) { return {x + 18, y + 6, 282, 22}; }
inline Rect sideTrackCarCount(int x, int y) { return {x + 304 + carCountPlateInset, y + 1, carCountPlateW, carCountPlateH}; }
inline Rect sideTrackDestination(int x, int y) { return {x + 12, y + 30, arrivalPlateW, nextStopPlateH}; }
inline Rect sideTrackNextStop(int x, int y) { return {x + 226, y + 30, nextStopPlateW, nextStopPlateH}; }

// Turnback-siding panel: the arrival time, the train's number, the car-count plate.
inline Rect turnbackTime(int x, int y) { return {x + 18, y + 6, 170, 22}; }
inline Rect turnbackNumber(int x, int y) { return {x + 18, y + 36, 86 + carCountPlateInset, 22}; }
inline Rect turnbackCarCount(int x, int y) { return {x + 106 + carCountPlateInset, y + 30, carCountPlateW, carCountPlateH}; }

// Platform panel, one row: the train number right-aligned before x + 60
// (room for 90 pixels of it, from the row's left edge), kind icon,
// destination plate, the time from x + 188 up to the status plate at
// x + 243 and, drawn in the background, the platform's name after them.
// The number and the time carry a light outline one pixel beyond their text.
constexpr int platformLabelW = 50;
constexpr int platformNumberEnd = 60, platformNumberRoom = 90;
constexpr int platformTimeX = 188, platformStatusX = 243;
constexpr int platformTextOutline = 1;
inline Rect platformNumber(int x, int y) {
    return {x + platformNumberEnd - platformNumberRoom, y, platformNumberRoom, 24};
}
inline Rect platformTime(int x, int y) { return {x + platformTimeX, y, platformStatusX - platformTimeX, 24}; }
constexpr int platformPlateEnd = platformStatusX + platformPlateInset + platformPlateW;
inline Rect platformLabel(int x, int y) { return {x + platformPlateEnd + 4, y, platformLabelW, 24}; }
inline Rect platformRow(int x, int y) {
    const Rect n = platformNumber(x, y);
    return {n.x, y, x + platformPlateEnd + 4 + platformLabelW - n.x, 26};
}

// Departure board: its coloured boxes, strip, number, time and plate.
inline Rect board(int x, int y) { return {x - 5, y - 70, 155, 164}; }

// The prompt panel at its position: background and the instruction panel's
// header picture above it; its text line; the yes and no buttons.
inline Rect promptBackground(int px, int py) { return {px - 4, py - 4, 680, 74}; }
inline Rect promptHeader(int px, int py) { return {px + 436, py - 19, 240, 38}; }
inline Rect promptTextLine(int px, int py) { return {px, py, 420, 25}; }
inline Rect promptYes(int px, int py) {
    return {px + promptYesDx, py + promptButtonDy, instructionButtonW, instructionButtonH};
}
inline Rect promptNo(int px, int py) {
    return {px + promptNoDx, py + promptButtonDy, instructionButtonW, instructionButtonH};
}

}  // namespace panelGeometry
