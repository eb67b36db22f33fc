// One full pass of a game day's model, the same with or without a window:
// countdown notices and the late goal tests, the end test, the 28:00
// release, the step, the display models (the station is drawn between their
// two halves), then the operation of the pass
// (input or the replay, recording, route selection), the prompt's model half
// and the command dispatch, then the worker poll and start, the statistics
// clear and the clock. A loop with a window adds drawing, music, presenting
// and pacing through the hooks, at the places where the game does them.
#pragma once
#include "play/prompt_model.h"
#include "sim/game_clock.h"

struct ModelPassHooks {
    // Called before the operation is read (a scripted player presses its keys here).
    void (*beforeInput)(void* context) = nullptr;
    void* context = nullptr;
    // Window side: after the step and the display models (the station is drawn here).
    void (*afterModel)(void* context) = nullptr;
    // After the prompt's model half: the panel it chose and the waiting tracks.
    void (*afterPrompt)(void* context, PromptPanel panel, const PromptWaiting& waiting) = nullptr;
    // After the dispatch, with the pass's code: false ends the pass here (the
    // loop leaves the day, e.g. on Esc or a closed window).
    bool (*afterDispatch)(void* context, int operation) = nullptr;
    // Before the clock advance (the frame is presented here).
    void (*beforeClock)(void* context) = nullptr;
};

struct ModelPassResult {
    bool ended = false;      // the end countdown has run out: the day is over
    bool cut = false;        // afterDispatch ended the pass before the clock advance
    int operation = 0;       // the code the dispatch was given (255: Esc, left to the loop)
    int skippedMinutes = 0;  // the clock jumped by this many minutes
};

ModelPassResult runModelPass(ClockLoopState& loop, const ModelPassHooks& hooks = ModelPassHooks{});
