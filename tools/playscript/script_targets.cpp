#include "script_targets.h"

#include "platform/kit/image.h"
#include "play/play_state.h"
#include "platform/sys/text.h"
#include "tables/global_data.h"
#include "tables/menu_boxes.h"
#include "tables/menu_items.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int screenW = kitScreenWidth;
constexpr int screenH = kitScreenHeight;

// Main-page items with a name, besides the start times (named by their
// time); any other row is "menu item ROW".
struct NamedItem {
    const char* name;
    int row;
};
constexpr NamedItem namedItems[] = {
    {"automatic-1", itemAutomatic1}, {"automatic-2", itemAutomatic2}, {"delay-recovery", itemDelayRecovery},
    {"mute", itemMute},              {"start", itemStart},            {"save-list", itemSaveList},
    {"quit", itemQuit},              {"lenient", itemLenient},        {"information", itemInformation},
    {"log-list", itemLogList},
};

constexpr const char* pauseNames[choiceBoxCount] = {"save-quit", "quit", "back"};
constexpr const char* resultNames[resultButtonCount] = {"save-log", "back", "quit"};

int fail(char* error, int size, const char* text) {
    copyText(error, static_cast<std::size_t>(size), text);
    return -1;
}

// A whole number of the words, nothing after it.
bool readNumber(const char* text, int* out) {
    int used = 0;
    return std::sscanf(text, "%d%n", out, &used) == 1 && text[used] == 0;
}

const MenuPage* findPage(int page) {
    for (const MenuPage& p : menuPages)
        if (p.page == page) return &p;
    return nullptr;
}

// The middle of a row's hit box on its page.
int menuRowPoint(int page, int row, ScreenPoint* at, char* error, int size) {
    const MenuPage* p = findPage(page);
    if (!p || row < p->firstRow || row > p->lastRow || menuItemBoxes[row].hitX == -1)
        return fail(error, size, "no such menu item");
    const MenuItemBox& b = menuItemBoxes[row];
    *at = {p->offsetX + b.hitX + b.hitW / 2, p->offsetY + b.hitY + b.hitH / 2};
    return 0;
}

int menuPoint(const char* rest, ScreenPoint* at, char* error, int size) {
    int row = -1;
    if (std::strncmp(rest, "item ", 5) == 0) {
        if (!readNumber(rest + 5, &row)) return fail(error, size, "menu item: a row number is wanted");
    } else {
        for (const NamedItem& n : namedItems)
            if (std::strcmp(rest, n.name) == 0) row = n.row;
        for (const StartChoice& c : startChoices)
            if (c.text && std::strcmp(rest, c.text) == 0) row = c.item;
        if (row < 0) return fail(error, size, "no menu item of that name");
    }
    return menuRowPoint(pageMain, row, at, error, size);
}

// Slot n of a list page: the row after the page's back item.
int slotPoint(int page, int slots, const char* number, ScreenPoint* at, char* error, int size) {
    int n = 0;
    if (!readNumber(number, &n) || n < 1 || n > slots) return fail(error, size, "no slot of that number");
    const MenuPage* p = findPage(page);
    if (!p) return fail(error, size, "no such menu page");
    return menuRowPoint(page, p->firstRow + n, at, error, size);
}

int buttonPoint(const ButtonBox* boxes, const char* const* names, int count, const char* name, ScreenPoint* at,
                char* error, int size) {
    for (int k = 0; k < count; ++k)
        if (std::strcmp(name, names[k]) == 0) {
            const ButtonBox& b = boxes[k];
            *at = {b.x + b.w / 2, b.y + b.h / 2};
            return 0;
        }
    return fail(error, size, "no button of that name");
}

// Board 0 stands for platform 11; its click area is x..x + w, y + top..y + h.
int boardPoint(const char* number, ScreenPoint* at, char* error, int size) {
    int platform = 0;
    if (!readNumber(number, &platform) || platform < 1 || platform > 11)
        return fail(error, size, "board: a platform 1..11 is wanted");
    const BoardBox& b = gD.boardBoxes[platform == 11 ? 0 : platform];
    if (b.x == 0 || b.w < 0 || b.h < b.top) return fail(error, size, "the start data has no board for that platform");
    *at = {b.x + b.w / 2, b.y + (b.top + b.h) / 2};
    return 0;
}

