// Mouse decoding of the menu screens: the title menu's pages, the pause
// menu's row of three buttons and the ending screen's buttons. Each reads the
// pointer through the input room (readPointer: the kit's whole event queue
// drained) and reports the clicked element (+ 2000 for a whole click,
// clickReport), else the hovered one + 1000, else -1.
#pragma once
#include "tables/menu_boxes.h"
#include "tables/menu_items.h"

// recoveryRestriction while a delay-recovery run is chosen (the start times
// it hides are then out of reach), else 0. Set by the title menu.
extern int menuRestriction;

// Menu pages: 0 main, 2 save list, 3 information, 4 operation-log list.
int getMenuSelection(int page);
// 1..3 for the pause menu's buttons.
int getChoiceSelection();
// 253 save the log (live play only), 255 back, 254 quit; a pointer that
// moved over no button reports 250 + 1000.
int getResultButton();
// Forgets the pointer position getResultButton remembers (back to 0, 0).
void resetResultPointer();
