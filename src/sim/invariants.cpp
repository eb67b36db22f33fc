// The invariant checker.
#include "sim/invariants.h"

#include <cstdarg>
#include <initializer_list>

#include "platform/sys/text.h"
#include "tables/global_data.h"

namespace {

// Bound on path indices for each train: pathPos and every car slot derived from it must fall in
// 0..127 before path is read.
constexpr int pathSlots = 128;

void breach(InvariantReport* report, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Counts every breach but formats only the first into report->first. The post-increment makes
// breaches nonzero before any later call tests it, so later messages are dropped.
void breach(InvariantReport* report, const char* format, ...) {
    if (report->breaches++ > 0) return;
    va_list args;
    va_start(args, format);
    formatTextV(report->first, sizeof report->first, format, args);
    va_end(args);
}

// Clamps trainCount to 0..trainCountMax so that a bad count cannot drive the loops outside
// TrainDB; checkCounts reports the bad count itself. For example, -5 gives 0.
int tableEnd() {
    const int n = gD.trainCount;
    return n < 0 ? 0 : (n > trainCountMax ? trainCountMax : n);
}

// A train index that a list may name: a slot in use below the high-water mark.
bool inUse(int t) { return t >= 0 && t < tableEnd() && TrainDB[t].state != stateFree; }

// Trains on the diagram: appeared and not freed.
bool onDiagram(const TrainRecord& r) { return r.state != stateFree && r.state != stateScheduled; }

void checkTrains(InvariantReport* report) {
    // Static so that the cellMax-sized table does not sit on the stack; it is reset to noTrain on
    // each call, so no ownership carries over between checks.
    static i16 carOwner[cellMax];
    for (i16& c : carOwner) c = noTrain;
    for (int t = 0; t < tableEnd(); ++t) {
        const TrainRecord& r = TrainDB[t];
        if (!onDiagram(r)) continue;
        // pathPos is tested before path is indexed, and the train is skipped rather than read out
        // of bounds.
        if (r.pathPos < 0 || r.pathPos >= pathSlots) {
            breach(report, "train %d: pathPos %d outside its path", t, r.pathPos);
            continue;
        }
        if (r.path[r.pathPos] != r.headCell)
            breach(report, "train %d: head cell %d is not path[%d] = %d", t, r.headCell, r.pathPos, r.path[r.pathPos]);
        if (r.location < 0 || r.location >= locationCount)
            breach(report, "train %d: location %d outside 0..29", t, r.location);
        if (r.carCount < 0 || r.carCount > 16) breach(report, "train %d: carCount %d", t, r.carCount);
        if (r.trViaP < 0 || r.trViaP > TrainRecord::viaTrackCount) breach(report, "train %d: trViaP %d", t, r.trViaP);
        // The car walk stays within 0..16 cars whatever effectiveLength holds.
        const int length = r.effectiveLength < 0 ? 0 : (r.effectiveLength > 16 ? 16 : r.effectiveLength);
        for (int j = 0; j < length; ++j) {
            if (r.cars[j] < 1 || r.cars[j] > 199) continue;
            // Each car sits two path slots behind the one before it. With pathPos 10, cars 0, 1
            // and 2 lie on path[10], path[8] and path[6]. Cars that fall before path[0] or on
            // noCell are not checked.
            const int i = r.pathPos - 2 * j;
            if (i < 0 || i >= pathSlots || r.path[i] == noCell) continue;
            const int cell = r.path[i];
            if (cell < 0 || cell >= cellMax) {
                breach(report, "train %d: car on cell %d outside the diagram", t, cell);
                continue;
            }
            // carOwner keeps the last train seen on each cell, so a car of a second train on that
            // cell is a breach, while a train's own cars may share a cell.
            if (carOwner[cell] != noTrain && carOwner[cell] != t)
                breach(report, "cell %d carries cars of trains %d and %d", cell, carOwner[cell], t);
            carOwner[cell] = static_cast<i16>(t);
        }
    }
}

void checkLists(InvariantReport* report) {
    for (int l = 0; l < locationCount; ++l) {
        const ZaisenEntry& e = gD.zaisen[l];
        // A count outside 0..4 skips that entry's pairs instead of reading past them.
        if (e.count < 0 || e.count > 4) {
            breach(report, "occupancy %d: count %d", l, e.count);
            continue;
        }
        for (int i = 0; i < e.count; ++i)
            if (!inUse(e.pairs[i].train))
                breach(report, "occupancy %d names train %d, not in use", l, e.pairs[i].train);
    }
    if (gD.standingCount < 0 || gD.standingCount > standingMax)
        breach(report, "standingCount %d", gD.standingCount);
    else
        for (int k = 0; k < gD.standingCount; ++k)
            if (!inUse(gD.standingList[k])) breach(report, "standing list names train %d", gD.standingList[k]);
    for (int q = 0; q < approachQueueSlots; ++q)
        for (i16 t : {gD.approachQueues[q].front, gD.approachQueues[q].back})
            if (t != noTrain && !inUse(t)) breach(report, "approach queue %d names train %d", q + 20, t);
    for (int p = 0; p < platformPanelSlots; ++p)
        for (i16 t : {gD.platformPanels[p].front, gD.platformPanels[p].back})
            if (t != noTrain && !inUse(t)) breach(report, "panel %d names train %d", p, t);
    for (int b = 0; b < departureBoardSlots; ++b) {
        const DepartureBoard& d = gD.departureBoards[b];
        for (i16 t : {d.current, d.next, d.third})
            if (t != noTrain && !inUse(t)) breach(report, "board %d names train %d", b, t);
    }
}

void checkCounts(InvariantReport* report) {
    if (gD.trainCount < 0 || gD.trainCount > trainCountMax) breach(report, "trainCount %d", gD.trainCount);
    if (gD.carDrawList.count < 0 || gD.carDrawList.count > carDrawMax)
        breach(report, "carDrawList count %d", gD.carDrawList.count);
    if (gD.opLogCount < 0 || gD.opLogCount > opLogMax) breach(report, "opLogCount %d", gD.opLogCount);
    for (int l = 0; l < locationCount; ++l)
        if (gD.pullOutCars[l] < 0 || gD.pullOutCars[l] > 16) breach(report, "pullOutCars %d: %d", l, gD.pullOutCars[l]);
    if (gD.subTick < 0 || gD.subTick > 32) breach(report, "subTick %d", gD.subTick);
}

}  // namespace

// A null report is allowed: a local report then collects the result and only the count is
// returned. The report is reset first, so counts do not build up across calls. Only the first
// breach's text is kept, so the order counts, trains, lists decides which message a state with
// several breaches shows.
int checkInvariants(InvariantReport* report) {
    InvariantReport local;
    InvariantReport* r = report ? report : &local;
    *r = InvariantReport{};
    checkCounts(r);
    checkTrains(r);
    checkLists(r);
    return r->breaches;
}
