// The prompt panel's model half, run once in every full pass after the
// operation is read and before the dispatch, with or without a window: the
// end of replay-watch mode, the fading of short highlights, the checks of an
// instruction pick, the siding buttons' enabled fields and the countdowns of
// the error line and the status notice. The panel's drawing reads the result.
#pragma once
#include "sim/game_clock.h"

// Which panel the prompt shows.
enum class PromptPanel { none, instruction, pickTrain, givePlatform, statusNotice };

// The waiting tracks (platformCount + 1 .. 29, ascending) shown by the
// pick-a-train request: at most promptWaitingMax.
constexpr int promptWaitingMax = 10;
struct PromptWaiting {
    int count = 0;
    int track[promptWaitingMax] = {};
    bool errorLine = false;  // the request panel shows the error line in this pass
};

// Runs the model half; `waiting` (when given) receives the waiting tracks
// and whether the error line shows.
// Returns the panel to draw.
PromptPanel updatePromptModel(ClockLoopState& loop, PromptWaiting* waiting = nullptr);
