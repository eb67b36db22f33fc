// Checks train records read from a file before they are placed: every field
// that the step and the displays use to reach into a table or the record
// itself must lie within that table or record, and every train that the
// lists of a game-data block name must be a record in use (the ticker's
// lines and the waiting trains of the line ends may outlive their train and
// are only bounded by the gD check).
#pragma once
#include "tables/global_data.h"

// Whether a state is one the step knows (-1, the free slot, included).
bool knownTrainState(int state);

// Returns 0 for a free record (state -1) or a record whose fields are all in
// range, or -2 with the name of the first field out of range in `failed`.
int checkTrainRecord(const TrainRecord& t, const char** failed);

// Every train named by the occupancy table, the standing list, the approach
// queues, the platform panels and the departure boards must be a slot that
// `used` marks (a record in use after the load): the step keeps these lists
// to trains in use. Returns 0, or -2 with the list in `failed` and the slot
// in `slot`.
int checkNamedTrains(const GlobalData& g, const bool (&used)[trainTableSlots], const char** failed, int* slot);