int panelPoint(const char* number, ScreenPoint* at, char* error, int size) {
    int track = 0;
    if (!readNumber(number, &track) || track <= platformCount || track >= locationCount)
        return fail(error, size, "panel: a side track or line end is wanted");
    const TrackPanelBox& p = gD.trackPanelBoxes[track];
    if (p.x == 0 || p.w < 0 || p.h < 0) return fail(error, size, "the start data has no panel for that track");
    *at = {p.x + p.w / 2, p.y + p.h / 2};
    return 0;
}

// The instruction panel's buttons as the game sets them up: the packed
// positions of the start data, relative to the prompt panel, replace the
// built-in buttons when any is given.
int instructionPoint(const char* which, ScreenPoint* at, char* error, int size) {
    int row = -1, siding = 0;
    if (std::strcmp(which, "yes") == 0) row = 8;
    else if (std::strcmp(which, "no") == 0) row = 9;
    else if (readNumber(which, &siding) && siding > platformCount && siding <= platformCount + 8)
        row = siding - platformCount - 1;
    if (row < 0) return fail(error, size, "button: a siding, yes or no is wanted");
    const LayoutWords& l = gD.layout;
    bool packed = false;
    for (i32 v : l.packedButtonPos) packed = packed || v != 0;
    if (!packed) {
        const InstructionButton& b = instructionButtons[row];
        if (b.x < 0) return fail(error, size, "the instruction panel has no such button");
        *at = {b.x + b.w / 2, b.y + b.h / 2};
        return 0;
    }
    const i32 v = l.packedButtonPos[row];
    if (v == 0) return fail(error, size, "the instruction panel has no such button");
    // Start data without layout words puts the prompt panel where the game does.
    const long long px = l.clockBoxPos[0] <= 0 ? 749 : l.promptPos[0];
    const long long py = l.clockBoxPos[0] <= 0 ? 753 : l.promptPos[1];
    const long long x = px + (v / 10000 - 1000) + 96 / 2;
    const long long y = py + (v % 10000 - 1000) + 36 / 2;
    if (x < 0 || x >= screenW || y < 0 || y >= screenH) return fail(error, size, "the button lies off the screen");
    *at = {static_cast<int>(x), static_cast<int>(y)};
    return 0;
}

}  // namespace

int targetPoint(const char* words, ScreenPoint* at, char* error, int errorSize) {
    struct Kind {
        const char* lead;
        int (*point)(const char*, ScreenPoint*, char*, int);
    };
    static constexpr Kind kinds[] = {
        {"menu ", menuPoint},
        {"save slot ", [](const char* r, ScreenPoint* a, char* e, int s) {
             return slotPoint(pageSaveList, saveSlotsListed, r, a, e, s);
         }},
        {"log slot ", [](const char* r, ScreenPoint* a, char* e, int s) {
             return slotPoint(pageLogList, logSlotsListed, r, a, e, s);
         }},
        {"pause ", [](const char* r, ScreenPoint* a, char* e, int s) {
             return buttonPoint(choiceBoxes, pauseNames, choiceBoxCount, r, a, e, s);
         }},
        {"results ", [](const char* r, ScreenPoint* a, char* e, int s) {
             return buttonPoint(resultButtonBoxes, resultNames, resultButtonCount, r, a, e, s);
         }},
        {"board ", boardPoint},
        {"panel ", panelPoint},
        {"button ", instructionPoint},
    };
    for (const Kind& k : kinds) {
        const std::size_t n = std::strlen(k.lead);
        if (std::strncmp(words, k.lead, n) != 0) continue;
        if (k.point(words + n, at, error, errorSize) != 0) return -1;
        if (at->x < 0 || at->x >= screenW || at->y < 0 || at->y >= screenH)
            return fail(error, errorSize, "the target lies off the screen");
        return 0;
    }
    return fail(error, errorSize, "no such target");
}
