/*
 * Checks a loaded game-data block in three passes (counts, layout tables, run-time state), each
 * reporting into one Checker that keeps only the first failing field name. checkGlobalData runs
 * the passes in that order and returns -2 with that name, or 0. Loops over variable-length tables
 * stop at both the stored count and the array size, so a bad count is reported once and never read
 * past. Cell indexes are checked against cellCount, or against no cells when cellCount is out of
 * range.
 */
#include "tables/global_data_check.h"

namespace {

constexpr int lastTrainSlot = trainCountMax - 1;  // slots a list may name (1023 is the template)

// Both bounds are inclusive: within(5, 0, 5) is true.
bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }
// -1 stands for no train.
bool trainOrNone(int v) { return within(v, -1, lastTrainSlot); }
bool cellOrNone(int v) { return within(v, -1, cellMax - 1); }

// Each element is converted to int before `ok` sees it.
template <typename T, int N>
bool allOf(const T (&a)[N], bool (*ok)(int)) {
    for (const T& v : a)
        if (!ok(v)) return false;
    return true;
}

// Applies the flat overload row by row and stops at the first failing row.
template <typename T, int N, int M>
bool allOf(const T (&a)[N][M], bool (*ok)(int)) {
    for (const auto& row : a)
        if (!allOf(row, ok)) return false;
    return true;
}

// A later failure never overwrites `failed`, so the name reported is the earliest failing check in
// call order.
struct Checker {
    const char* failed = nullptr;
    void require(bool ok, const char* field) {
        if (!ok && !failed) failed = field;
    }
};

// A count may equal its table size, meaning the table is full; opLogCount may reach only opLogMax,
// one below opLogSlots.
void checkCounts(const GlobalData& g, Checker& c) {
    c.require(within(g.trainCount, 0, trainCountMax), "trainCount");
    c.require(within(g.zahyo.cellCount, 0, cellMax), "cellCount");
    c.require(within(g.routes.routeCount, 0, routeMax), "routeCount");
    c.require(within(g.interlocks.interlockCount, 0, interlockMax), "interlockCount");
    c.require(within(g.standingCount, 0, standingMax), "standingCount");
    c.require(within(g.opLogCount, 0, opLogMax), "opLogCount");
    c.require(within(g.carDrawList.count, 0, carDrawMax), "carDrawList.count");
    c.require(within(g.destinationNameCount, 0, destinationNameRows), "destinationNameCount");
    c.require(within(g.serviceNameCount, 0, serviceNameRows), "serviceNameCount");
    // User names: rows 64..123, their count in the first byte of row 124.
    c.require(within(static_cast<i8>(g.destinationNames[124][0]), 0, 60), "destinationNames user count");
    c.require(within(static_cast<i8>(g.serviceNames[124][0]), 0, 60), "serviceNames user count");
}

void checkLayout(const GlobalData& g, Checker& c) {
    const LocationTable& l = g.loc;
    // Only the upper bound is checked here; a negative key code passes.
    for (int k : l.trackKeyCode) c.require(k <= 255, "trackKeyCode");
    c.require(allOf(l.stopCellMinus, cellOrNone), "stopCellMinus");
    c.require(allOf(l.stopCellPlus, cellOrNone), "stopCellPlus");
    c.require(allOf(l.trackEndMinus, cellOrNone), "trackEndMinus");
    c.require(allOf(l.trackEndPlus, cellOrNone), "trackEndPlus");
    c.require(allOf(l.entryHeadCell, cellOrNone), "entryHeadCell");
    c.require(allOf(l.homeSignalCell, cellOrNone), "homeSignalCell");
    c.require(allOf(l.exitCell, cellOrNone), "exitCell");
    c.require(allOf(g.candidateTracks, +[](int v) { return within(v, -1, locationCount - 1); }), "candidateTracks");

    // With an out-of-range cellCount, `cells` is 0, so any interlock or route cell fails.
    const int cells = within(g.zahyo.cellCount, 0, cellMax) ? g.zahyo.cellCount : 0;
    const InterlockPairs& ip = g.interlocks;
    for (int k = 0; k < ip.interlockCount && k < interlockMax; ++k) {
        c.require(within(ip.interlockFrom[k], 0, cells - 1), "interlockFrom");
        c.require(within(ip.interlockTo[k], 0, cells - 1), "interlockTo");
    }
    const RouteTable& rt = g.routes;
    for (int r = 0; r < rt.routeCount && r < routeMax; ++r) {
        c.require(within(rt.routeFrom[r], 0, locationCount - 1), "routeFrom");
        c.require(within(rt.routeTo[r], 0, locationCount - 1), "routeTo");
        int j = 0;
        // A route's cells end at the first -1; with 3 cells, j stops at 3.
        while (j < routeCellMax && rt.routeCells[r][j] != -1) {
            c.require(within(rt.routeCells[r][j], 0, cells - 1), "routeCells");
            ++j;
        }
        // j reaching routeCellMax means the route has no -1 terminator.
        c.require(j < routeCellMax, "routeCells end");
    }
}

void checkRunState(const GlobalData& g, Checker& c) {
    for (const ZaisenEntry& e : g.zaisen) {
        c.require(within(e.count, 0, 4), "Zaisen count");
        for (const ZaisenPair& p : e.pairs) c.require(trainOrNone(p.train), "Zaisen train");
    }
    for (int k = 0; k < g.standingCount && k < standingMax; ++k)
        c.require(trainOrNone(g.standingList[k]), "standingList");
    c.require(allOf(g.waitingTrain, trainOrNone), "waitingTrain");
    const int s = g.selection;
    // A selection is either a location (-1..29) or -100 minus a train slot: train 5 is -105.
    c.require(within(s, -1, locationCount - 1) || within(s, -100 - lastTrainSlot, -100), "selection");
    for (const MessageEntry& m : g.messageList) c.require(trainOrNone(m.train), "messageList");
    for (const ApproachQueue& q : g.approachQueues)
        c.require(trainOrNone(q.front) && trainOrNone(q.back), "approachQueues");
    for (const PlatformPanel& p : g.platformPanels)
        c.require(trainOrNone(p.front) && trainOrNone(p.back), "platformPanels");
    for (const DepartureBoard& b : g.departureBoards)
        c.require(trainOrNone(b.current) && trainOrNone(b.next) && trainOrNone(b.third), "departureBoards");
    // Data older than the kind table gets the default kinds after loading.
    if (g.dataVersion >= 1320) {
        const TrainKind* kinds = g.trainKinds();
        for (int k = 0; k < trainKindCount; ++k) c.require(within(kinds[k].numberColour, 0, 2), "trainKinds colour");
    }
}

}  // namespace

int checkGlobalData(const GlobalData& g, const char** failed) {
    Checker c;
    checkCounts(g, c);
    checkLayout(g, c);
    checkRunState(g, c);
    // `failed` may be null when only the result code is wanted.
    if (failed) *failed = c.failed;
    return c.failed ? -2 : 0;
}
