// Render half of the departure boards: the coloured boxes behind each board,
// the layer over the whole screen, then each board's row. Reads the boards as
// their model half left them; changes nothing.
#pragma once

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
