// Splitting: a front or rear part of a train becomes a train of its own.
#include "data/log.h"
#include "display/platform_panel.h"
#include "tables/table_locks.h"
#include "platform/sys/text.h"
#include "sim/delete_train.h"
#include "tables/global_data.h"
#include "sim/train_creation.h"
#include "sim/train_creation_internal.h"
#include "sim/track_rules.h"
#include "sim/train_table.h"
#include "sim/zaisen.h"

using namespace creation;

namespace {

// The split plan arrays splitTrack, splitTime and splitAction hold 8 entries each. Entry 0 gives
// the new train's destination, action and time. Entries 1 to 7 become its itinerary.
constexpr int splitSlots = 8;

// These are the only next actions mayShunt accepts: 0, 3, 10000 and 10003.
bool isSimpleAction(int a) { return a == 0 || a == 3 || a == 10000 || a == 10003; }

// The split identity becomes the new record's departure identity.
void takeSplitIdentity(TrainRecord& n, const TrainRecord& t) {
    const SplitIdentity& s = t.splitService;
    ServiceIdentity& d = n.departureService;
    d.serviceSeq = s.serviceSeq;
    d.number = s.number;
    std::memcpy(d.suffix, s.suffix, sizeof d.suffix);
    std::memcpy(d.prefix, s.prefix, sizeof d.prefix);
    std::memcpy(d.serviceName, s.serviceName, sizeof d.serviceName);
    std::memcpy(d.destName, s.destName, sizeof d.destName);
}

// The new record's itinerary: the split plan after its first entry, then,
// when that plan is full, the train's own entries from 8 on.
void copySplitItinerary(TrainRecord& n, i16 nIndex, TrainRecord& t, i16 tIndex) {
    // out counts the entries written into the new record's via arrays, starting from its first
    // slot.
    int out = 0;
    // track is a reference into t's own plan. So when it holds couplingPoint, t's entry is
    // overwritten with t's location as well. n is then bound to t as its partner with fixedKind 3.
    // A stabled t stores n's index in waitTicks.
    auto take = [&](i16& track, i16 time, i16 action) {
        if (track == couplingPoint) {
            track = t.location;
            n.fixedTrack = t.location;
            n.partnerTrain = tIndex;
            n.fixedKind = 3;
            if (t.state == stateStabled) t.waitTicks = nIndex;
        }
        n.viaTrackArea[out] = track;
        n.viaTime[out] = time;
        n.viaActionArea[out] = action;
        ++out;
    };
    // Entry 0 is skipped because fillSplitRecord has already used it. For example, splitTrack {5,
    // 7, 9, noLocation, ...} gives n the itinerary 7, 9.
    for (int i = 1; i < splitSlots && t.splitTrack[i] != noLocation; ++i) take(t.splitTrack[i], t.splitTime[i], t.splitAction[i]);
    // t's own entries 8 to 19 follow only when split slot 7 is positive and t has a via entry at
    // 8. Copying stops at the first noLocation. fillSplitRecord may already have cleared slot 7
    // when it became the exit line, and then this continuation does not happen.
    if (t.splitTrack[splitSlots - 1] > 0 && t.viaTrackArea[8] > 0)
        for (int i = 8; i <= 19 && t.viaTrackArea[i] != noLocation; ++i) take(t.viaTrackArea[i], t.viaTime[i], t.viaActionArea[i]);
}

// shuntAllowed for a short train with a simple plan.
bool mayShunt(const TrainRecord& n) {
    // More than 10 cars, or a next action outside the simple set, refuses the permit.
    if (n.carCount > 10 || !isSimpleAction(n.nextAction)) return false;
    if (n.viaTrackArea[0] == noLocation) return true;
    // An itinerary that reaches slot 9 refuses. Below that, every entry must carry action 0 or
    // 10000.
    if (n.viaTrackArea[9] != noLocation) return false;
    for (int i = 0; i < 10 && n.viaTrackArea[i] != noLocation; ++i)
        if (n.viaActionArea[i] != 0 && n.viaActionArea[i] != 10000) return false;
    return true;
}

// Builds slot ni from train ti and the count leaving cars. head and tail are the cells that
// createTrain computed for the leaving part. The function reads t's split plan, which createTrain
// clears only after this call, so that order must stay.
void fillSplitRecord(i16 ni, i16 ti, const unsigned char* leaving, int count, i16 head, i16 tail) {
    TrainRecord& n = TrainDB[ni];
    TrainRecord& t = TrainDB[ti];
    n.schedDeparture = 0;
    n.location = t.location;
    // With an empty split plan, the new train heads for t's exit line.
    n.destination = t.splitTrack[0] != noLocation ? t.splitTrack[0] : t.exitLine;
    n.plannedTrack = n.destination;
    n.nextAction = t.splitAction[0];
    n.nextTime = t.splitTime[0];
    // A time already past is replaced by the next minute, or the one after from tick 5 of the
    // minute on.
    if (n.nextTime < gD.gameClock) n.nextTime = nextMinute(5);

    takeSplitIdentity(n, t);
    n.exitLine = t.exitLine;
    n.parentNumber = static_cast<i16>(t.trainNo);
    n.trainNo = n.departureService.number;
    // A part with no number of its own takes the parent's train number, with the "附" prefix on its
    // arrival and departure identities.
    if (n.trainNo == 0) {
        // An unnamed part runs as an attachment of its parent.
        n.trainNo = t.trainNo;
        n.arrivalService.number = t.trainNo;
        copyText(n.arrivalService.prefix, sizeof n.arrivalService.prefix, "附");
        if (n.departureService.number == 0) {
            n.departureService.number = t.trainNo;
            copyText(n.departureService.prefix, sizeof n.departureService.prefix, "附");
        }
    } else {
        // A named part looks for the last used split slot. A track in 21 to 29 there becomes the
        // exit line and is removed from t's plan, so copySplitItinerary later leaves it out. That
        // slot's time becomes the scheduled departure whatever its track.
        int last = splitSlots - 1;
        while (last >= 0 && t.splitTrack[last] == noLocation) --last;
        if (last >= 0) {
            if (t.splitTrack[last] >= 21 && t.splitTrack[last] <= 29) {
                n.exitLine = t.splitTrack[last];
                t.splitTrack[last] = noLocation;
            }
            n.schedDeparture = t.splitTime[last];
        }
    }
    // The extra byte makes the prefix terminated before findKindByPrefix reads it.
    char prefix[sizeof n.departureService.prefix + 1];
    copyField(prefix, sizeof prefix, n.departureService.prefix, sizeof n.departureService.prefix);
    n.departureService.kind = static_cast<i16>(findKindByPrefix(prefix));
    n.headCell = head;
    n.tailCell = tail;
    n.direction = t.direction;
    n.entryLocation = 99;
    // The fixed fields are cleared before copySplitItinerary runs, because a couplingPoint entry
    // in the plan sets them again.
    n.fixedTrack = noLocation;
    n.partnerTrain = 0;
    n.fixedKind = 0;

    copySplitItinerary(n, ni, t, ti);

    n.trViaP = 0;
    n.carCount = static_cast<i16>(count);
    n.effectiveLength = n.carCount;
    n.frontCorrection = 0;
    n.pS = n.pE = n.progress = 0;
    n.arrivalService.kind = 9;
    // The delay is measured from schedDeparture when it is set, else from nextTime, and is never
    // negative. For example, clock 600 and schedDeparture 590 give 10.
    int delay = n.schedDeparture != 0 ? gD.gameClock - n.schedDeparture : gD.gameClock - n.nextTime;
    n.carriedDelay = static_cast<i16>(delay < 0 ? 0 : delay);
    setCars(n, leaving, count);

    // The part waits to shunt, unless its number is below 20000 and its departure kind is not 9,
    // in which case it stands at the platform.
    n.state = stateAwaitingShunt;
    if (n.trainNo < 20000 && n.departureService.kind != 9) n.state = stateAtPlatform;
    n.waitTicks = 0;

    // The part shares t's path. pathPos becomes the last index whose cell equals headCell. With a
    // noCell head, or no match, pathPos is not set here.
    std::memcpy(n.path, t.path, sizeof n.path);
    std::memset(n.pathAttr, 0, sizeof n.pathAttr);
    if (n.headCell != noCell)
        for (int i = 0; i < pathSlots; ++i)
            if (n.path[i] == n.headCell) n.pathPos = static_cast<i16>(i);
    // When mayShunt refuses, the permit is left as it is.
    if (mayShunt(n)) n.shuntPermit() = shuntAllowed;
}

}  // namespace

