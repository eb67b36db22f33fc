// What the step's passes share: the per-step marks, the standing list,
// bounded reads of paths and cells, platform and board numbers, and the
// debug lines. Used by step.cpp and by every pass.
#pragma once
#include "tables/global_data.h"
#include "tables/train_record.h"

namespace step {

constexpr int pathSlots = 128;

// Standing trains that must run through the arrival logic again this step.
extern i16 reprocessMark[trainTableSlots];

// The high-water mark of the train table, kept within the table.
int usedSlots();

// Appends t to the standing list; a full list drops t with one log line.
void appendStanding(i16 t);
// Empties the standing list (and lets a full list be logged again).
void clearStandingList();

// path[i] of a train, noCell for an index past either end.
i16 pathAt(const TrainRecord& r, int i);
// cellTrain of a cell; noTrain for no cell (with a log line for a bad number).
i16 cellTrainAt(int cell);

// Debug lines, written only at log level 2.
bool debugOn();
void debugLine(i16 t, const char* text);
void debugLinef(i16 t, const char* format, ...) __attribute__((format(printf, 2, 3)));

bool isPlatform(int location);

}  // namespace step
