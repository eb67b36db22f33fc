/*
 * Keeps the fixed train table TrainDB. It resets every slot to a blank record, counts live and
 * pending trains below trainCount, and finds the earliest minute an idle train next acts. It also
 * rebuilds a record's car slots and path geometry. compactCars and reverseTrain rewrite the cars
 * and then the end cells; compactCars does this through updateEndCells, while reverseTrain swaps
 * the ends and reverses path itself. These functions take no lock.
 */
#include "sim/train_table.h"

#include "tables/global_data.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr int pathSlots = sizeof(TrainRecord::path) / sizeof(TrainRecord::path[0]);
constexpr int carSlots = sizeof(TrainRecord::cars);

// The high-water mark, kept within the table whatever the data says.
int usedSlots() {
    // For example, a trainCount above trainTableSlots reads as trainTableSlots, and a negative one
    // as 0.
    const int n = gD.trainCount;
    if (n <= 0) return 0;
    return n > trainTableSlots ? trainTableSlots : n;
}

bool isLive(const TrainRecord& t) { return t.state != stateFree && t.state != stateNightStabled; }

bool isOneOf(int v, std::initializer_list<int> set) {
    for (int s : set)
        if (v == s) return true;
    return false;
}

// Pending: still has something to do today. A class-9 train in state 13
// counts as pending only for countPendingTrains.
bool isPending(const TrainRecord& t, bool class9State13Pending) {
    // A class-9 train is pending unless it is at a home signal, at a platform or awaiting a shunt.
    // stateAwaitingShuntFixed follows the caller's flag.
    if (t.extraClass == 9) {
        if (t.state == stateAwaitingShuntFixed) return class9State13Pending;
        return !isOneOf(t.state, {stateAtHomeSignal, stateAtPlatform, stateAwaitingShunt});
    }
    // Classes 10, 10010, 11 and 10011 are never pending.
    if (isOneOf(t.extraClass, {10, 10010, 11, 10011})) return false;
    return !isOneOf(t.state, {stateStabled, stateAwaitingPartner, stateAwaitingShunt});
}

// An index outside path gives noCell instead of reading past the array.
i16 pathCell(const TrainRecord& t, int index) { return index >= 0 && index < pathSlots ? t.path[index] : noCell; }

bool isRealCar(unsigned char c) { return c >= 1 && c <= 199; }

}  // namespace

void resetTrainTable() {
    TrainRecord blank;
    // Every field starts at zero before the non-zero defaults are set. Each slot then gets a copy
    // of this blank.
    std::memset(&blank, 0, sizeof blank);
    for (i16& v : blank.viaTrackArea) v = -1;  // viaTrack, shuntPermit and linkedTrain
    for (i16& v : blank.path) v = noCell;
    for (i16& v : blank.splitTrack) v = noLocation;
    blank.parentNumber = -1;
    for (TrainRecord& t : TrainDB) t = blank;
    for (i16& h : gD.trainHandled) h = -1;
}

namespace {

// One scan for both counts; the class-9 state-13 rule differs between them.
void countLiveAndPending(bool state13Pending, int* live, int* pending) {
    const int n = usedSlots();
    *live = 0;
    *pending = 0;
    for (int i = 0; i < n; ++i) {
        const TrainRecord& t = TrainDB[i];
        if (!isLive(t)) continue;
        ++*live;
        if (isPending(t, state13Pending)) ++*pending;
    }
}

}  // namespace

int countLiveTrains() {
    int live, pending;
    countLiveAndPending(false, &live, &pending);
    // "None live" comes before "none pending", and both come before the count.
    if (live == 0) return -1;
    if (pending == 0) return -2;
    return live;
}

int countPendingTrains() {
    int live, pending;
    countLiveAndPending(true, &live, &pending);
    if (live == 0) return -1;
    if (pending == 0) return -2;
    return pending;
}

int earliestStartTime() {
    const int n = usedSlots();
    if (n == 0) return -1;
    int earliest = 4320;
    for (int i = 0; i < n; ++i) {
        const TrainRecord& t = TrainDB[i];
        if (t.state == stateFree) continue;
        // Any train in a state outside this idle list, or with nextTime above 4320, ends the scan
        // with 0.
        if (!isOneOf(t.state, {stateScheduled, stateStabled, stateAwaitingPartner, stateAtPlatform,
                               stateAwaitingShunt, stateAwaitingShuntFixed, stateNightStabled}) ||
            t.nextTime > 4320)
            return 0;
        int offer = 0;
        // An offer is nextTime when positive, else schedArrival minus 4 when positive. For
        // example, nextTime 0 and schedArrival 610 offer 606.
        if (t.nextTime > 0) offer = t.nextTime;
        else if (t.schedArrival - 4 > 0) offer = t.schedArrival - 4;
        if (offer > 0 && offer < earliest) earliest = offer;
    }
    return earliest < 4320 ? earliest : -1;
}

void updateEndCells(TrainRecord& t) {
    t.headCell = pathCell(t, t.pathPos);
    // The tail lies two cells per car behind the head, less two per frontCorrection, plus 2. For
    // example, pathPos 20 with 4 cars and no correction gives tail index 14.
    t.tailCell = pathCell(t, t.pathPos - 2 * t.carCount - 2 * t.frontCorrection + 2);
}

int compactCars(int train) {
    if (train < 0 || train >= trainTableSlots) return 0;
    TrainRecord& t = TrainDB[train];
    unsigned char kept[carSlots] = {};
    int count = 0, leading = 0;
    for (int j = 0; j < carSlots; ++j) {
        const unsigned char c = t.cars[j];
        // Empty or placeholder slots before the first kept car each move pathPos back 2. For
        // example, {0, 0, 7, 8} keeps 7, 8 and lowers pathPos by 4. A train with no kept car keeps
        // its pathPos.
        if (c == 0 || c == carPlaceholder) {
            if (count == 0) ++leading;
            continue;
        }
        kept[count++] = c;
    }
    std::memcpy(t.cars, kept, sizeof kept);
    t.carCount = static_cast<i16>(count);
    t.effectiveLength = static_cast<i16>(count);
    t.frontCorrection = 0;
    if (count > 0) t.pathPos = static_cast<i16>(t.pathPos - 2 * leading);
    updateEndCells(t);
    return 0;
}

void reverseTrain(int train) {
    if (train < 0 || train >= trainTableSlots) return;
    TrainRecord& t = TrainDB[train];
    const i16 oldHead = t.headCell;
    // The ends are swapped first, so the path loop below finds the new head's index.
    t.headCell = t.tailCell;
    t.tailCell = oldHead;

    unsigned char reversed[carSlots] = {};
    int count = 0;
    for (int j = carSlots - 1; j >= 0; --j)
        if (isRealCar(t.cars[j])) reversed[count++] = t.cars[j];
    std::memcpy(t.cars, reversed, sizeof reversed);
    t.carCount = static_cast<i16>(count);
    t.effectiveLength = static_cast<i16>(count);
    t.frontCorrection = 0;
    t.direction = static_cast<i16>(-t.direction);

    i16 cells[pathSlots];
    int used = 0;
    // path is compacted while it is reversed. pathPos becomes the last index holding the new head,
    // and stays as it was if none matches. All pathAttr are cleared.
    for (int j = pathSlots - 1; j >= 0; --j)
        if (t.path[j] != noCell) cells[used++] = t.path[j];
    for (int j = 0; j < pathSlots; ++j) {
        t.path[j] = j < used ? cells[j] : noCell;
        if (j < used && cells[j] == t.headCell) t.pathPos = static_cast<i16>(j);
        t.pathAttr[j] = 0;
    }
}
