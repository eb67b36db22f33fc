// The ways a game pass ends once the game has started: the end the pause
// menu and the ending call after their own closing fades, and the tails run
// when the window is closed on the game screen or on the ending. Each ends
// the kit.
#pragma once
#include "sim/game_clock.h"

// "<text>  <option summary><run-mode mark><replay mark>" into 250 bytes, logged.
void logWithOptions(const char* text);
// The end of a pass after the game started: joins the workers, ends the kit,
// purges the temporary files.
void endGamePass();
// Saves the game to the slot ("01".."11") under its option summary, merging a
// restored game's deferred records first (play/day_save.h). Returns 0, or -1.
int saveGameNow(const char* slot, ClockLoopState* loop);
// The window closed on the game screen or in the pause menu: the game is
// saved to slot "11", the settings saved, logged, the kit ended. Returns -1;
// the game loop returns it when PumpMessages reports the window closed.
int gameScreenClosed(ClockLoopState* loop);
// The window closed on the ending screen: logged, the kit ended, no result
// table. Returns -1.
int endingScreenClosed();
