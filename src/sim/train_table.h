// Table-wide operations on the train table.
#pragma once
#include "tables/train_kinds.h"
#include "tables/train_record.h"

// Writes the reset value into every field of all 1024 slots and sets
// trainHandled to -1; trainCount is left alone.
void resetTrainTable();

// Live trains over slots 0..trainCount-1: the count, -1 when none is live,
// -2 when trains are live but none is pending.
int countLiveTrains();

// Pending trains (class-9 trains in state 13 count here): the count, -1 when
// none is live, -2 when none is pending.
int countPendingTrains();

// The idle-skip probe: 0 while any train moves or is held, else the earliest
// minute a train will act, or -1 when none will before 4320.
int earliestStartTime();

// Drops empty and placeholder car slots and recomputes the car geometry.
int compactCars(int train);

// Turns a train about in place.
void reverseTrain(int train);

// Recomputes headCell and tailCell from path, pathPos, carCount and
// frontCorrection; a position outside path gives noCell.
void updateEndCells(TrainRecord& t);
