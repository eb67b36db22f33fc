// Checks a game-data block read from a file before it replaces gD: every
// count within its table and every index that the game uses to reach into a
// table within that table.
#pragma once
#include "tables/global_data.h"

// Returns 0, or -2 with the name of the first field out of range in `failed`.
int checkGlobalData(const GlobalData& g, const char** failed);
