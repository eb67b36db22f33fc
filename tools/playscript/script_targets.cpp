/*
 * Maps the named targets of a play-through script to screen points. targetPoint matches the words
 * against a fixed list of lead words and hands the rest to one resolver per kind. It then checks
 * that the point lies on the screen. Each resolver turns a name or number into a menu row, button
 * or track and asks the game's tables for its click point, writing a message and returning -1
 * through fail when any step fails. Boards, panels and instruction buttons rely on the start data
 * the game folder set up.
 */
#include "script_targets.h"

#include "display/display_state.h"
#include "platform/kit/image.h"
#include "play/input_mouse.h"
#include "play/play_state.h"
#include "platform/sys/text.h"
#include "tables/global_data.h"
#include "tables/menu_boxes.h"
#include "tables/menu_items.h"
#include "tables/sidings.h"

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
// Names match exactly through strcmp. If a name were listed twice, the last row would win.
constexpr NamedItem namedItems[] = {
    {"automatic-1", itemAutomatic1}, {"automatic-2", itemAutomatic2}, {"delay-recovery", itemDelayRecovery},
    {"mute", itemMute},              {"start", itemStart},            {"save-list", itemSaveList},
    {"quit", itemQuit},              {"lenient", itemLenient},        {"information", itemInformation},
    {"log-list", itemLogList},
};

// Indexed like the button boxes: the k-th name picks the k-th box passed to buttonPoint.
constexpr const char* pauseNames[choiceBoxCount] = {"save-quit", "quit", "back"};
constexpr const char* resultNames[resultButtonCount] = {"save-log", "back", "quit"};

int fail(char* error, int size, const char* text) {
    copyText(error, static_cast<std::size_t>(size), text);
    return -1;
}

// A whole number of the words, nothing after it.
bool readNumber(const char* text, int* out) {
    int used = 0;
    // %n records how many characters the number used, so "12" passes but "12a" or "12 " fails;
    // empty text fails because sscanf does not return 1.
    return std::sscanf(text, "%d%n", out, &used) == 1 && text[used] == 0;
}

// The middle of a row's hit box on its page.
int menuRowPoint(int page, int row, ScreenPoint* at, char* error, int size) {
    if (!menuItemClickPoint(page, row, at)) return fail(error, size, "no such menu item");
    return 0;
}

int menuPoint(const char* rest, ScreenPoint* at, char* error, int size) {
    int row = -1;
    // "item ROW" skips the names and takes any row number; menuItemClickPoint alone decides
    // whether that row exists.
    if (std::strncmp(rest, "item ", 5) == 0) {
        if (!readNumber(rest + 5, &row)) return fail(error, size, "menu item: a row number is wanted");
    } else {
        for (const NamedItem& n : namedItems)
            if (std::strcmp(rest, n.name) == 0) row = n.row;
        // Start times are spelled as formatStartTime prints them. The choice whose item is
        // itemDefaultStart is skipped, so it cannot be named by its time.
        for (const StartChoice& c : startChoices) {
            char time[8];
            formatStartTime(time, sizeof time, c.minute);
            if (c.item != itemDefaultStart && std::strcmp(rest, time) == 0) row = c.item;
        }
        // row starts at -1, so a name matching nothing leaves it negative.
        if (row < 0) return fail(error, size, "no menu item of that name");
    }
    return menuRowPoint(pageMain, row, at, error, size);
}

// Slot n of a list page: the row after the page's back item.
int slotPoint(int page, int slots, const char* number, ScreenPoint* at, char* error, int size) {
    int n = 0;
    if (!readNumber(number, &n) || n < 1 || n > slots) return fail(error, size, "no slot of that number");
    const MenuPage* p = findMenuPage(page);
    if (!p) return fail(error, size, "no such menu page");
    // Slot 1 is the row right after firstRow, so slot n is firstRow + n; n is already bounded by
    // slots.
    return menuRowPoint(page, p->firstRow + n, at, error, size);
}

int buttonPoint(const ButtonBox* boxes, const char* const* names, int count, const char* name, ScreenPoint* at,
                char* error, int size) {
    for (int k = 0; k < count; ++k)
        if (std::strcmp(name, names[k]) == 0) {
            *at = buttonClickPoint(boxes[k]);
            return 0;
        }
    return fail(error, size, "no button of that name");
}

int boardPoint(const char* number, ScreenPoint* at, char* error, int size) {
    int platform = 0;
    if (!readNumber(number, &platform) || platform < 1 || platform > boardCount)
        return fail(error, size, "board: a platform 1..11 is wanted");
    if (!boardClickPoint(platform, at)) return fail(error, size, "the start data has no board for that platform");
    return 0;
}

int panelPoint(const char* number, ScreenPoint* at, char* error, int size) {
    int track = 0;
    // Numbers up to platformCount and from locationCount up are refused, so only the tracks
    // between them pass.
    if (!readNumber(number, &track) || track <= platformCount || track >= locationCount)
        return fail(error, size, "panel: a side track or line end is wanted");
    if (!trackPanelClickPoint(track, at)) return fail(error, size, "the start data has no panel for that track");
    return 0;
}

// The instruction panel's buttons as the game sets them up from the start
// data (openGameFolder): a siding's, yes or no.
int instructionPoint(const char* which, ScreenPoint* at, char* error, int size) {
    int row = -1, siding = 0;
    if (std::strcmp(which, "yes") == 0) row = yesButtonRow;
    else if (std::strcmp(which, "no") == 0) row = noButtonRow;
    else if (readNumber(which, &siding)) row = sidingButtonRow(siding);
    if (row < 0) return fail(error, size, "button: a siding, yes or no is wanted");
    if (!instructionClickPoint(row, at)) return fail(error, size, "the instruction panel has no such button");
    return 0;
}

}  // namespace

int targetPoint(const char* words, ScreenPoint* at, char* error, int errorSize) {
    struct Kind {
        const char* lead;
        int (*point)(const char*, ScreenPoint*, char*, int);
    };
    // Every lead ends in a space and none is a prefix of another, so at most one kind matches;
    // "menu" alone matches nothing.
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
        // Each resolver's point is checked here, so a table point outside 0..screenW-1 by
        // 0..screenH-1 is refused and never written.
        if (at->x < 0 || at->x >= screenW || at->y < 0 || at->y >= screenH)
            return fail(error, errorSize, "the target lies off the screen");
        return 0;
    }
    return fail(error, errorSize, "no such target");
}
