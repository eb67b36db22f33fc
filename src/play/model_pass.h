// One full pass of a game day's model, the same with or without a window:
// countdown notices and the late goal tests, the end test, the 28:00
// release, the step, the display models, the worker poll and start, the
// statistics clear, the clock, then the operation of the pass (input or the
// replay, recording, route selection), the prompt's model half and the
// command dispatch. A loop with a window adds drawing, music, presenting and
// pacing around it.
#pragma once
#include "sim/game_clock.h"

struct ModelPassHooks {
    // Called before the operation is read (a scripted player presses its keys here).
    void (*beforeInput)(void* context) = nullptr;
    void* context = nullptr;
};

struct ModelPassResult {
    bool ended = false;  // the end countdown has run out: the day is over
    int operation = 0;   // the code the dispatch was given (255: Esc, left to the loop)
};

ModelPassResult runModelPass(ClockLoopState& loop, const ModelPassHooks& hooks = ModelPassHooks{});
