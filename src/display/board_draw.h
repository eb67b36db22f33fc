// Render half of the departure boards: the coloured boxes behind each board,
// the layer over the whole screen, then each board's row. Reads the boards as
// their model half left them; changes nothing.
#pragma once
#include "display/departure_board.h"

// One picture of a board row: its place from the board's (x, y) and its
// sprite table and entry.
struct BoardCellPlace {
    int dx, dy, table, entry;
};
// The pictures a row shows, in the order they are drawn: plate, strip, the
// number's digits and mark, the time's separator and digits. Cells of -1
// are left out.
struct BoardRowPlaces {
    BoardCellPlace place[11];
    int count = 0;
};
BoardRowPlaces boardRowPlaces(const BoardRowCells& c);

// trackHover: 30 hover flags by location (nullptr: none hovered).
void drawDepartureBoards(const int* trackHover);

// The bar over a board by its flash: its train leaves within the minute (1),
// its departure route is set (2..30), its departure is held (-1).
struct BoardBarColour {
    int r, g, b;
};
constexpr BoardBarColour boardBarDue{225, 168, 85};
constexpr BoardBarColour boardBarRouteSet{200, 225, 85};
constexpr BoardBarColour boardBarHeld{250, 90, 90};
