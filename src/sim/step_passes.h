// The passes of one step and what they call of each other; the helpers
// they share are in step_shared.h.
#pragma once
#include "sim/step_shared.h"
#include "tables/train_record.h"

namespace step {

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

}  // namespace step
