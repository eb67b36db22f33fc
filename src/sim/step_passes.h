// Shared pieces of the step's passes: the per-step marks, the standing list,
// bounded reads of paths and cells, and the debug lines.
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

// path[i] of a train, noCell for an index past either end.
i16 pathAt(const TrainRecord& r, int i);
// cellTrain of a cell; noCell for no cell (with a log line for a bad number).
i16 cellTrainAt(int cell);

// Debug lines, written only at log level 2.
bool debugOn();
void debugLine(i16 t, const char* text);
void debugLinef(i16 t, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The passes of one step.
void clearTick();
void timePass();
void movementPass();
void routePasses();

// The next action of train t right after its arrival (or for a standing train
// with a re-process mark); met is the train two cells ahead or noTrain.
void nextAction(i16 t, bool reprocess, bool metFlag, i16 met);

// Itinerary branch of the next action (continue or final stop).
void advanceItinerary(i16 t, bool reprocess);

// Delay-recovery streak of one on-time or late event; who names the event
// ("a" arrival, "d" departure) in the log lines.
void countStreak(int d, int eventMinute, bool departure);

bool isPlatform(int location);
// Board number of a platform's departure board (platform 11 uses board 0).
int boardOf(int location);

}  // namespace step
