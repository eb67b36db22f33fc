// The end of the day: finishGame closes the day, and the ending screen shows
// the ending pictures, the ending movie and the day's results until the
// player goes back to the title menu, quits, or closes the window.
//
// The game loop ends the day with `return finishGame();` once the model pass
// reports the day over; the game pass returns that result (1 a new pass with
// the title menu, 0 quit, -1 window closed).
#pragma once
#include "shell/menu_loop.h"

// Results of the ending (the pass returns them).
constexpr int endingQuit = 0;
constexpr int endingBackToTitle = 1;
constexpr int endingClosed = -1;
constexpr int endingGoesOn = 2;

// Pages.
constexpr int endingPageResults = 0;
constexpr int endingPageLog = 2;

// Seconds after the ending music starts at which slides 1..8 begin.
constexpr int endingSlideTimes[9] = {0, 0, 116, 122, 124, 130, 139, 9999, 9999};
constexpr int endingSlideCount = 7;
constexpr int endingMusicSlot = 2;
// A frame waits 1 ms, then this less the time since the previous present.
constexpr int endingFramePeriod = 18;

// The ending's page, slides and movie, with its focus, hover, pending click
// and held key.
struct EndingState : MenuInput {
    int menuPage = 0;
    int slideIndex = 0;
    int currentSlide = -1;
    int previousSlide = -1;
    int dissolving = 0;
    int dissolveStep = 0;
    int startTime = 0;
    int movie = -1;
    int leave = 0;
    int result = endingBackToTitle;
    FramePacer pacer = {MenuPacing::sincePresent, endingFramePeriod, 0};
};
extern EndingState ending;

// Closes the day (settings, log, title, the count of the operation log,
// the end-of-day grab) and runs the ending. Returns 1 (back to the title
// menu), 0 (quit) or -1 (window closed); the kit has ended.
int finishGame();

// The parts, for callers that drive the ending frame by frame.
void closeDay();
// The pictures, the fade of the music and the game screen, the ending music
// and the movie.
void openEndingScreen();
// One frame: endingGoesOn, or the pass result once the ending has closed.
int endingFrame();
// The whole ending after closeDay: opens it and runs its frames.
int runEndingScreen();

// The wait that paces a frame that took `elapsed` ms: 18 - elapsed, never
// below 0.
int endingFrameWait(int elapsed);
