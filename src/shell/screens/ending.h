// The end of the day: finishGame closes the day, and the ending screen shows
// the ending pictures, the ending movie and the day's results until the
// player goes back to the title menu, quits, or closes the window.
//
// The game loop ends the day with `return passResult(finishGame());` once the
// model pass reports the day over: 1 a new pass with the title menu, 0 quit,
// -1 window closed.
#pragma once
#include "shell/menu_loop.h"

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
    ScreenOutcome result = ScreenOutcome::backToTitle;
    FramePacer pacer = {MenuPacing::sincePresent, endingFramePeriod, 0};
};
extern EndingState ending;

// Closes the day (settings, log, title, the count of the operation log,
// the end-of-day grab) and runs the ending. Returns backToTitle, quit or
// windowClosed; the kit has ended.
ScreenOutcome finishGame();

// The parts, for callers that drive the ending frame by frame.
void closeDay();
// The pictures, the fade of the music and the game screen, the ending music
// and the movie.
void openEndingScreen();
// One frame: goesOn, or how the ending ended once it has closed.
ScreenOutcome endingFrame();
// The whole ending after closeDay: opens it and runs its frames.
ScreenOutcome runEndingScreen();
