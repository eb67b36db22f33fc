/*
 * Holds the title menu's item flags, chosen slots and running state.
 */
#include "shell/screens/title_menu_state.h"

int menuItemFlags[menuItemCount];
int chosenSaveSlot = -1;
int chosenLogSlot = -1;
TitleMenuState titleMenu;

void clearMenuItemFlags() {
    for (int& f : menuItemFlags) f = 0;
}
