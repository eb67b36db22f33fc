// Saving the day being played, in the game and in headless runs alike: a
// restored game's deferred records are merged first, so the save is written
// rather than refused.
#pragma once
#include "sim/game_clock.h"

// Saves the day to the slot ("01".."11") under `title` (the game's option
// summary). During a replay the save is refused, as saveGameFile refuses it.
// A save asked for while a restored game's records still wait for their
// merge is made once the deferred-data worker of `loop` has finished and
// merged them (the worker is then not started again that day; `loop` may be
// null when no loop has started it), and its line says so. Only a worker
// that cannot be started leaves them waiting: the save is then refused,
// and the refusal logged, as saveGameFile refuses it. Returns 0, or -1.
int saveDayNow(const char* slot, const char* title, ClockLoopState* loop);
