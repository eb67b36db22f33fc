// The drawing game loop: the model pass of a game day with the drawing, the
// prompt, the figures, the period music, the frame and its thumbnail, and
// the pacing of full and idle passes by the speed setting. Ends when the day
// is over, when the player leaves from the pause menu, or when the window is
// closed.
#pragma once

// Pass period in ms by speed 1..9; 11 at speed 9 when `debugSpeed` is 1. A
// speed outside 1..9 keeps `current`.
int speedPeriod(int speed, int debugSpeed, int current);

// The pacing of one pass.
struct Pacing {
    int passStart = 0;
    int passPeriod = 66;
    int periodElapsed = 0;
};
// Waits out the rest of the pass (idlePass and forceFullPass decide how the
// next pass runs) and handles the window's messages. True when the window
// was closed (also while waiting).
bool pacePass(Pacing& p);

// The save thumbnail: the screen as presented, shrunk into thumbnailImage.
// The loop takes it after presenting a full pass whose subTick % 30 is 1:
// in a minute of 33 ticks that is twice, at ticks 1 and 31. The pause menu's
// and the ending's saves store the last one taken.
void takeThumbnail();

// Runs the day. Returns what the game pass returns: -1 after the window was
// closed (the game saved to slot 11), 1 when the player left for the title
// menu, and at the end of the day the ending's result (1 title menu, 0 quit,
// -1 window closed).
int runGameLoop();

// Called after every full pass, once its frame is presented (tests and
// benchmarks watch the day through it); nullptr for none.
using PassObserver = void (*)(void* context);
void setPassObserver(PassObserver observer, void* context);

// The pacing of the running loop (tests read it).
extern Pacing gamePacing;
