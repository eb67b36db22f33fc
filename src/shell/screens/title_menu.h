// The title menu: its main page of options and buttons, its frames (on the
// shared menu loop), and the ways out (start, quit, window closed).
#pragma once
#include "shell/menu_loop.h"
#include "tables/menu_items.h"

constexpr int menuItemCount = 70;
// 1 = item on; read by game set-up after the menu.
extern int menuItemFlags[menuItemCount];
// Results of the list pages for game set-up: save slot 1..11, log slot
// 1..10, or -1.
extern int chosenSaveSlot;
extern int chosenLogSlot;

// The menu's state for one run of the menu, with its focus, hover, pending
// click and held key.
struct TitleMenuState : MenuInput {
    int menuPage;
    int titleMusicDelay;
    int backdropScroll;
    int frame;
    int startChosen;
    int quitChosen;
};
extern TitleMenuState titleMenu;

void clearMenuItemFlags();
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

// The main page's drawing (title_menu_draw.cpp).
void drawMainPage();
// An item acts on the current page (a completed click or Enter on the focus).
void actOnItem(int item);
// Sets the title music volume from the settings.
void applyTitleMusicVolume();
