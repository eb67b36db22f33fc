// What the game screen draws around a station's panel and board boxes, as
// rectangles: the boxes the panels, the boards and the prompt fill, where
// they put their texts, plates and buttons (fixed offsets from a box), the
// screen's fixed areas, and how much of each plate picture is visible. The
// game draws with these (display/box_draw.h), the station check
// (stationkit) checks a layout with them and the asset generator draws its
// pictures to them. The plate cells of the atlases are larger than the
// plates drawn in them; the asset generator draws every plate within the
// visible size given here, so that a station's screen layout can be checked
// without the pictures.
#pragma once
#include "tables/button_words.h"

namespace panelGeometry {

struct Rect {
    int x, y, w, h;  // x..x + w - 1, y..y + h - 1
};

// The rectangle round r, `margin` wider on every side.
constexpr Rect around(const Rect& r, int margin) {
    return {r.x - margin, r.y - margin, r.w + 2 * margin, r.h + 2 * margin};
}

// A line of text in the panels' font, as the check counts it.
constexpr int textLineH = 22;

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

// The boxes the panels fill from their place (x, y), and round each, as wide
// as its border on every side, the panel's background picture.
constexpr int panelBorder = 4;
inline Rect approachBox(int x, int y) { return {x, y, 420, 120}; }
inline Rect sideTrackBox(int x, int y) { return {x, y, 420, 64}; }
inline Rect turnbackBox(int x, int y) { return {x, y, 192, 64}; }
inline Rect approachBackground(int x, int y) { return around(approachBox(x, y), panelBorder); }
inline Rect sideTrackBackground(int x, int y) { return around(sideTrackBox(x, y), panelBorder); }
inline Rect turnbackBackground(int x, int y) { return around(turnbackBox(x, y), panelBorder); }

// Approach panel: its text lines 0..2 and all three together, the
// car-count, next-stop and arrival-track plates.
constexpr int approachLines = 3;
inline Rect approachLine(int x, int y, int line) { return {x + 24, y + 6 + 26 * line, 276, textLineH}; }
inline Rect approachText(int x, int y) {
    const Rect first = approachLine(x, y, 0), last = approachLine(x, y, approachLines - 1);
    return {first.x, first.y, first.w, last.y + last.h - first.y};
}
inline Rect approachCarCount(int x, int y) { return {x + 304 + carCountPlateInset, y + 50, carCountPlateW, carCountPlateH}; }
inline Rect approachNextStop(int x, int y) { return {x + 226, y + 84, nextStopPlateW, nextStopPlateH}; }
inline Rect approachArrival(int x, int y) { return {x + 12, y + 84, arrivalPlateW, arrivalPlateH}; }

// Side-track panel: its text lines 0 and 1, the car-count, destination and
// next-stop plates. Line 1, a train's wait to couple or for its partner,
// stands where the destination plate does; the check leaves it out.
inline Rect sideTrackLine(int x, int y, int line) { return {x + 18, y + 6 + 32 * line, 282, textLineH}; }
inline Rect sideTrackCarCount(int x, int y) { return {x + 304 + carCountPlateInset, y + 1, carCountPlateW, carCountPlateH}; }
inline Rect sideTrackDestination(int x, int y) { return {x + 12, y + 30, arrivalPlateW, nextStopPlateH}; }
inline Rect sideTrackNextStop(int x, int y) { return {x + 226, y + 30, nextStopPlateW, nextStopPlateH}; }

// Turnback-siding panel: the arrival time, the train's number, the car-count plate.
inline Rect turnbackTime(int x, int y) { return {x + 18, y + 6, 170, textLineH}; }
inline Rect turnbackNumber(int x, int y) { return {x + 18, y + 36, 86 + carCountPlateInset, textLineH}; }
inline Rect turnbackCarCount(int x, int y) { return {x + 106 + carCountPlateInset, y + 30, carCountPlateW, carCountPlateH}; }

// Platform panel, one row: the train number right-aligned before x + 60
// (room for 90 pixels of it, from the row's left edge), kind icon,
// destination plate (its box filled, the plate stretched over it), the time
// from x + 188 up to the status plate at x + 243 and, drawn in the
// background, the platform's name after them. The number and the time
// carry a light outline one pixel beyond their text.
constexpr int platformRowH = 24;
constexpr int platformLabelW = 50;
constexpr int platformNumberEnd = 60, platformNumberRoom = 90;
constexpr int platformDestinationX = 88, platformTimeX = 188, platformStatusX = 243;
constexpr int platformTextOutline = 1;
inline Rect platformNumber(int x, int y) {
    return {x + platformNumberEnd - platformNumberRoom, y, platformNumberRoom, platformRowH};
}
inline Rect platformDestination(int x, int y) {
    return {x + platformDestinationX, y, platformTimeX - platformDestinationX, platformRowH};
}
inline Rect platformTime(int x, int y) { return {x + platformTimeX, y, platformStatusX - platformTimeX, platformRowH}; }
constexpr int platformPlateEnd = platformStatusX + platformPlateInset + platformPlateW;
inline Rect platformLabel(int x, int y) { return {x + platformPlateEnd + 4, y, platformLabelW, platformRowH}; }
inline Rect platformRow(int x, int y) {
    const Rect n = platformNumber(x, y), label = platformLabel(x, y);
    return {n.x, y, label.x + label.w - n.x, 26};
}

// The areas the game screen draws wherever a station puts its panels: the
// clock's box and the name board at their layout words, the ticker's panel
// round its place (as a panel's background lies round its box) with its
// continuation beside it, and the statistics board at its fixed place. The
// continuation picture shows this much of its width, so that the ticker at
// its usual place ends at the screen's right edge.
inline Rect clockBox(int x, int y) { return {x, y, 234, 90}; }
inline Rect nameBoard(int x, int y) { return {x, y, 236, 134}; }
inline Rect tickerPanel(int x, int y) { return {x - panelBorder, y - panelBorder, 500, 136}; }
constexpr int tickerContinuationVisibleW = 195;
inline Rect tickerContinuation(int x, int y) {
    const Rect t = tickerPanel(x, y);
    return {t.x + t.w, t.y, tickerContinuationVisibleW, t.h};
}
constexpr Rect statisticsBoard = {5, 697, 496, 123};

// Departure board at its place (x, y): the box lit behind it (all of it for
// a train waiting for the player), the part lit for a marked platform, from
// below its top, and the flash bar along its top.
inline Rect boardBox(int x, int y) { return {x - 5, y - 70, 154, 163}; }
constexpr int boardMarkTop = -57;
inline Rect boardMarkBox(int x, int y) {
    const Rect b = boardBox(x, y);
    return {b.x, y + boardMarkTop, b.w, b.y + b.h - (y + boardMarkTop)};
}
constexpr int boardFlashBarH = 20;
inline Rect boardFlashBar(int x, int y) {
    const Rect b = boardBox(x, y);
    return {b.x, b.y, b.w, boardFlashBarH};
}
// The rows of its cells: the service strip, the service number, the time
// and the destination plate; the strip and the plate are as large as their
// pictures.
constexpr int boardCellX = -1, boardCellW = 146, boardCellH = 32;
constexpr int boardStripY = -50, boardNumberY = -15, boardTimeY = 20, boardPlateY = 55;
inline Rect boardStrip(int x, int y) { return {x + boardCellX, y + boardStripY, boardCellW, boardCellH}; }
inline Rect boardPlate(int x, int y) { return {x + boardCellX, y + boardPlateY, boardCellW, boardCellH}; }
// The housing the art draws round the board: its box and one pixel more on
// the right and below.
inline Rect boardHousing(int x, int y) {
    const Rect b = boardBox(x, y);
    return {b.x, b.y, b.w + 1, b.h + 1};
}

// The prompt panel at its place (px, py): the box each of its panels fills,
// with the background picture round it, and the instruction panel's header
// picture above it.
inline Rect promptBox(int px, int py) { return {px, py, 672, 64}; }
inline Rect promptBackground(int px, int py) { return around(promptBox(px, py), panelBorder); }
inline Rect promptHeader(int px, int py) { return {px + 436, py - 19, 240, 38}; }
// Its first line of text, which the pick-a-train request's track plates
// follow. The texts on it, each from its place to the line's end: the
// instruction panel's title, the requests' and the status notice's text
// (the give-a-platform request's after the picked track's plate). A
// request's error line lies below its text.
inline Rect promptTextLine(int px, int py) { return {px, py, 420, 25}; }
inline Rect promptLineFrom(int px, int py, int dx, int dy) {
    const Rect l = promptTextLine(px, py);
    return {l.x + dx, l.y + dy, l.w - dx, l.h - dy};
}
inline Rect promptTitle(int px, int py) { return promptLineFrom(px, py, 20, 4); }
inline Rect promptRequest(int px, int py) { return promptLineFrom(px, py, 8, 6); }
inline Rect promptPlatformRequest(int px, int py) { return promptLineFrom(px, py, 48, 6); }
inline Rect promptErrorLine(int py, const Rect& request) { return {request.x, py + 40, request.w, textLineH}; }
// The requests' track plates, stretched to 28 pixels wide from just below
// the box's top, an approach track's 68 high and a side track's 46: the
// pick-a-train request's one after another after its text line, the
// give-a-platform request's plate of the picked track at px + 8.
constexpr int promptPlatePitch = 32;
inline Rect promptPlate(int x, int py, bool approach) { return {x, py + 1, 28, approach ? 68 : 46}; }
inline Rect promptWaitingPlate(int px, int py, int i, bool approach) {
    const Rect l = promptTextLine(px, py);
    return promptPlate(l.x + l.w + promptPlatePitch * i, py, approach);
}
inline Rect promptPickedPlate(int px, int py, bool approach) { return promptPlate(px + 8, py, approach); }
// The yes and no buttons.
inline Rect promptYes(int px, int py) {
    return {px + promptYesDx, py + promptButtonDy, instructionButtonW, instructionButtonH};
}
inline Rect promptNo(int px, int py) {
    return {px + promptNoDx, py + promptButtonDy, instructionButtonW, instructionButtonH};
}

}  // namespace panelGeometry
