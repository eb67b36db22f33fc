/*
 * Range checks for train records read from a file, and for the game-data lists that name trains.
 * checkTrainRecord runs each field test of one record through a Checker that keeps only the first
 * failing name. checkNamedTrains runs the same kind of test over the occupancy table, standing
 * list, approach queues, platform panels and departure boards. It tests each named train against
 * the `used` map that the caller fills. Both return 0, or -2 with the first failure.
 */
#include "tables/train_record_check.h"

namespace {

// Sizes of TrainRecord::path and TrainRecord::cars, which bound pathPos and carCount.
constexpr int pathSlots = 128;
constexpr int carSlots = 16;

// Both bounds are inclusive.
bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A track code as destinations, planned tracks and itineraries hold it: a
// location, one of the codes processOnArrival..notYetGiven or a partner's
// number + partnerBase.
bool trackCode(int v) {
    // -1 fails here, so each caller that allows "none" stops before it. A partner code such as
    // 10037 passes through the last test, whatever train it names.
    return within(v, 0, locationCount - 1) || within(v, processOnArrival, notYetGiven) || v >= partnerBase;
}

// Later failing tests leave `failed` as it is, so the reported name is that of the earliest
// failing test in call order.
struct Checker {
    const char* failed = nullptr;
    void require(bool ok, const char* field) {
        if (!ok && !failed) failed = field;
    }
};

}  // namespace

// stateMovingUnlisted (9) is not listed, so a stored record in that state fails the check.
bool knownTrainState(int state) {
    switch (state) {
        case stateFree:
        case stateScheduled:
        case stateRunning:
        case stateShunting:
        case stateEntryReady:
        case stateAwaitingChoice:
        case stateStabled:
        case stateAtHomeSignal:
        case stateEntering:
        case stateAwaitingPartner:
        case stateAtPlatform:
        case stateAwaitingShunt:
        case stateAwaitingShuntFixed:
        case stateNightStabled:
            return true;
        default:
            return false;
    }
}

int checkTrainRecord(const TrainRecord& t, const char** failed) {
    Checker c;
    // A free slot passes without any of its other fields being tested.
    if (t.state != stateFree) {
        c.require(knownTrainState(t.state), "state");
        c.require(within(t.location, 0, locationCount - 1), "location");
        c.require(trackCode(t.destination), "destination");
        c.require(trackCode(t.plannedTrack), "plannedTrack");
        // The stop after the last of 22 entries is the end of the itinerary.
        c.require(within(t.trViaP, 0, TrainRecord::viaTrackCount), "trViaP");
        // The scan stops at the first -1, the end of the list, so entries after it are never
        // tested.
        for (int i = 0; i < TrainRecord::viaTrackCount && t.viaTrackArea[i] != -1; ++i)
            c.require(trackCode(t.viaTrackArea[i]), "viaTrack");
        c.require(within(t.pathPos, 0, pathSlots - 1), "pathPos");
        // All 128 cells are tested, not only those before pathPos, since the slots past the last
        // cell hold noCell (-1).
        for (i16 cell : t.path) c.require(within(cell, -1, cellMax - 1), "path");
        c.require(within(t.carCount, 0, carSlots), "carCount");
        // The upper bound is 1022, so a link to slot 1023, the blank template, fails.
        c.require(within(t.linkedTrain(), -1, trainCountMax - 1), "linkedTrain");
    }
    // `failed` may be null when only the result code is wanted.
    if (failed) *failed = c.failed;
    return c.failed ? -2 : 0;
}

int checkNamedTrains(const GlobalData& g, const bool (&used)[trainTableSlots], const char** failed, int* slot) {
    const char* list = nullptr;
    int bad = -1;
    // -1 means "no train" and is skipped. Once one name has failed, later ones are ignored, so
    // `bad` holds the first failure. For example, a queue front of 1024 fails as out of range, and
    // a front of 5 fails if used[5] is false.
    auto require = [&](int t, const char* name) {
        if (list || t == -1) return;
        if (t < 0 || t >= trainTableSlots || !used[t]) {
            list = name;
            bad = t;
        }
    };
    for (const ZaisenEntry& e : g.zaisen)
        for (int i = 0; i < e.count && i < 4; ++i) require(e.pairs[i].train, "Zaisen");
    for (int k = 0; k < g.standingCount && k < standingMax; ++k) require(g.standingList[k], "standingList");
    for (const ApproachQueue& q : g.approachQueues) {
        require(q.front, "approachQueues");
        require(q.back, "approachQueues");
    }
    for (const PlatformPanel& p : g.platformPanels) {
        require(p.front, "platformPanels");
        require(p.back, "platformPanels");
    }
    for (const DepartureBoard& b : g.departureBoards) {
        require(b.current, "departureBoards");
        require(b.next, "departureBoards");
        require(b.third, "departureBoards");
    }
    if (failed) *failed = list;
    if (slot) *slot = bad;
    return list ? -2 : 0;
}
