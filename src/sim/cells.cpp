/*
 * Paints trains into the shared cell diagram gD.zahyo. repaintCells, under the Zahyo lock, first
 * labels closed platforms, then calls paintTrainCells for each live train. That call paints route
 * marks for moving trains, a head mark two path steps ahead, then each car with its attribute,
 * train and draw-list entry. Route and head marks only take free or marked cells, while cars
 * overwrite whatever is there.
 */
#include "sim/cells.h"

#include "tables/settings_record.h"
#include "tables/table_locks.h"
#include "tables/global_data.h"
#include "sim/track_rules.h"

namespace {

// Any code below timedMarkBase other than free and routeReleased counts, so cars, head marks,
// labels and held routes all trigger interlocks.
bool holdsCarOrMark(i16 code) { return code < timedMarkBase && code != cellFree && code != routeReleased; }

// A head mark may go onto a free cell or one holding a route or interlock mark (251..254), never
// over a car, a label or another head.
bool headMarkMayGo(i16 code) { return code == cellFree || (code >= routeAhead && code <= interlockLocked); }

// path[index] when the index lies inside path and names a cell; noCell
// otherwise. A value that is neither noCell nor a cell is logged once per use.
i16 pathCell(const TrainRecord& t, int index) {
    if (index < 0 || index >= routeCellMax) return noCell;
    const i16 c = t.path[index];
    if (c == noCell) return noCell;
    if (!validCell(c)) {
        logBadIndex("path", c);
        return noCell;
    }
    return c;
}

void paintRouteMarks(i16 train, const TrainRecord& t) {
    Zahyo& z = gD.zahyo;
    int last = -1;
    for (int i = routeCellMax - 1; i >= 0; --i)
        if (t.path[i] != noCell) {
            last = i;
            break;
        }
    i16 mark = routeAhead;
    // Walks backwards from the last used path index, so marks start as routeAhead at the far end.
    // Reaching the tail cell switches to routeBehind, and after that the home cell switches to
    // routeReleased; released marks record no train.
    for (int i = last; i >= 0; --i) {
        const i16 c = pathCell(t, i);
        if (c < 0) continue;
        if (c == t.tailCell) mark = routeBehind;
        if (mark == routeBehind && c == t.homeCell) mark = routeReleased;
        if (t.progress == 2 && c == t.pS) mark = routeReleased;
        if (z.cellState[c] != cellFree && z.cellState[c] != routeReleased) continue;
        z.cellState[c] = mark;
        if (mark != routeReleased) z.cellTrain[c] = train;
    }
}

void appendCarDraw(i16 train, i16 cell) {
    CarDrawList& list = gD.carDrawList;
    int slot = list.count;
    if (slot < 0) slot = 0;
    if (slot >= carDrawMax) slot = carDrawMax - 1;  // full: the last entry is overwritten
    list.x[slot] = gD.zahyo.cellX[cell];
    list.y[slot] = gD.zahyo.cellY[cell];
    list.train[slot] = train;
    list.count = static_cast<i16>(slot + 1);
}

void paintCars(i16 train, const TrainRecord& t, i16 head) {
    Zahyo& z = gD.zahyo;
    const bool stabled = t.state == stateStabled || t.state == stateNightStabled;
    int slots = t.effectiveLength;
    // The loop reads one byte of cars per slot, so a longer effectiveLength is logged and capped
    // at the array's size.
    if (slots > static_cast<int>(sizeof t.cars)) {
        logBadIndex("effectiveLength", slots);
        slots = sizeof t.cars;
    }
    bool painted = false;
    for (int j = 0; j < slots; ++j) {
        // Cars sit every other path index behind the head; with pathPos 40, car 0 is at 40, car 1
        // at 38 and car 2 at 36.
        const int index = t.pathPos - 2 * j;
        const unsigned char car = t.cars[j];
        // Before any real car is painted, the last placeholder of a leading run (the one followed
        // by a real car or the array's end) gets the head mark, if the cell two ahead can take
        // one.
        if (!painted && !stabled && car == carPlaceholder) {
            const bool nextReal = j + 1 >= static_cast<int>(sizeof t.cars) || t.cars[j + 1] != carPlaceholder;
            const i16 c = pathCell(t, index);
            const i16 ahead = pathCell(t, index + 2);
            if (nextReal && c >= 0 && ahead >= 0 && headMarkMayGo(z.cellState[ahead])) z.cellState[c] = head;
        }
        if (car < 1 || car > cellCarMax) continue;
        const i16 c = pathCell(t, index);
        if (c < 0) continue;
        z.cellState[c] = car;
        z.cellAttr[c] = (index >= 0 && index < routeCellMax) ? t.pathAttr[index] : 0;
        z.cellTrainNo[c] = static_cast<i16>(t.trainNo);
        z.cellTrain[c] = train;
        appendCarDraw(train, c);
        painted = true;
    }
}

}  // namespace

