// Route request of one standing train: chooses or checks its track, finds a
// clear route, writes it into the train record, registers the occupancy and
// announces the train to the panels and boards.
#pragma once
#include "tables/train_record.h"

// Result codes of setPath.
constexpr int pathSet = 0;
constexpr int pathTrackBusy = -1;
constexpr int pathNoFreeTrack = -2;
constexpr int pathTrainAhead = -3;
constexpr int pathNoClearRoute = -4;
constexpr int pathStabledTrainThere = -6;
constexpr int pathTooLong = -8;
constexpr int pathUnreachable = -12;
constexpr int pathUndecided = -16;

int setPath(i16 train);
