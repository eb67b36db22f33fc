// Painting of the cell diagram: closed-platform labels, route marks, head
// marks, cars and interlock locks, guarded by the Zahyo lock.
#pragma once
#include "tables/train_record.h"

// Cell codes of cellState.
constexpr i16 cellFree = 0;
constexpr i16 cellCarMax = 199;
constexpr i16 headMovingMinus = 201;
constexpr i16 headReadyMinus = 202;
constexpr i16 headWaitingMinus = 203;
constexpr i16 headMovingPlus = 204;
constexpr i16 headReadyPlus = 205;
constexpr i16 headWaitingPlus = 206;
constexpr i16 closedLabelFirst = 241;
constexpr i16 routeAhead = 251;      // route held ahead of the last car
constexpr i16 routeBehind = 252;     // route held at or behind the last car
constexpr i16 routeReleased = 253;
constexpr i16 interlockLocked = 254;
constexpr i16 timedMarkBase = 10000; // codes above count down each step

// Locks every interlock target whose trigger cell holds a car or mark.
int applyInterlocks();
// The same rule as used by route setting (caller holds the Zahyo lock):
// with lockReleased 0, a released mark 253 is not locked.
void lockInterlockTargets(bool lockReleased);

// Paints closed-platform labels and then every train (only standing and
// stabled trains when onlyStanding is not 0).
int repaintCells(i16 onlyStanding);

// Paints one train: route marks, head mark, cars. Caller holds the Zahyo lock.
// Returns -1 when the train's state is below 1.
int paintTrainCells(i16 train);

// Head-mark code for a state and direction, 0 when there is none.
i16 headMarkCode(i16 state, i16 direction);
