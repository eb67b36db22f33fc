// The simulation step: one call advances every train by one tick of the game
// clock, and createPath, which lets a scheduled train appear at its line end.
#pragma once
#include "tables/train_record.h"

// Number of platforms closed for the day; set by game set-up.
extern int closedPlatformCount;

// gameClock x 30 + subTick when the first train standing at a line end was
// put on the standing list; 0 when none waits. Used for a debug line only.
extern int arrivalTickStamp[30];

// One tick: clearing, time pass, movement pass, route requests. Returns 0.
int stepTrains();

// Makes scheduled train t appear at its entry line end. 0 appeared; -2 it may
// not appear yet (line 21 closed, line end busy, no route from the line end).
int createPath(i16 t);

// A game restored from a start preset into run mode 1 or 2: the trains already
// on the diagram get the platforms of their plan left open, as trains that
// appear in these modes have them, so that they choose a free platform like
// every other train instead of waiting for one that an open-platform train
// has taken. Other run modes change nothing.
void leaveRestoredPlatformsOpen();

// Punctuality counters of an arrival and of a departure at a platform.
void countArrival(i16 t);
void countDeparture(i16 t);
