// The slot pages of the menus: the slots of a save list or an operation-log
// list as cards in the cells of the list page, over the screen's own panel.
// The title menu's lists (slots to load from), the pause menu's save and log
// pages and the ending's log page (slots to save into) all draw with it.
#pragma once
#include "data/slot_lists.h"
#include "shell/menu_loop.h"

// One of the two slot lists and the menu rows of its page: slot s is the
// item backItem + s.
struct SlotRows {
    int backItem;
    const SaveSlotInfo* info;
    const i32* thumbnails;
    const char (*texts)[slotTextBytes];
    i32* loaded;
    int (*scan)();
};
extern const SlotRows saveSlotRows;
extern const SlotRows logSlotRows;

// Whether slot 1..11 of the list holds a file.
bool slotUsed(const SlotRows& rows, int slot);

// A screen's slot page: its rows, the slots it shows (1..slots) and the
// pictures it draws with.
struct SlotPage {
    const SlotRows* rows;
    int slots;
    // A hovered empty slot is shown and taken as the focus: the page saves
    // into its slots. On a page that loads, an empty slot is no choice.
    bool emptySlotsChosen;
    int dimmer;         // stretched over the whole screen
    int panel;          // at the page's origin
    int userPicture;    // over the panel, when it loaded
    int backHighlight;  // over the back button while it is hovered
    int bands[3];       // drawn last, at 258, 470 and 682 below the origin
    int emptyLabel;     // in a hovered empty slot
};

// The page: its list scanned when not loaded yet, the dimmer, the panel and
// the user's picture, a card for every used slot, then the hovered back
// button or slot (which becomes the input's focus), last the bands.
void drawSlotPage(const SlotPage& page, MenuInput* input);

// A used slot's card in its cell (x, y, w, h): the card colour (the hover
// colour when hovered), the thumbnail (none for a handle of -1, one that
// failed to load; a dark stand-in for 0, none loaded), the clock, the two
// text lines in the run mode's colour and the file's date.
void drawSlotCard(const SaveSlotInfo& info, i32 thumbnail, const char* texts, int x, int y, int w, int h,
                  bool hovered);
