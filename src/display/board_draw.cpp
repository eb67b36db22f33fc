/*
 * Draws each shown departure board in two passes over gD. The first pass draws the coloured boxes
 * behind each board. Then the full-screen layer layerHandles[layerLast] is drawn, and after it the
 * sprites of each board's current or next row, so the boxes sit under the layer and the rows over
 * it. A board is shown only when its box has a non-zero x and gC does not mark its platform
 * closed. boardShowsNextRow picks the row, so a rolling board shows its next row. boardRowPlaces
 * turns the cells from boardRowCells into sprite positions, which drawRow draws in order.
 */
#include "display/board_draw.h"

#include "display/box_draw.h"
#include "display/departure_board.h"
#include "display/display_state.h"
#include "display/panel_geometry.h"
#include "display/sprites.h"
#include "platform/kit/image.h"
#include "tables/global_data.h"
#include "tables/settings_record.h"

namespace {

bool boardShown(int b) {
    const BoardBox& box = gD.boardBoxes[b];
    return box.x != 0 && gC.platformClosed[platformOfBoard(b)] == 0;
}

namespace geo = panelGeometry;

// The flash bar sits at the board's own offset from panelGeometry, so all three flash colours
// share one place.
void fillBar(int x, int y, BoardBarColour c) { fillBox(geo::boardFlashBar(x, y), MakeColor(c.r, c.g, c.b)); }

// The box of a marked platform, the departure flash bar and the red box of a
// train waiting for the player.
void drawBoardBoxes(int b, const int* trackHover) {
    const int x = gD.boardBoxes[b].x, y = gD.boardBoxes[b].y;
    const int L = platformOfBoard(b);
    const int h = gD.trackHighlight[L];
    const bool hovered = trackHover && trackHover[L] != 0;
    const geo::Rect mark = geo::boardMarkBox(x, y);
    // The branches are tried in order, so the hover test wins over the plain selected colour. For
    // example, with h equal to highlightSelected and the hover flag set, the box is light green
    // and not mid green.
    if (h == highlightInstruction)
        fillBox(mark, MakeColor(108, 114, 196));
    else if (h >= highlightSelected && h <= 250 && hovered)
        fillBox(mark, MakeColor(160, 220, 155));
    else if (h == highlightSelected)
        fillBox(mark, MakeColor(96, 190, 96));
    else if (h > highlightSelected && h <= 250)
        fillBox(mark, MakeColor(192, 190, 96));
    else if (h > 0 && h < 100)
        fillBox(mark, MakeColor(178, 128, 174));
    const DepartureBoard& d = gD.departureBoards[b];
    if (d.flash == 1) fillBar(x, y, boardBarDue);
    if (d.flash > 1) fillBar(x, y, boardBarRouteSet);
    if (d.flash == -1) fillBar(x, y, boardBarHeld);
    // A negative current train has no record to look up, so no red box is drawn for it.
    const TrainRecord* t = d.current >= 0 ? trainAt(d.current) : nullptr;
    // The red box appears only while the current row is shown; during a roll it is hidden.
    if (t && t->state == stateAwaitingChoice && !boardShowsNextRow(d))
        fillBox(geo::boardBox(x, y), MakeColor(240, 112, 112));
}

void drawRow(int x, int y, const BoardRow& row) {
    const BoardRowPlaces p = boardRowPlaces(boardRowCells(row));
    for (int i = 0; i < p.count; ++i) {
        const BoardCellPlace& k = p.place[i];
        DrawImage(x + k.dx, y + k.dy, sprite(k.table, k.entry), 1);
    }
}

// Cells of -1 are skipped, so count never passes the 11 places: plate, strip, three digits, mark,
// separator and four time digits.
void addPlace(BoardRowPlaces* p, int dx, int dy, int table, int entry) {
    if (entry >= 0) p->place[p->count++] = BoardCellPlace{dx, dy, table, entry};
}

}  // namespace

BoardRowPlaces boardRowPlaces(const BoardRowCells& c) {
    BoardRowPlaces p;
    addPlace(&p, geo::boardCellX, geo::boardPlateY, tableBoardPlate, c.plate);
    addPlace(&p, geo::boardCellX, geo::boardStripY, tableBoardStrip, c.strip);
    static const int digitTable[3] = {tableBoardDigit0, tableBoardDigit1, tableBoardDigit2};
    // The number's mark entry is chosen by colour: colour 0 uses entry 2, colour 1 entry 0 and
    // colour 2 entry 1.
    static const int markEntry[3] = {2, 0, 1};
    if (c.numberColour >= 0 && c.numberColour <= 2) {
        const int table = digitTable[c.numberColour];
        // Colour 0 places its hundreds and tens digits slightly further left than the other two
        // colours.
        const int hundredsX = c.numberColour == 0 ? 48 : 52, tensX = c.numberColour == 0 ? 70 : 72;
        addPlace(&p, hundredsX, geo::boardNumberY, table, c.numberDigits[0]);
        addPlace(&p, tensX, geo::boardNumberY, table, c.numberDigits[1]);
        addPlace(&p, 92, geo::boardNumberY, table, c.numberDigits[2]);
        addPlace(&p, 114, geo::boardNumberY, tableBoardNumberMark, markEntry[c.numberColour]);
    }
    // A blank last time digit hides the whole clock, separator included; the separator is entry 10
    // of the first digit table.
    if (c.timeDigits[3] >= 0) {
        addPlace(&p, 58, geo::boardTimeY, tableBoardDigit0, 10);
        static const int timeX[4] = {12, 36, 78, 102};
        for (int i = 0; i < 4; ++i) addPlace(&p, timeX[i], geo::boardTimeY, tableBoardDigit0, c.timeDigits[i]);
    }
    return p;
}

void drawDepartureBoards(const int* trackHover) {
    for (int b = 0; b < boardCount; ++b)
        if (boardShown(b)) drawBoardBoxes(b, trackHover);
    DrawImage(0, 0, layerHandles[layerLast], 1);
    for (int b = 0; b < boardCount; ++b) {
        if (!boardShown(b)) continue;
        const DepartureBoard& d = gD.departureBoards[b];
        const int x = gD.boardBoxes[b].x, y = gD.boardBoxes[b].y;
        const bool next = boardShowsNextRow(d);
        if (!next && d.current != noTrain) drawRow(x, y, gD.boardRows[b][0]);
        if (next && d.next != noTrain) drawRow(x, y, gD.boardRows[b][1]);
    }
}
