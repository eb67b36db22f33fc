/*
 * Hit-tests the pointer against the title menu's item boxes, the pause menu's buttons and the
 * ending's buttons. Each reader merges a click, found through clickReport with a hit-test
 * callback, and the hover at the current position into one code. getResultButton keeps the last
 * pointer position between calls so that it can tell a moved pointer from a still one.
 */
#include "shell/input_menu.h"

#include "input/kit_input.h"
#include "play/operation_codes.h"
#include "shell/pass_state.h"

int menuRestriction;

namespace {

int menuItemAt(const MenuPage& p, int x, int y) {
    for (int r = p.firstRow; r <= p.lastRow; ++r) {
        const MenuItemBox& b = menuItemBoxes[r];
        // A row whose hitX is -1 has no hit box and is never reported.
        if (b.hitX == -1) continue;
        // On the main page under recoveryRestriction, rows that rowSkippedInRecovery marks can be
        // neither hovered nor clicked.
        if (p.page == pageMain && menuRestriction == recoveryRestriction && rowSkippedInRecovery(r)) continue;
        if (insideBox(x, y, b.hitX, b.hitY, b.hitW, b.hitH)) return r;
    }
    return opNone;
}

// The clicked element, else the hovered one + 1000, else -1.
int clickOrHover(int clicked, int hovered) {
    if (clicked != opNone) return clicked;
    if (hovered != opNone) return hovered + hoverOffset;
    return opNone;
}

bool onButton(const ButtonBox& b, int x, int y) { return insideBox(x, y, b.x, b.y, b.w, b.h); }

int choiceAt(int x, int y) {
    for (int k = 0; k < choiceBoxCount; ++k)
        if (onButton(choiceBoxes[k], x, y)) return choiceSaveAndQuit + k;
    return opNone;
}

int resultButtonAt(int x, int y) {
    // During a replay (replayState nonzero), the save-log button counts as no button.
    if (onButton(resultButtonBoxes[resultSaveLogRow], x, y)) return replayState == 0 ? opSaveResultLog : opNone;
    if (onButton(resultButtonBoxes[resultBackRow], x, y)) return opEscape;
    if (onButton(resultButtonBoxes[resultQuitRow], x, y)) return opQuit;
    return opNone;
}

int lastPointerX = 0;
int lastPointerY = 0;

}  // namespace

int getMenuSelection(int page) {
    const PointerRead pointer = readPointer();
    const MenuPage* p = findMenuPage(page);
    if (!p) return opNone;
    const int hovered = menuItemAt(*p, pointer.x - p->offsetX, pointer.y - p->offsetY);
    // A click left of the page's origin counts as none.
    const int clicked = clickReport(pointer.click, [p](int x, int y) {
        return x - p->offsetX < 0 ? opNone : menuItemAt(*p, x - p->offsetX, y - p->offsetY);
    });
    return clickOrHover(clicked, hovered);
}

int getChoiceSelection() {
    const PointerRead pointer = readPointer();
    return clickOrHover(clickReport(pointer.click, choiceAt), choiceAt(pointer.x, pointer.y));
}

int getResultButton() {
    const PointerRead pointer = readPointer();
    int hovered = resultButtonAt(pointer.x, pointer.y);
    // With no button under the pointer, movement since the last call is reported as the
    // opMouseMoved hover.
    if (hovered == opNone && (pointer.x != lastPointerX || pointer.y != lastPointerY)) hovered = opMouseMoved;
    lastPointerX = pointer.x;
    lastPointerY = pointer.y;
    return clickOrHover(clickReport(pointer.click, resultButtonAt), hovered);
}

void resetResultPointer() {
    lastPointerX = 0;
    lastPointerY = 0;
}
