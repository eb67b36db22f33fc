// The game screen of one full pass, drawn after the step: the time-of-day
// background with its cross-fade, the clock, the cell diagram, the panels,
// the trains, the statistics board, the ticker, the approach panels and the
// departure boards; and after the dispatch, the speed and volume figures.
#pragma once
#include "play/prompt_model.h"

// The background pictures of the day: B-01..B-05 (-1 where one is missing).
constexpr int backgroundPictureCount = 5;
extern int backgroundPictures[backgroundPictureCount];

// The loop's background state: the index of the next change, the picture
// shown, the one it replaces during a cross-fade and the fade's border.
struct BackgroundState {
    int index = 1;
    int current = -1;
    int previous = -1;
    bool fading = false;
    int fadeLevel = 0;
};
extern BackgroundState background;

// The picture of background entry k (0..6): B-05, B-01, B-02, B-03, B-04,
// B-05, B-01; -1 outside.
int backgroundImage(int k);
// Sets the state for a day starting at `minute` (no cross-fade).
void startBackground(int minute);
// After a clock jump of s minutes a running cross-fade moves on.
void backgroundSkipped(int minutes);

// Forgets the background pictures (the kit is ending).
void releaseBackgrounds();

// When true, drawing that a later opaque layer covers whole is left out
// (the frame's bytes are the same either way; tests draw both ways).
extern bool skipHiddenDrawing;

// The drawing of a full pass in its order, layer by layer (benchmarks time
// each one).
struct ScreenLayer {
    const char* name;
    void (*draw)();
};
constexpr int screenLayerCount = 10;
extern const ScreenLayer screenLayers[screenLayerCount];

// The pass's drawing: every layer of screenLayers in order.
void drawGameScreen();
// The prompt panel and the plate over it.
void drawPromptAndPlate(PromptPanel panel, const PromptWaiting& waiting);
// The speed, music and effects figures and the mute mark.
void drawSettingFigures();
