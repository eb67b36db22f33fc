// Departure boards of platforms 1..11 (board b for platform b, board 0 for
// platform 11): up to three trains as prepared rows, rolled when the shown
// train leaves.
#pragma once
#include "display/display_state.h"

constexpr i16 boardNextOnly = 9999;  // removeDepartureBoard: clear the next row
constexpr int rollPasses = 30;

// Enters train t on a board (11 means 0). 0 entered; -1 the next row is held
// by another train; outsideList: board outside 0..11 or t no train index.
int setDepartureBoard(i16 t, i16 board);

// Takes train t off a board (11 means 0; everyLocationFrom and above: every
// board; t 9999: the next row only; t negative: next and third). 0 done;
// outsideList: board outside 0..11 below everyLocationFrom.
int removeDepartureBoard(i16 t, i16 board);

// Once per game minute: starts a roll on boards whose platform has emptied
// and fills idle boards of occupied platforms.
void refreshDepartureBoards();

// Model half of the board drawing, once per full pass. Before the boards are
// drawn: the strip cell of the current and next rows above 124 becomes 0.
void clampBoardStrips();
// After they are drawn: the counting flash goes up (and starts a roll when
// it runs out), a roll counts down and at its end the rows move up. So a
// roll shows the next row for 30 drawn passes.
void advanceDepartureBoards();
// Whether this pass draws the board's next row rather than its current one.
bool boardShowsNextRow(const DepartureBoard& d);

// The pictures a board row shows, each a sprite entry or -1 for nothing:
// cells out of the sprite tables' range, kinds outside 0..15 and service
// numbers of 1000 or more are not shown.
struct BoardRowCells {
    int plate;           // boardPlate entry
    int strip;           // boardStrip entry
    int numberColour;    // 0..2; -1: no number
    int numberDigits[3]; // hundreds, tens, units
    int timeDigits[4];   // hour tens, hour units, minute tens, minute units
};
BoardRowCells boardRowCells(const BoardRow& row);
