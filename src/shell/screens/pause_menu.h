// The pause menu over the frozen game screen: save and quit, quit without
// saving, back to the game; the save-slot page and the operation-log page.
// Nothing of the day runs while it is open.
//
// The game loop opens it when a full pass's operation is Esc (255):
//   const ScreenOutcome o = runPauseMenu(&loop);
//   if (o == ScreenOutcome::backToGame) passStart = GetMillisecondCount();  // the rest of the pass, then a full pass
//   else return passResult(o);  // 1: left to the title menu (backToTitle), -1: window closed
#pragma once
#include "shell/menu_loop.h"
#include "sim/game_clock.h"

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
// One frame: goesOn, or how the menu ended (the pictures are released then):
// backToGame (forceFullPass is set; the loop takes its pass start afresh),
// backToTitle (saved and quit, or quit: the kit has ended), windowClosed
// (the game saved to slot "11", the kit ended).
ScreenOutcome pauseMenuFrame();
// The whole menu: opens it and runs frames until it is left.
ScreenOutcome runPauseMenu(ClockLoopState* loop);
