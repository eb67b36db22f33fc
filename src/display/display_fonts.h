// The fonts of a pass, created with the menu's resources: the game clock,
// the panels and prompt, the announcement ticker and the slot lists.
#pragma once

extern int clockFont;
extern int panelFont;
extern int tickerFont;
extern int slotListFont;

// Creates the four fonts (handles -1 where a font cannot be made).
void createDisplayFonts();
// Deletes them and sets the handles to -1.
void releaseDisplayFonts();
