// The pause menu over the frozen game screen: save and quit, quit without
// saving, back to the game; the save-slot page and the operation-log page.
// Nothing of the day runs while it is open.
//
// The game loop opens it when a full pass's operation is Esc (255):
//   const int r = runPauseMenu(&loop);
//   if (r == pauseBackToGame) passStart = GetMillisecondCount();  // the rest of the pass, then a full pass
//   else return r;  // the game pass returns 1 (left to the title menu) or -1 (window closed)
#pragma once
#include "shell/menu_loop.h"
#include "sim/game_clock.h"

// Outcomes of runPauseMenu and pauseMenuFrame.
constexpr int pauseBackToGame = 0;  // forceFullPass is set; the loop takes its pass start afresh
constexpr int pauseLeftGame = 1;    // saved and quit, or quit: the kit has ended, the pass returns 1
constexpr int pauseWindowClosed = -1;  // game saved to slot "11", kit ended, the pass returns -1
constexpr int pauseGoesOn = 2;

// Pages.
constexpr int pausePageGame = 0;
constexpr int pausePageMain = 1;
constexpr int pausePageSave = 2;
constexpr int pausePageLog = 3;

// The menu's page, with its focus, hover, pending click and held key.
struct PauseMenuState : MenuInput {
    int menuPage = pausePageMain;
    int saveFailed = 0;  // 1 after a save that could not be written
};
extern PauseMenuState pauseMenu;

// Opens the menu over the screen drawn in this pass: grabs it, loads the
// menu's pictures. `loop` is the day's loop state (its data worker is
// settled when a save must wait for it).
void openPauseMenu(ClockLoopState* loop);
// One frame: pauseGoesOn, or an outcome (the pictures are released then).
int pauseMenuFrame();
// The whole menu: opens it and runs frames until it is left.
int runPauseMenu(ClockLoopState* loop);
