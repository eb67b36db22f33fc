// The title menu: its main page of options and buttons, its frames (on the
// shared menu loop), and the ways out (start, quit, window closed).
#pragma once
#include "shell/menu_loop.h"
#include "shell/screens/title_menu_state.h"
#include "tables/menu_items.h"

// Fills menuItemFlags from the settings and sets the opening state.
void openTitleMenu();
// The menu entered again in the same pass (game set-up refused the chosen
// slot): the items cleared and filled from the settings, no slot chosen, and
// both slot lists forgotten so that they are scanned again, as at the pass's
// start; the title music, the sound worker and its log line, which run once
// a pass, are not started again.
void reopenTitleMenu();
// Runs the menu: returns startGame (the kit still running), or quit /
// windowClosed after the kit has been ended.
ScreenOutcome runTitleMenu();
// reopenTitleMenu, then the menu's frames as runTitleMenu runs them.
ScreenOutcome runTitleMenuAgain();

// One frame of the menu: goesOn, or how the menu ended (as runTitleMenu).
ScreenOutcome titleMenuFrame();

// An item acts on the current page (a completed click or Enter on the focus).
void actOnItem(int item);
// Sets the title music volume from the settings.
void applyTitleMusicVolume();