// Gives the number of cars that leave for a split code. Codes 11 to 16 give code minus 10, and 17
// and 18 give 1 and 2. Codes 19 and 29 give all but one car, and 28 all but two. Any other code
// gives code minus 20. For example, 24 gives 4, and 28 on 8 cars gives 6.
int splitLeavingCount(int code, int carCount) {
    if (code >= 11 && code <= 19) {
        if (code == 17) return 1;
        if (code == 18) return 2;
        if (code == 19) return carCount - 1;
        return code - 10;
    }
    if (code == 28) return carCount - 2;
    if (code == 29) return carCount - 1;
    return code - 20;
}

// Returns 0 when the split is done and -1 otherwise. Codes 11 to 19 take cars from the front, and
// 21 to 29 from the rear.
int createTrain(i16 train, i16 code, i16 stableFlag, i16 reverseFlag) {
    if (!isTrainIndex(train)) return -1;
    const bool front = code >= 11 && code <= 19;
    const bool rear = code >= 21 && code <= 29;
    TrainRecord& t = TrainDB[train];
    if (t.state == stateFree) return -1;

    unsigned char cars[carSlots];
    const int total = realCars(t, cars);
    // The count is clamped to the real cars. Codes outside both ranges give 0 and fail below. For
    // example, code 19 with 6 cars leaves 5 and keeps 1.
    int k = front || rear ? splitLeavingCount(code, t.carCount) : 0;
    k = k < 0 ? 0 : (k > total ? total : k);
    const int leave = k;
    const int stay = total - leave;
    if (leave == 0) {
        logTrain(train, "分割後新列車不存在");
        return -1;
    }
    const unsigned char* leaving = front ? cars : cars + stay;
    const unsigned char* staying = front ? cars + leave : cars;
    // A front part leaves from the head: the staying part's head steps back.
    if (stay > 0 && front && !isPathIndex(t.pathPos - 2 * leave)) {
        logTrain(train, "分割不可（パス範囲外）");
        return -1;
    }

    i16 ni;
    {
        // The lock covers slot allocation, both records' changes and the commit.
        NamedMutexLock lock(mutexTrainDB);
        ni = allocateTrainSlot();
        if (ni < 0) {
            logAlways("● createTrain: 列車表に空きがなく分割できません");
            logTrain(train, "createTrain: 列車表満杯");
            return -1;
        }
        i16 head, tail;
        if (stay > 0) {
            setCars(t, staying, stay);
            t.carCount = static_cast<i16>(stay);
            t.effectiveLength = t.carCount;
            t.frontCorrection = 0;
            // The front part keeps the old head, and its tail is the cell just ahead of the
            // staying part's new head. A rear part keeps the old tail, and its head is the cell
            // two per car behind the staying head.
            if (front) {
                head = t.headCell;
                t.pathPos = static_cast<i16>(t.pathPos - 2 * leave);
                updateEndCells(t);
                tail = isPathIndex(t.pathPos + 2) ? t.path[t.pathPos + 2] : noCell;
            } else {
                tail = t.tailCell;
                updateEndCells(t);
                const int behind = t.pathPos - 2 * t.effectiveLength;
                head = isPathIndex(behind) ? t.path[behind] : noCell;
            }
        } else {
            // When no car stays, the old record is deleted and the new one takes its end cells.
            head = t.headCell;
            tail = t.tailCell;
            deleteTrain(train);
            logTrain(train, "分割後自列車消滅");
        }
        fillSplitRecord(ni, train, leaving, leave, head, tail);
        for (int i = 0; i < splitSlots; ++i) {
            t.splitTrack[i] = noLocation;
            t.splitTime[i] = 0;
            t.splitAction[i] = 0;
        }
        if (stableFlag == 1) TrainDB[ni].state = stateStabled;
        // Only rear parts are turned round by reverseFlag.
        if (reverseFlag && rear) reverseTrain(ni);
        logTrain(ni, "新列車として生成");
        commitTrainSlot(ni);
    }

    TrainRecord& n = TrainDB[ni];
    // createTrainEx locks mutexTrainDB itself, so it is called after the lock's scope has ended.
    if (isTurnbackSiding(n.plannedTrack)) {
        createTrainEx(ni);
        setPlatformPanel(ni, n.location);
    }
    if (validLocation(n.plannedTrack)) {
        const i16 sd = gD.loc.standDirection[n.plannedTrack];
        // reverseTrain negates the direction, and the siding's stand direction is then written
        // over it.
        if (sd != 0 && sd != n.direction) {
            reverseTrain(ni);
            n.direction = sd;
        }
    }
    // zaisenTakeOver turns a reservation at the location into presence for the new train.
    zaisenRegister(n.location, ni, zaisenTakeOver);
    gD.trainHandled[ni] = 1;
    return 0;
}
