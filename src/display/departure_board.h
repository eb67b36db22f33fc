// Departure boards of platforms 1..11 (board b for platform b, board 0 for
// platform 11): up to three trains as prepared rows, rolled when the shown
// train leaves.
#pragma once
#include "tables/global_data.h"

constexpr i16 boardNextOnly = 9999;  // removeDepartureBoard: clear the next row
constexpr int rollPasses = 30;

// Enters train t on a board (11 means 0). 0 entered; -1 the next row is held
// by another train; -8 board outside 0..11 or t no train index.
int setDepartureBoard(i16 t, i16 board);

// Takes train t off a board (11 means 0; 91 and above: every board; t 9999:
// the next row only; t negative: next and third). 0 done; -8 board outside
// 0..11 below 91.
int removeDepartureBoard(i16 t, i16 board);

// Once per game minute: starts a roll on boards whose platform has emptied
// and fills idle boards of occupied platforms.
void refreshDepartureBoards();

// Model half of the board drawing, once per full pass: clamps the strip
// cell, counts the departure flash, counts rolls down and moves rows up.
void updateDepartureBoards();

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