i16 headMarkCode(i16 state, i16 direction) {
    // Direction must be exactly -1 or 1; any other value gives no head mark.
    if (direction != -1 && direction != 1) return 0;
    const bool plus = direction == 1;
    switch (state) {
    case stateRunning:
    case stateShunting:
    case stateEntering:
        return plus ? headMovingPlus : headMovingMinus;
    case stateEntryReady:
    case stateAwaitingPartner:
    case stateAtPlatform:
    case stateAwaitingShunt:
        return plus ? headReadyPlus : headReadyMinus;
    case stateAwaitingChoice:
    case stateAtHomeSignal:
    case stateAwaitingShuntFixed:
        return plus ? headWaitingPlus : headWaitingMinus;
    default:
        return 0;
    }
}

void lockInterlockTargets(bool lockReleased) {
    Zahyo& z = gD.zahyo;
    int count = gD.interlocks.interlockCount;
    if (count > interlockMax) {
        logBadIndex("interlockCount", count);
        count = interlockMax;
    }
    for (int k = 0; k < count; ++k) {
        const i16 from = gD.interlocks.interlockFrom[k];
        const i16 to = gD.interlocks.interlockTo[k];
        if (!validCell(from) || !validCell(to)) {
            logBadIndex("interlock", validCell(from) ? to : from);
            continue;
        }
        if (!holdsCarOrMark(z.cellState[from])) continue;
        const i16 target = z.cellState[to];
        // A target is locked when it is free, holds a code above timedMarkBase, or is released
        // while lockReleased is set; cars and other marks stay as they are.
        if (target == cellFree || target > timedMarkBase || (lockReleased && target == routeReleased))
            z.cellState[to] = interlockLocked;
    }
}

int applyInterlocks() {
    NamedMutexLock lock(mutexZahyo);
    lockInterlockTargets(true);
    return 0;
}

int paintTrainCells(i16 train) {
    if (!validTrain(train)) {
        logBadIndex("train", train);
        return -1;
    }
    const TrainRecord& t = TrainDB[train];
    if (t.state < 1) return -1;
    if (t.state == stateRunning || t.state == stateShunting || t.state == stateEntering) paintRouteMarks(train, t);

    const i16 head = headMarkCode(t.state, t.direction);
    // Only a train whose leading car slot is real and that is not stabled gets a head mark at
    // pathPos + 2.
    if (t.state != stateStabled && t.state != stateNightStabled && t.cars[0] != carPlaceholder) {
        const i16 c = pathCell(t, t.pathPos + 2);
        if (c >= 0 && headMarkMayGo(gD.zahyo.cellState[c])) gD.zahyo.cellState[c] = head;
    }
    paintCars(train, t, head);
    return 0;
}

int repaintCells(i16 onlyStanding) {
    NamedMutexLock lock(mutexZahyo);
    Zahyo& z = gD.zahyo;
    static const i16 labels[6] = {241, 242, 243, 244, 245, 241};
    const int platforms = platformCount < locationCount - 1 ? platformCount : locationCount - 1;
    for (int p = 1; p <= platforms && p < static_cast<int>(sizeof gC.platformClosed / sizeof gC.platformClosed[0]);
         ++p) {
        if (!gC.platformClosed[p]) continue;
        const int first = gD.loc.stopCellMinus[p][6];
        for (int k = 0; k < 6; ++k) {
            // Column 6 of stopCellMinus gives the first label cell; the six labels go on every
            // other cell from there, so a first cell of 100 gives 100, 102 and so on up to 110.
            const int c = first + 2 * k;
            if (!validCell(c)) {
                logBadIndex("stopCellMinus", first);
                break;
            }
            z.cellState[c] = labels[k];
        }
    }
    int count = gD.trainCount;
    if (count > trainTableSlots) {
        logBadIndex("trainCount", count);
        count = trainTableSlots;
    }
    for (int t = 0; t < count; ++t) {
        const i16 state = TrainDB[t].state;
        if (state < 1) continue;
        // With onlyStanding set, only the states listed here are painted; running, shunting,
        // entering and any unlisted state are skipped.
        if (onlyStanding) {
            switch (state) {
            case stateEntryReady:
            case stateAwaitingChoice:
            case stateStabled:
            case stateAtHomeSignal:
            case stateAwaitingPartner:
            case stateAtPlatform:
            case stateAwaitingShunt:
            case stateAwaitingShuntFixed:
            case stateNightStabled:
                break;
            default:
                continue;
            }
        }
        paintTrainCells(static_cast<i16>(t));
    }
    return 0;
}
