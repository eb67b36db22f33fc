// The title menu's list pages: the save list, the information page and the
// operation-log list, drawn over the main page and driven by its input model.
#pragma once
#include "data/slot_lists.h"
#include "tables/menu_boxes.h"
#include "tables/menu_items.h"

void drawListPage();
void listPageKey(int code);
void listPageAction(int item);

// A used slot's card in its cell (x, y, w, h): the card colour (the hover
// colour when hovered), the thumbnail (none for a handle of -1, one that
// failed to load; a dark stand-in for 0, none loaded), the clock, the
// two text lines in the run mode's colour and the file's date. Shared by
// the title menu's lists, the pause menu and the ending.
void drawSlotCard(const SaveSlotInfo& info, i32 thumbnail, const char* texts, int x, int y, int w, int h,
                  bool hovered);
// The card without its background.
void drawSlotCardContents(const SaveSlotInfo& info, i32 thumbnail, const char* texts, int x, int y);
