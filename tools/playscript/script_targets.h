// The things a play-through script clicks, named as the player sees them,
// and the screen points the game's own boxes give them.
#pragma once
#include "tables/screen_point.h"

// The point of the target named by `words` (the words after "click"):
//   menu NAME | menu item ROW     an item of the title menu's main page
//   save slot N | log slot N      a slot of the save list (1..11) or the
//                                 operation-log list (1..10)
//   pause save-quit|quit|back     a button of the pause menu
//   results save-log|back|quit    a button of the results
//   board P                       the departure board of platform P
//   panel T                       the panel of side track or line end T
//   button S | button yes|no      the instruction panel's button of siding S
// Boards, panels and buttons come from the start data as openGameFolder sets
// them up, and lie where daysim's scripted player clicks them too (the click
// points beside the decoders). Returns 0, or -1 with what is wrong in `error`.
int targetPoint(const char* words, ScreenPoint* at, char* error, int errorSize);
