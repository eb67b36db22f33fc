// The one frame loop of the menu screens (the title menu, the pause menu and
// the ending): the pacing of a frame, the keyboard focus, the key latch, the
// click pairing, Enter on the focus, presenting the frame and the window's
// messages, and one outcome for every way out. Each screen hands in only
// what is its own: its drawing, its keys, its items' actions and its pointer
// decoder.
#pragma once
#include "play/input_pairing.h"

// How a screen's frame ends.
enum class ScreenOutcome {
    goesOn,        // another frame follows
    startGame,     // the title menu: a start was chosen; game set-up follows, the kit runs on
    backToGame,    // the pause menu: play goes on
    backToTitle,   // the kit has ended; the program starts a new pass with the title menu
    quit,          // the kit has ended; the program ends
    windowClosed,  // the window was closed; the screen's closed-window ending has run
};

// What the game pass returns after a screen ended it: 1 for a new pass with
// the title menu, 0 to quit, -1 for a closed window.
int passResult(ScreenOutcome outcome);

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

// Keyboard focus off: no focus. On: a frame without a report shows the focus
// as hovered; a report of anything else hands the focus back to the pointer.
void applyMenuFocus(MenuInput* m);

// Takes a pointer report (item, item + 1000 hovered, item + 2000 read whole,
// or -1) as the hovered item and pairs it (pairClickReport). Returns the item
// whose click completed, or -1.
int pairMenuReport(MenuInput* m, int report);

// A menu screen as the frame loop runs it. The hooks that return an outcome
// return goesOn to stay; any other outcome leaves at once, without
// presenting the frame, the screen's closing done.
struct MenuScreen {
    MenuInput* input = nullptr;
    FramePacer* pacer = nullptr;
    int keyMode = 0;  // of getKeyOperation
    KeyLatch latch = KeyLatch::afterRelease;
    // The frame's own work and drawing, after the focus rule; it shows the
    // hovered item and may take it as the focus.
    void (*draw)() = nullptr;
    // A key that acts, other than Enter on a focus.
    ScreenOutcome (*key)(int code) = nullptr;
    // An item acts: a completed click, or Enter on the focus.
    ScreenOutcome (*act)(int item) = nullptr;
    // Whether the pointer is read in this frame (null: always); not read,
    // its events stay queued.
    bool (*readsPointer)() = nullptr;
    // The pointer's report of the frame from the screen's decoder.
    int (*pointer)() = nullptr;
    // Work after the input, before the frame is presented (may be null).
    void (*beforePresent)() = nullptr;
    // After the frame was presented: goesOn, or how the screen ends.
    ScreenOutcome (*presented)() = nullptr;
    // The window was closed at the end of the frame: the screen's ending.
    ScreenOutcome (*closed)() = nullptr;
};

// One frame: the pacer's start, the focus rule, the screen's drawing, the
// key that acts (Enter acts on the focus as a completed click and the
// pointer is then not read), the pointer's report and its pairing, the
// work before presenting, the frame presented and paced, and the window's
// messages.
ScreenOutcome menuFrame(const MenuScreen& s);
// Frames until the screen ends.
ScreenOutcome runMenuScreen(const MenuScreen& s);
