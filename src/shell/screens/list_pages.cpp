#include "shell/screens/list_pages.h"

#include "data/slot_lists.h"
#include "display/display_fonts.h"
#include "platform/kit/image.h"
#include "platform/kit/text_draw.h"
#include "shell/input_menu.h"
#include "play/operation_codes.h"
#include "shell/screens/menu_resources.h"
#include "shell/screens/title_menu.h"
#include "shell/screens/title_menu_draw.h"
#include "tables/run_mode.h"

namespace {

constexpr int shadePart = 6;
constexpr int backPart = 3;
constexpr int savePanelPart = 7;
constexpr int logPanelPart = 13;

// What differs between the save list and the operation-log list.
struct ListKind {
    int backItem;
    int firstItem;
    int slots;
    int panelPart;
    int thirdStripPart;
    const SaveSlotInfo* info;
    const i32* thumbnails;
    const char (*texts)[slotTextBytes];
    i32* loaded;
    int (*scan)();
    int* userPicture;
    int* chosen;
};

const ListKind saveList = {itemSaveBack, itemFirstSave, saveSlotsListed, savePanelPart, 10,
                           saveSlotInfo, saveSlotThumbnails, saveSlotTexts, &saveListLoaded,
                           scanSaveFiles, &userSavePicture1, &chosenSaveSlot};
const ListKind logList = {itemLogBack, itemFirstLog, logSlotsListed, logPanelPart, 14,
                          logSlotInfo, logSlotThumbnails, logSlotTexts, &logListLoaded,
                          scanOperationLogs, &userSavePicture2, &chosenLogSlot};

const ListKind* currentList() {
    if (titleMenu.menuPage == pageSaveList) return &saveList;
    if (titleMenu.menuPage == pageLogList) return &logList;
    return nullptr;
}

bool slotUsed(const ListKind& k, int slot) { return slot >= 1 && slot <= k.slots && k.info[slot].v[0] != 0; }

unsigned runModeColour(int runFlg) {
    switch (runFlg) {
        case runAutomatic2Recovery: return MakeColor(192, 16, 16);
        case runManual: return MakeColor(16, 128, 128);
        case runManualRecovery: return MakeColor(128, 16, 128);
        default: return MakeColor(16, 16, 192);
    }
}

void drawSlotContents(const ListKind& k, int slot, int x, int y) {
    drawSlotCardContents(k.info[slot], k.thumbnails[slot], k.texts[slot], x, y);
}

void slotBox(const ListKind& k, int slot, int* x, int* y, int* w, int* h) {
    const MenuItemBox& b = menuItemBoxes[k.backItem + slot];
    *x = listPageX + b.hitX;
    *y = listPageY + b.hitY;
    *w = b.hitW;
    *h = b.hitH;
}

void drawList(const ListKind& k) {
    if (*k.loaded == 0) k.scan();
    DrawImageStretched(0, 0, kitScreenWidth, kitScreenHeight, menuParts[shadePart], 1);
    DrawImage(listPageX, listPageY, menuParts[k.panelPart], 1);
    if (*k.userPicture != 0) DrawImage(listPageX, listPageY, *k.userPicture, 1);
    int x, y, w, h;
    for (int slot = 1; slot <= k.slots; ++slot) {
        if (!slotUsed(k, slot)) continue;
        slotBox(k, slot, &x, &y, &w, &h);
        DrawRect(x, y, x + w, y + h, MakeColor(240, 240, 240), 1);
        drawSlotContents(k, slot, x, y);
    }
    TitleMenuState& m = titleMenu;
    if (m.hoveredItem >= hoverOffset) {
        const int item = m.hoveredItem - hoverOffset;
        const int slot = item - k.backItem;
        if (item == k.backItem) {
            const MenuItemBox& b = menuItemBoxes[k.backItem];
            DrawImage(listPageX + b.hitX, listPageY + b.hitY, menuParts[backPart], 1);
            m.menuFocus = item;
        } else if (slotUsed(k, slot)) {
            slotBox(k, slot, &x, &y, &w, &h);
            DrawRect(x, y, x + w, y + h, hoverColour, 1);
            m.menuFocus = item;
            drawSlotContents(k, slot, x, y);
        }
    }
    DrawImage(listPageX, listPageY + 258, menuParts[8], 1);
    DrawImage(listPageX, listPageY + 470, menuParts[9], 1);
    DrawImage(listPageX, listPageY + 682, menuParts[k.thirdStripPart], 1);
}

void drawInformation() {
    const MenuItemBox& back = menuItemBoxes[itemInfoBack];
    DrawImageStretched(0, 0, kitScreenWidth, kitScreenHeight, menuParts[shadePart], 1);
    DrawImage(infoPageX, infoPageY, infoPicture, 1);
    DrawImage(infoPageX + back.hitX, infoPageY + back.hitY, menuParts[backPart], 1);
    TitleMenuState& m = titleMenu;
    if (m.hoveredItem == itemInfoBack + hoverOffset) {
        DrawImage(infoPageX + back.hitX, infoPageY + back.hitY, menuParts[backPart], 1);
        m.menuFocus = itemInfoBack;
    }
}

// Tab: the back button from no focus, then every used slot in order, then
// the back button again.
void nextFocus(const ListKind& k) {
    TitleMenuState& m = titleMenu;
    m.focusShown = 1;
    if (m.menuFocus == -1) {
        m.menuFocus = k.backItem;
        return;
    }
    for (int slot = m.menuFocus - k.backItem + 1; slot <= k.slots; ++slot)
        if (slot >= 1 && slotUsed(k, slot)) {
            m.menuFocus = k.backItem + slot;
            return;
        }
    m.menuFocus = k.backItem;
}

}  // namespace

