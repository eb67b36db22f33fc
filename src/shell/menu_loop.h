// What the title menu, the pause menu and the ending share: presenting a
// frame with its pacing and the window's messages, and the menu input model
// (focus, keyboard focus, hovered item, held key, click pairing). The screens
// keep their own items, keys and actions.
#pragma once

// How a screen waits after presenting its frame.
enum class MenuPacing {
    sinceFrameStart,  // 1 ms, then the period less the frame's own time (title menu)
    fixed,            // the period (pause menu)
    sincePresent,     // 1 ms, then the period less the time since the previous present (ending)
};

struct FramePacer {
    MenuPacing pacing;
    int period;  // ms
    int mark;    // the time the next wait is measured from
};

// A pacer whose measure starts now.
FramePacer menuFramePacer(MenuPacing pacing, int period);
// The start of a frame's work; only sinceFrameStart measures from it.
void beginMenuFrame(FramePacer* p);
// The wait after the 1 ms for a frame that took `elapsed` ms: never below 0.
int menuFrameWait(int period, int elapsed);
// Presents the frame, waits as the pacer says and pumps the window's
// messages. Returns true when the window was closed.
bool presentMenuFrame(FramePacer* p);

// The input state of one menu screen.
struct MenuInput {
    int menuFocus = -1;        // item shown as selected, or -1
    int focusShown = 0;        // keyboard focus: 1 while the focus was last moved by keys
    int hoveredItem = -1;      // the pointer's report of the frame before
    int menuPendingItem = -1;  // the item of a click's first report, or -1
    int menuHeldKey = -1;      // key code waiting for its release, or -1
};

// A key acts once, when it is released or replaced. The two screens differ
// in what follows a replacement:
// the title menu holds nothing then (the new key is taken up next frame);
int keyActsAfterRelease(MenuInput* m, int code);
// the pause menu and the ending hold the new key at once.
int keyActsOnChange(MenuInput* m, int code);

// Keyboard focus off: no focus. On: a frame without a report shows the focus
// as hovered; a report of anything else hands the focus back to the pointer.
void applyMenuFocus(MenuInput* m);

// Takes a pointer report (item, item + 1000 hovered, or -1): a hover over
// another item cancels a pending click; an item's second report completes
// it; a whole click (item + 2000) completes at once. Returns the item whose
// click completed, or -1.
int pairMenuReport(MenuInput* m, int report);
