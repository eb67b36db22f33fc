// Order of one simulation step and its per-tick clearing.
#include "sim/step.h"

#include "platform/sys/clock.h"
#include "sim/cells.h"
#include "sim/step_passes.h"
#include "sim/step_shared.h"
#include "sim/zaisen.h"
#include "tables/global_data.h"

// Set by game set-up and read by refused in step_departure.cpp: the closed-platform reset rules
// only run while it is above 0.
int closedPlatformCount = 0;
int arrivalTickStamp[30];

namespace step {

// Clears the per-slot handled and re-process marks, the standing list and the car draw list. It
// also ages each cell's state: a value above timedMarkBase drops by one per tick, and any other
// value is cleared to 0. A cell at timedMarkBase + 3 reaches timedMarkBase after three ticks and
// is cleared on the fourth.
void clearTick() {
    for (int i = 0; i < trainTableSlots; ++i) {
        gD.trainHandled[i] = 0;
        reprocessMark[i] = 0;
    }
    clearStandingList();
    for (int i = 0; i < carDrawMax; ++i) {
        gD.carDrawList.x[i] = 0;
        gD.carDrawList.y[i] = 0;
        gD.carDrawList.train[i] = 0;
    }
    gD.carDrawList.count = 0;
    Zahyo& z = gD.zahyo;
    for (int c = 0; c < cellMax; ++c) {
        z.cellState[c] = z.cellState[c] > timedMarkBase ? static_cast<i16>(z.cellState[c] - 1) : i16{0};
        z.cellAttr[c] = 0;
        z.cellTrainNo[c] = 0;
        z.cellTrain[c] = noTrain;
    }
}

}  // namespace step

// Route requests come last, so that setPath sees the cells repainted after movement and after
// interlocks and the zaisen sweep.
int stepTrains() {
    step::clearTick();
    step::timePass();
    repaintCells(1);
    step::movementPass();
    repaintCells(0);
    applyInterlocks();
    zaisenSweep();
    WaitMilliseconds(1);
    step::routePasses();
    return 0;
}
