// The numbers of the day's result board on the ending screen: the
// punctuality counters and the per-platform counts, drawn with the digit
// sets in the small-digit table (which the ending fills with its larger
// cells).
#pragma once

// Digits at a pitch of 19: thousands at x when value > 999, hundreds at
// x + 19, tens at x + 38, units at x + 57. For rows 2 and 4 (minutes) the
// field has a ten-thousands position at x and the others move 19 right.
// Styles 0..2; others draw nothing. Values are shown within 0..99999.
void drawNumber19(int x, int y, int value, int style, int row);
// The last three digits: hundreds at x when value > 99, tens at x + 18 when
// above 9, units at x + 36. Styles 0 and 1 only.
void drawNumber3(int x, int y, int value, int style);
// The punctuality board from delayStats with its top at y; x is not used,
// the columns are fixed. Returns 2.
int drawResultBoard(int x, int y);
