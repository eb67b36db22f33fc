/*
 * Runs the title menu's save list, operation-log list and information page. currentList maps the
 * menu page to one of two list descriptions, which feed drawing, Tab focus and slot choice alike.
 * Choosing a used slot stores it in that list's chosen-slot variable, returns to the main page and
 * sets startChosen.
 */
#include "shell/screens/list_pages.h"

#include "platform/kit/image.h"
#include "play/operation_codes.h"
#include "shell/screens/menu_resources.h"
#include "shell/screens/slot_pages.h"
#include "shell/screens/title_menu_state.h"
#include "tables/menu_boxes.h"
#include "tables/menu_items.h"

namespace {

constexpr int shadePart = 6;
constexpr int backPart = 3;
constexpr int savePanelPart = 7;
constexpr int logPanelPart = 13;
constexpr int firstBandPart = 8;
constexpr int secondBandPart = 9;

// What differs between the save list and the operation-log list.
struct ListKind {
    const SlotRows* rows;
    int slots;
    int panelPart;
    int thirdBandPart;
    int* userPicture;
    int* chosen;
};

// The third band piece is 10 for saves and 14 for logs; the other band pieces are the same for
// both lists.
const ListKind saveList = {&saveSlotRows, saveSlotsListed, savePanelPart, 10, &userSavePicture1, &chosenSaveSlot};
const ListKind logList = {&logSlotRows, logSlotsListed, logPanelPart, 14, &userSavePicture2, &chosenLogSlot};

// Null on any other page, so drawing and Tab do nothing for the list there.
const ListKind* currentList() {
    if (titleMenu.menuPage == pageSaveList) return &saveList;
    if (titleMenu.menuPage == pageLogList) return &logList;
    return nullptr;
}

// The slot is checked against the listed count before the rows are asked.
bool slotUsed(const ListKind& k, int slot) { return slot <= k.slots && slotUsed(*k.rows, slot); }

// The lists only load: an empty slot is no choice.
SlotPage pageOf(const ListKind& k) {
    return {k.rows,
            k.slots,
            false,
            menuParts[shadePart],
            menuParts[k.panelPart],
            *k.userPicture,
            menuParts[backPart],
            {menuParts[firstBandPart], menuParts[secondBandPart], menuParts[k.thirdBandPart]},
            -1};
}

void drawInformation() {
    const MenuItemBox& back = menuItemBoxes[itemInfoBack];
    DrawImageStretched(0, 0, kitScreenWidth, kitScreenHeight, menuParts[shadePart], 1);
    DrawImage(infoPageX, infoPageY, infoPicture, 1);
    DrawImage(infoPageX + back.hitX, infoPageY + back.hitY, menuParts[backPart], 1);
    TitleMenuState& m = titleMenu;
    // When hovered, the back piece is drawn again over itself and the back item becomes the focus.
    if (m.hoveredItem == itemInfoBack + hoverOffset) {
        DrawImage(infoPageX + back.hitX, infoPageY + back.hitY, menuParts[backPart], 1);
        m.menuFocus = itemInfoBack;
    }
}

// Tab: the back button from no focus, then every used slot in order, then
// the back button again.
void nextFocus(const ListKind& k) {
    TitleMenuState& m = titleMenu;
    const int backItem = k.rows->backItem;
    m.focusShown = 1;
    if (m.menuFocus == -1) {
        m.menuFocus = backItem;
        return;
    }
    // Example: with focus on slot 3 the search starts at slot 4; with focus on back it starts at
    // slot 1. If no used slot follows, focus returns to back.
    for (int slot = m.menuFocus - backItem + 1; slot <= k.slots; ++slot)
        if (slot >= 1 && slotUsed(k, slot)) {
            m.menuFocus = backItem + slot;
            return;
        }
    m.menuFocus = backItem;
}

}  // namespace

void drawListPage() {
    if (const ListKind* k = currentList()) drawSlotPage(pageOf(*k), &titleMenu);
    else if (titleMenu.menuPage == pageInformation) drawInformation();
}

void listPageKey(int code) {
    if (code == opEscape) {
        titleMenu.menuPage = pageMain;
        return;
    }
    if (code == opNextItem)
        if (const ListKind* k = currentList()) nextFocus(*k);
}

void listPageAction(int item) {
    TitleMenuState& m = titleMenu;
    if (item == itemInfoBack && m.menuPage == pageInformation) {
        m.menuPage = pageMain;
        return;
    }
    const ListKind* k = currentList();
    if (!k) return;
    // Any item that is neither back nor a used slot in range is ignored.
    if (item == k->rows->backItem) {
        m.menuPage = pageMain;
        return;
    }
    const int slot = item - k->rows->backItem;
    if (!slotUsed(*k, slot)) return;
    *k->chosen = slot;
    m.menuPage = pageMain;
    m.startChosen = 1;
}
