// The title menu's state: the items as the player left them, the slot the
// list pages chose, and the page, focus and counters of the running menu.
// Game set-up reads the results once the menu has ended.
#pragma once
#include "shell/menu_loop.h"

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
