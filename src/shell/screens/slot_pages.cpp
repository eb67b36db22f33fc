/*
 * Draws the slot list page of any menu from two parts. A SlotRows ties a save or operation-log
 * list's info, thumbnails and texts to its menu items, its loaded flag and its scan function. A
 * SlotPage adds how many slots show and the pictures to draw with. drawSlotPage scans the list
 * while its flag is 0, then draws the backdrop pictures, the cards of the used slots and the
 * hovered item, which sets the input's focus, and the bands last. Slot s is menu item backItem +
 * s, with slot 0 being the back button.
 */
#include "shell/screens/slot_pages.h"

#include "display/display_fonts.h"
#include "platform/kit/image.h"
#include "platform/kit/text_draw.h"
#include "play/operation_codes.h"
#include "shell/screens/menu_colours.h"
#include "tables/menu_boxes.h"
#include "tables/menu_items.h"
#include "tables/run_mode.h"

// The loaded flags are shared by pointer, so setting saveListLoaded or logListLoaded to 0 makes
// the next page drawn rescan that list.
const SlotRows saveSlotRows = {itemSaveBack,   saveSlotInfo,   saveSlotThumbnails,
                               saveSlotTexts, &saveListLoaded, scanSaveFiles};
const SlotRows logSlotRows = {itemLogBack,   logSlotInfo,   logSlotThumbnails,
                              logSlotTexts, &logListLoaded, scanOperationLogs};

namespace {

const unsigned cardColour = 0xF0F0F0;  // (240, 240, 240)

// Any run flag without its own case, including unknown ones, gets the blue.
unsigned runModeColour(int runFlg) {
    switch (runFlg) {
        case runAutomatic2Recovery: return MakeColor(192, 16, 16);
        case runManual: return MakeColor(16, 128, 128);
        case runManualRecovery: return MakeColor(128, 16, 128);
        default: return MakeColor(16, 16, 192);
    }
}

// Where a thumbnail is missing: the dark rectangle at (2, 6) of the cell.
void drawMissingThumbnail(int x, int y) { DrawRect(x + 2, y + 6, x + 242, y + 134, MakeColor(64, 64, 64), 1); }

void drawCardContents(const SaveSlotInfo& s, i32 thumbnail, const char* texts, int x, int y) {
    // A slot whose thumbnail was never loaded (0) shows the dark rectangle; one
    // whose thumbnail failed to load (-1) shows nothing there.
    if (thumbnail == 0) drawMissingThumbnail(x, y);
    else DrawImage(x + 2, y + 6, thumbnail, 0);
    const unsigned dark = MakeColor(16, 16, 16);
    // v[1] is the clock in minutes, wrapped at 24 hours, so 1505 shows 01:05. v[2] is the run flag
    // that picks the text colour, and v[3..8] are the file's date and time.
    const int clock = s.v[1];
    DrawTextFormat(x + 72, y + 138, dark, panelFont, "時刻：%02d:%02d", (clock / 60) % 24, clock % 60);
    char line[slotLineBytes + 1];
    // The texts hold two lines back to back, each slotLineBytes wide with no terminator, so each
    // line is copied out and terminated before it is drawn.
    for (int n = 0; n < 2; ++n) {
        for (int i = 0; i < slotLineBytes; ++i) line[i] = texts[n * slotLineBytes + i];
        line[slotLineBytes] = '\0';
        DrawTextFormat(x + 72, y + 161 + 16 * n, runModeColour(s.v[2]), slotListFont, "%s", line);
    }
    DrawTextFormat(x + 72, y + 193, dark, slotListFont, "%02d/%02d/%02d  %02d:%02d:%02d", s.v[3], s.v[4], s.v[5],
                   s.v[6], s.v[7], s.v[8]);
}

// The cell of a slot: its row's hit box placed at the page's origin.
void cellOf(const SlotRows& rows, int slot, int* x, int* y, int* w, int* h) {
    // Item backItem itself is the back button, so slot 0 gets its box and slot s gets the box s
    // rows on.
    const MenuItemBox& b = menuItemBoxes[rows.backItem + slot];
    *x = listPageX + b.hitX;
    *y = listPageY + b.hitY;
    *w = b.hitW;
    *h = b.hitH;
}

// A used slot's card, or the hovered stand-in of an empty one: the cell in
// the hover colour, the dark rectangle and the empty-slot label.
void drawSlot(const SlotPage& p, int slot, bool hovered) {
    const SlotRows& r = *p.rows;
    int x, y, w, h;
    cellOf(r, slot, &x, &y, &w, &h);
    // An empty slot is drawn only as a hover, and drawHovered passes one here only on a page that
    // saves into empty slots.
    if (slotUsed(r, slot)) {
        drawSlotCard(r.info[slot], r.thumbnails[slot], r.texts[slot], x, y, w, h, hovered);
        return;
    }
    DrawRect(x, y, x + w, y + h, hoverColour, 1);
    drawMissingThumbnail(x, y);
    DrawImage(x + 2, y + 44, p.emptyLabel, 1);
}

void drawHovered(const SlotPage& p, MenuInput* input) {
    // Below hoverOffset nothing is hovered, and the focus is left as it was.
    if (input->hoveredItem < hoverOffset) return;
    const int item = input->hoveredItem - hoverOffset;
    // For example, hoveredItem = hoverOffset + backItem + 3 gives slot 3.
    const int slot = item - p.rows->backItem;
    if (slot == 0) {
        const MenuItemBox& b = menuItemBoxes[item];
        DrawImage(listPageX + b.hitX, listPageY + b.hitY, p.backHighlight, 1);
    } else if (slot < 1 || slot > p.slots || !(slotUsed(*p.rows, slot) || p.emptySlotsChosen)) {
        return;
    } else {
        drawSlot(p, slot, true);
    }
    input->menuFocus = item;
}

}  // namespace

// Slot 0 (the back button) and rows at or past slotListRows never count as used; a used slot has a
// nonzero v[0].
bool slotUsed(const SlotRows& rows, int slot) { return slot >= 1 && slot < slotListRows && rows.info[slot].v[0] != 0; }

void drawSlotPage(const SlotPage& p, MenuInput* input) {
    const SlotRows& r = *p.rows;
    // The scan runs in every draw while *loaded stays 0.
    if (*r.loaded == 0) r.scan();
    DrawImageStretched(0, 0, kitScreenWidth, kitScreenHeight, p.dimmer, 1);
    DrawImage(listPageX, listPageY, p.panel, 1);
    if (p.userPicture > 0) DrawImage(listPageX, listPageY, p.userPicture, 1);
    for (int slot = 1; slot <= p.slots; ++slot)
        if (slotUsed(r, slot)) drawSlot(p, slot, false);
    // The hovered card is drawn after the plain cards so it covers its own card, and before the
    // bands so the bands stay on top.
    drawHovered(p, input);
    DrawImage(listPageX, listPageY + 258, p.bands[0], 1);
    DrawImage(listPageX, listPageY + 470, p.bands[1], 1);
    DrawImage(listPageX, listPageY + 682, p.bands[2], 1);
}

void drawSlotCard(const SaveSlotInfo& info, i32 thumbnail, const char* texts, int x, int y, int w, int h,
                  bool hovered) {
    DrawRect(x, y, x + w, y + h, hovered ? hoverColour : cardColour, 1);
    drawCardContents(info, thumbnail, texts, x, y);
}
