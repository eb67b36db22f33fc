// Render half of the departure boards: the coloured boxes behind each board,
// the layer over the whole screen, then each board's row. Reads the boards as
// their model half left them; changes nothing.
#pragma once

// trackHover: 30 hover flags by location (nullptr: none hovered).
void drawDepartureBoards(const int* trackHover);