void drawSlotCardContents(const SaveSlotInfo& s, i32 thumbnail, const char* texts, int x, int y) {
    // A slot whose thumbnail was never loaded (0) shows the dark rectangle; one
    // whose thumbnail failed to load (-1) shows nothing there.
    if (thumbnail == 0) DrawRect(x + 2, y + 6, x + 242, y + 134, MakeColor(64, 64, 64), 1);
    else DrawImage(x + 2, y + 6, thumbnail, 0);
    const unsigned dark = MakeColor(16, 16, 16);
    const int clock = s.v[1];
    DrawTextFormat(x + 72, y + 138, dark, panelFont, "時刻：%02d:%02d", (clock / 60) % 24, clock % 60);
    char line[slotLineBytes + 1];
    for (int n = 0; n < 2; ++n) {
        for (int i = 0; i < slotLineBytes; ++i) line[i] = texts[n * slotLineBytes + i];
        line[slotLineBytes] = '\0';
        DrawTextFormat(x + 72, y + 161 + 16 * n, runModeColour(s.v[2]), slotListFont, "%s", line);
    }
    DrawTextFormat(x + 72, y + 193, dark, slotListFont, "%02d/%02d/%02d  %02d:%02d:%02d", s.v[3], s.v[4], s.v[5],
                   s.v[6], s.v[7], s.v[8]);
}

void drawSlotCard(const SaveSlotInfo& info, i32 thumbnail, const char* texts, int x, int y, int w, int h,
                  bool hovered) {
    DrawRect(x, y, x + w, y + h, hovered ? hoverColour : MakeColor(240, 240, 240), 1);
    drawSlotCardContents(info, thumbnail, texts, x, y);
}

void drawListPage() {
    if (const ListKind* k = currentList()) drawList(*k);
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
    if (item == k->backItem) {
        m.menuPage = pageMain;
        return;
    }
    const int slot = item - k->backItem;
    if (!slotUsed(*k, slot)) return;
    *k->chosen = slot;
    m.menuPage = pageMain;
    m.startChosen = 1;
}
