// The numbers of the day's result board on the ending screen: the
// punctuality counters and the per-platform counts, drawn with the digit
// sets in the small-digit table (which the ending fills with its larger
// cells).
#pragma once
#include "display/number_draw.h"  // drawNumber19, drawNumber3

// The punctuality board from delayStats with its top at y; x is not used,
// the columns are fixed. Returns 2.
int drawResultBoard(int x, int y);
