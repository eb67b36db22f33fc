// Numbers drawn with the small digit sprites: the fields of the live
// statistics board and the digits the ending screen uses. Leading zeros are
// not drawn; the units digit always is.
#pragma once

// Up to five digits at a pitch of 16; a wide field (five places) when x > 380.
// Styles 0..2 (other styles draw nothing); values outside 0..99999 are clamped.
void drawNumber(int x, int y, int value, int style);
// Pitch 19; rows 2 and 4 have a fifth place at x and move the others right.
void drawNumber19(int x, int y, int value, int style, int row);
// The last three digits at a pitch of 18; styles 0 and 1.
void drawNumber3(int x, int y, int value, int style);
// The live punctuality board of the game screen. Returns 697.
int drawScoreBoard();
