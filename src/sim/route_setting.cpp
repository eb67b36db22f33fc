/*
 * Sets a route for one standing train. setPath checks the indices, builds a Request and, while
 * holding the Zahyo mutex, runs routeUnderLock. routeUnderLock resolves the destination (choosing
 * a free track when any platform will do), checks occupancy, reach, length and platformless
 * departure, turns the train to the destination's stand direction, finds the first clear route,
 * builds the path aside, checks for a train ahead, then commits the path and registers it. Only
 * after the lock is released, and only on success, are the single-line counters and the linked
 * turnback service updated. Refusals of an automatic choice put the destination back to
 * anyFreePlatform.
 */
#include "sim/route_setting.h"

#include "data/log.h"
#include "display/approach_queue.h"
#include "display/departure_board.h"
#include "display/platform_panel.h"
#include "tables/table_locks.h"
#include "platform/sys/text.h"
#include "sim/cells.h"
#include "tables/run_mode.h"
#include "tables/global_data.h"
#include "sim/track_rules.h"
#include "sim/train_table.h"
#include "sim/zaisen.h"

namespace {


// One request in progress.
struct Request {
    i16 t;
    TrainRecord& train;
    bool automatic;
    i16 entryDestination;
    // The train's location when the request was made.
    int L;
    // The destination, resolved inside routeUnderLock.
    int D = noLocation;
    // The train's effectiveLength, used for every length test and for the stop entry.
    int n;
    int occupancy = 0;       // zaisenQuery(D) as returned
    // Cells between which routeClear tests for other trains, set by setCheckCells.
    int checkStart = noCell;
    int checkEnd = noCell;
    // Index into the route table, -1 until findRoute picks a clear route.
    int route = -1;
    // Train on the first car cell seen at or past checkEnd, over all routes scanned.
    int trainAhead = noTrain;
    // The path built from the chosen route.
    i16 direction = 0;
    i16 homeCell = noCell;
    i16 stopCell = noCell;
    i16 path[routeCellMax] = {};
    i16 attr[routeCellMax] = {};
    // Number of cells of path and attr in use.
    int used = 0;
    // Index in path of the train's head cell.
    int pathPos = 0;
};

void logLine(const Request& q, const char* text) { logTrainLine(q.t, text); }

// Refusals that undo an automatic choice.
int refuseRestoring(Request& q, int code) {
    // Only an automatic request has its destination reset, so the next request chooses again; a
    // destination given to the train stays.
    if (q.automatic) q.train.destination = anyFreePlatform;
    return code;
}

bool lightFreightOrTrial(const ServiceIdentity& s) {
    return prefixIs(s, prefixLight) || prefixIs(s, prefixFreight) || prefixIs(s, prefixTrial);
}

// A train entering from a line end that needs no platform of its length.
bool platformLengthExcused(const TrainRecord& t) {
    // Light, freight and trial services are always excused. A deadhead is excused only when it
    // also departs as a deadhead or has a further stop.
    if (lightFreightOrTrial(t.arrivalService)) return true;
    return prefixIs(t.arrivalService, prefixDeadhead) &&
           (prefixIs(t.departureService, prefixDeadhead) || hasFurtherStop(t));
}

// Stop entries 0..12 follow the length; lengths outside that range use entry 0.
int stopEntry(int n) { return n >= 0 && n <= 12 ? n : 0; }

i16 stopCellFor(int location, int direction, int entry) {
    return direction > 0 ? gD.loc.stopCellPlus[location][entry] : gD.loc.stopCellMinus[location][entry];
}

// Any free platform: the first candidate track of the location that qualifies.
int chooseFreeTrack(Request& q) {
    const TrainRecord& t = q.train;
    const bool manual = manualRun();
    for (int k = 0; k < candidateSlots; ++k) {
        const int c = gD.candidateTracks[q.L][k];
        if (c == noLocation) break;
        if (!validLocation(c)) {
            logBadIndex("candidateTracks", c);
            continue;
        }
        if (zaisenQuery(static_cast<i16>(c)) != 0) continue;
        if (gD.loc.maxLength[c] < q.n) continue;
        if (c < 20 && q.L > 20 && gD.loc.platformLength[c] < q.n && !platformLengthExcused(t)) continue;
        if (!manual && !nextTargetReachable(t, c)) continue;
        if (gD.loc.platformLength[c] < 1) {
            const ServiceIdentity& a = t.arrivalService;
            const bool excused = lightFreightOrTrial(a) || prefixIs(a, prefixAttached) ||
                                 (prefixIs(a, prefixDeadhead) && prefixIs(t.departureService, prefixDeadhead));
            if (!excused) continue;
        }
        char line[128];
        formatText(line, sizeof line, "(x=%d rc=%d) 空き番線発見", c, 0);
        logLine(q, line);
        return c;
    }
    return noLocation;
}

// Refuses a destination whose occupancy does not let the train in.
int checkOccupancy(Request& q) {
    const TrainRecord& t = q.train;
    q.occupancy = zaisenQuery(static_cast<i16>(q.D));
    int r = q.occupancy;
    // On tracks 12 and 13, occupancy above 100 leaves occupancy − 100 cells of room. With 106, a
    // train of length 8 is refused; a train of length 6 is admitted as if the track were free.
    if ((q.D == 12 || q.D == 13) && r > 100) {
        if (r - 100 < q.n) return refuseRestoring(q, pathTooLong);
        r = 0;
    }
    if (r < 0) return refuseRestoring(q, pathTrackBusy);
    // From a line end, only occupancy 0 or 2 is admitted.
    if (q.L > 20 && r != 0 && r != 2) return refuseRestoring(q, pathTrackBusy);
    // An occupied track refuses a shunting train with no further stop unless its nextAction is 2.
    // It also refuses arrival kinds 6 and 9 with nextAction 0, giving the stabled-train code.
    if (r == 1) {
        const bool shunting = t.state == stateAwaitingShunt || t.state == stateAwaitingShuntFixed;
        if (shunting && !hasFurtherStop(t) && t.nextAction != 2) return refuseRestoring(q, pathTrackBusy);
        const i16 kind = t.arrivalService.kind;
        if ((kind == 6 || kind == 9) && t.nextAction == 0) return refuseRestoring(q, pathStabledTrainThere);
    }
    char line[128];
    formatText(line, sizeof line, "＊＊＊＊＊＊＊＊＊＊ 在線ＤＢ確認　%d (rc=%d)", q.D, q.occupancy);
    logLine(q, line);
    return pathSet;
}

// The destination is reachable from the location and long enough for the train.
int checkReachAndLength(Request& q) {
    const TrainRecord& t = q.train;
    if (!inCandidateList(q.L, q.D)) return refuseRestoring(q, pathUnreachable);
    if (q.D < 20 && gD.loc.maxLength[q.D] < q.n) return refuseRestoring(q, pathTooLong);
    // The platform length is tested only for platforms entered from a line end. In a manual run a
    // deadhead may also enter a platform of length 0 or less.
    if (q.D <= platformCount && q.L > 20 && !platformLengthExcused(t)) {
        const i16 length = gD.loc.platformLength[q.D];
        const bool fits = length >= q.n ||
                          (manualRun() && prefixIs(t.arrivalService, prefixDeadhead) && length <= 0);
        if (!fits) return refuseRestoring(q, pathTooLong);
    }
    return pathSet;
}

// Refuses a departure to a line end from a track without platform.
bool refusePlatformlessDeparture(Request& q) {
    TrainRecord& t = q.train;
    // Only a departure toward a line end from a track of platform length below 1 is examined.
    if (gD.loc.platformLength[q.L] >= 1 || q.D <= 20) return false;
    // The entry indexed by the train's state (7, 11, 12 or 13) decides as well.
    if (!validLocation(t.state) || gD.loc.platformLength[t.state] >= 1) return false;
    const ServiceIdentity& d = t.departureService;
    if (lightFreightOrTrial(d) || prefixIs(d, prefixDeadhead) || prefixIs(d, prefixAttached)) return false;
    logLine(q, manualRun() ? "■■■ ホーム長０線発の進路構成不能（Ｍ） ■■■" : "■■■ ホーム長０線発の進路構成不能（Ａ） ■■■");
    // The shunt permit is set to allowed even though this request is refused.
    if (t.shuntPermit() != shuntAllowed) {
        t.shuntPermit() = shuntAllowed;
        logLine(q, "■■■ 当該列車の入換禁止設定を強制解除 ■■■");
    }
    return true;
}

// The cells between which the route is checked for other trains.
void setCheckCells(Request& q) {
    TrainRecord& t = q.train;
    const LocationTable& loc = gD.loc;
    const bool plus = t.direction == 1;
    // From a track, the check starts at the head and pS is the track end on the side of travel.
    // From a line end, both are the home signal cell.
    if (q.L < 20) {
        t.pS = plus ? loc.trackEndPlus[q.L] : loc.trackEndMinus[q.L];
        q.checkStart = t.headCell;
    } else {
        t.pS = loc.homeSignalCell[q.L];
        q.checkStart = t.pS;
    }
    if (q.D < 20) {
        t.pE = plus ? loc.trackEndMinus[q.D] : loc.trackEndPlus[q.D];
        // A destination already holding a train is checked up to its far track end. Otherwise only
        // up to the stop cell for the train's length.
        const bool holdsTrain = q.occupancy == 1 || q.occupancy > 100;
        q.checkEnd = holdsTrain ? t.pE : stopCellFor(q.D, t.direction, stopEntry(q.n));
    } else {
        t.pE = loc.homeSignalCell[q.D];
        q.checkEnd = t.pE;
    }
    char line[128];
    formatText(line, sizeof line, "(%d->%d) pS=%d pE=%d パス検索", q.L, q.D, q.checkStart, q.checkEnd);
    logLine(q, line);
}

bool conflictCode(i16 code) {
    // Car counts 1..cellCarMax, moving heads, routes ahead or behind, interlock locks and 255 all
    // block a route when set by another train.
    return (code >= 1 && code <= cellCarMax) || code == headMovingMinus || code == headMovingPlus ||
           code == routeAhead || code == routeBehind || code == interlockLocked || code == 255;
}

// Scans one route; true when it is clear for the train. Records the first car
// at or beyond the check end over the whole search.
bool routeClear(Request& q, int r) {
    // Cells before checkStart are ignored, and checkStart itself is not tested. Cells after it up
    // to checkEnd must hold no conflict of another train. From checkEnd on, cells are only scanned
    // for trainAhead. An invalid cell fails the route.
    const Zahyo& z = gD.zahyo;
    bool started = false, ended = false, conflict = false;
    for (int j = 0; j < routeCellMax; ++j) {
        const i16 c = gD.routes.routeCells[r][j];
        if (c == noCell) break;
        if (!validCell(c)) {
            logBadIndex("routeCells", c);
            return false;
        }
        if (c == q.checkEnd) ended = true;
        if (ended) {
            if (q.trainAhead < 0 && z.cellState[c] >= 1 && z.cellState[c] <= cellCarMax) q.trainAhead = z.cellTrain[c];
            continue;
        }
        if (c == q.checkStart) {
            started = true;
            continue;
        }
        if (started && conflictCode(z.cellState[c]) && z.cellTrain[c] != q.t) conflict = true;
        if (conflict) return false;
    }
    if (!started) {
        // A route that never passes the check start would be taken untested.
        logLine(q, "■■■ パスチェック開始点がない【ＤＢ異常】■■■");
        return false;
    }
    return true;
}

// The first clear route of the table between L and D.
int findRoute(Request& q) {
    int count = gD.routes.routeCount;
    // Clamps the count so that the table is never read past routeMax.
    if (count > routeMax) {
        logBadIndex("routeCount", count);
        count = routeMax;
    }
    // Table order is priority: the first clear route from L to D is taken.
    for (int r = 0; r < count; ++r) {
        if (gD.routes.routeFrom[r] != q.L || gD.routes.routeTo[r] != q.D) continue;
        if (routeClear(q, r)) {
            q.route = r;
            break;
        }
    }
    if (q.route < 0) return refuseRestoring(q, pathNoClearRoute);
    // On tracks 12 and 13, a running or shunting train past the check end refuses even a clear
    // route.
    if ((q.D == 12 || q.D == 13) && q.trainAhead >= 0) {
        if (!validTrain(q.trainAhead)) logBadIndex("cellTrain", q.trainAhead);
        else if (TrainDB[q.trainAhead].state == stateRunning || TrainDB[q.trainAhead].state == stateShunting)
            return refuseRestoring(q, pathNoClearRoute);
    }
    return pathSet;
}

// Direction, home and stop cells, and the new path from the
// route, built aside and written to the train only when the request succeeds.
// Refused when the route does not hold the train's head.
int buildPath(Request& q) {
    const TrainRecord& t = q.train;
    const LocationTable& loc = gD.loc;
    q.direction = t.direction;
    // A line-end train entering a non-platform track below 20 has its direction reversed.
    if (q.L > 20 && q.D > platformCount && q.D < 20) q.direction = static_cast<i16>(-q.direction);
    q.homeCell = loc.homeSignalCell[q.L];
    if (q.D <= 20) {
        int entry = stopEntry(q.n);
        // On tracks 12 and 13 an empty track uses stop entry 0 whatever the length.
        if (q.D == 12 || q.D == 13) entry = q.occupancy == 0 ? 0 : stopEntry(q.n);
        q.stopCell = stopCellFor(q.D, q.direction, entry);
    } else {
        q.stopCell = loc.exitCell[q.D];
        q.homeCell = loc.homeSignalCell[q.D];
    }

    int headAt = -1, stopAt = -1;
    q.used = 0;
    // From a line end, cells are collected from the route's start. From a track, collection starts
    // at the train's tail cell. The path ends two cells past the stop cell: a stop at route index
    // 5 ends it at 7.
    bool appending = q.L >= 20;
    for (int j = 0; j < routeCellMax; ++j) {
        const i16 c = gD.routes.routeCells[q.route][j];
        if (c == noCell) break;
        if (c == t.tailCell) appending = true;
        if (appending) {
            if (c == t.headCell) headAt = q.used;
            q.attr[q.used] = gD.routes.routeAttr[q.route][j];
            q.path[q.used++] = c;
        }
        if (stopAt < 0 && c == q.stopCell) stopAt = j;
        if (stopAt >= 0 && j == stopAt + 2) break;
    }
    if (headAt < 0) {
        // Writing this path would leave the train's cars off its own path.
        logLine(q, "■■■ 列車位置がパス上にない【ＤＢ異常】■■■");
        // Restores the destination held at request time, whether it was chosen or given.
        q.train.destination = q.entryDestination;
        return pathNoClearRoute;
    }
    q.pathPos = headAt;
    return pathSet;
}

// Refuses the route while another train stands directly ahead of the head.
int checkTrainAhead(Request& q) {
    // Looks two path cells past the head, like trainAhead after arrival. A path ending sooner
    // passes.
    const int index = q.pathPos + 2;
    if (index >= q.used) return pathSet;
    const i16 c = q.path[index];
    if (!validCell(c)) return pathSet;
    const i16 other = gD.zahyo.cellTrain[c];
    if (other == noTrain || other == q.t) return pathSet;
    const int otherNo = validTrain(other) ? TrainDB[other].trainNo : -1;
    char line[160];
    formatText(line, sizeof line, "前に他列車あり　自分：%d(%d)　相手：%d(%d)", q.t, q.train.trainNo, other, otherNo);
    logLine(q, line);
    return refuseRestoring(q, pathTrainAhead);
}

void commitPath(Request& q) {
    TrainRecord& t = q.train;
    t.direction = q.direction;
    t.homeCell = q.homeCell;
    t.stopCell = q.stopCell;
    // Slots past used are cleared so that no cells of the old path remain.
    for (int j = 0; j < routeCellMax; ++j) {
        t.path[j] = j < q.used ? q.path[j] : noCell;
        t.pathAttr[j] = j < q.used ? q.attr[j] : 0;
    }
    t.pathPos = static_cast<i16>(q.pathPos);
}

// Registers the route: occupancy, approach queue, platform panel and board.
void announce(Request& q) {
    TrainRecord& t = q.train;
    const i16 L = static_cast<i16>(q.L), D = static_cast<i16>(q.D);
    // A shunt registers L as passive and D as take-over, and skips the approach queue and
    // departure board.
    if (t.state == stateAwaitingShunt || t.state == stateAwaitingShuntFixed) {
        zaisenRegister(L, q.t, zaisenPassive);
        zaisenRegister(D, q.t, zaisenTakeOver);
        if (D < 20) setPlatformPanel(q.t, D);
        return;
    }
    zaisenRegister(L, q.t, zaisenPresent);
    zaisenRegister(D, q.t, (D == 12 || D == 13) ? zaisenTakeOver : zaisenPresent);
    // The planned track is fixed by the first route set while it is still open.
    if (t.plannedTrack == anyFreePlatform) t.plannedTrack = D;
    if (L > 20) addApproach(q.t, L);
    if (D < 20) setPlatformPanel(q.t, D);
    if (D <= platformCount) setDepartureBoard(q.t, D);
}

// The counters of the single line 21.
void countSingleLine(const Request& q) {
    if (q.D == 21) {
        if (gD.singleLineCount == -1) gD.singleLineCount = 6;
        ++gD.singleLineCount;
        gD.singleLineNextMinute = static_cast<i16>(gD.gameClock + 3);
        gD.singleLineDirection = -1;
        if (gD.gameClock > 1080 && gD.singleLineCount < 100) gD.singleLineCount = 256;
    }
    if (q.L == 21) {
        gD.singleLineNextMinute = static_cast<i16>(gD.gameClock + 3);
        gD.singleLineDirection = 1;
    }
}

// Prepares the service that continues after a turnback siding.
void prepareLinkedService(const Request& q) {
    // Only a train with a linked service is handled. The siding's platformLength serves as dwell.
    // At clock 600, dwell 5 and no scheduled arrival, schedArrival becomes 595 and nextTime 591.
    // Because 591 is below 611, nextTime is set to 591 again, so the linked service is already
    // due.
    const TrainRecord& t = q.train;
    const i16 k = t.linkedTrain();
    if (k == noTrain) return;
    const i16 siding = t.turnbackTrack();
    if (!validTrain(k) || !validLocation(siding)) {
        logBadIndex(validTrain(k) ? "turnbackTrack" : "linkedTrain", validTrain(k) ? siding : k);
        return;
    }
    TrainRecord& next = TrainDB[k];
    const int dwell = gD.loc.platformLength[siding];
    if (next.schedArrival <= 0) next.schedArrival = static_cast<i16>(gD.gameClock - dwell);
    next.nextTime = static_cast<i16>(next.schedArrival - 4);
    if (next.nextTime < gD.gameClock + 11) next.nextTime = static_cast<i16>(gD.gameClock - dwell - 4);
    const int rc = zaisenRegister(siding, k, zaisenPresent);
    setPlatformPanel(k, siding);
    char line[160];
    formatText(line, sizeof line, "● 特別処理 ● 在線登録 %d　折返：%d  rc：%d", siding, k, rc);
    logLine(q, line);
}

// Chooses, checks, builds and registers the route, under the Zahyo lock.
int routeUnderLock(Request& q) {
    TrainRecord& t = q.train;
    lockInterlockTargets(false);

    // A destination equal to the current location falls back to the planned track.
    if (t.destination == q.L) t.destination = t.plannedTrack;
    const i16 D = t.destination;
    if (D > partnerBase || D == notYetGiven || D == couplingPoint || D == processOnArrival) return pathUndecided;
    if (D != anyFreePlatform && !validLocation(D)) {
        logBadIndex("destination", D);
        return pathUndecided;
    }

    // A train with a linked turnback service waits until its turnback track is empty.
    if (t.linkedTrain() != noTrain && zaisenQuery(t.turnbackTrack()) != 0) return pathTrackBusy;

    if (D == anyFreePlatform) {
        const int c = chooseFreeTrack(q);
        if (c < 0) return pathNoFreeTrack;
        t.destination = static_cast<i16>(c);
    }
    q.D = t.destination;

    int rc = checkOccupancy(q);
    if (rc == pathSet) rc = checkReachAndLength(q);
    if (rc != pathSet) return rc;
    if (refusePlatformlessDeparture(q)) return pathUnreachable;

    // The reversal, and the pS and pE written by setCheckCells, take effect before a route is
    // found and are kept when a later step refuses.
    const i16 stand = gD.loc.standDirection[q.D];
    if (stand != 0 && stand != t.direction) {
        reverseTrain(q.t);
        t.direction = stand;
    }
    setCheckCells(q);
    rc = findRoute(q);
    if (rc != pathSet) return rc;
    rc = buildPath(q);
    if (rc == pathSet) rc = checkTrainAhead(q);
    if (rc != pathSet) return rc;
    commitPath(q);
    announce(q);
    return pathSet;
}

}  // namespace

// Returns pathSet or a negative code. The request is automatic when the destination is
// anyFreePlatform, and entryDestination keeps the destination as given. The lock covers only
// routeUnderLock; on any refusal the counters and the linked service are left untouched.
int setPath(i16 train) {
    if (!validTrain(train)) {
        logBadIndex("train", train);
        return pathUndecided;
    }
    TrainRecord& t = TrainDB[train];
    if (!validLocation(t.location)) {
        logBadIndex("location", t.location);
        return pathUndecided;
    }
    Request q{train, t, t.destination == anyFreePlatform, t.destination, t.location, noLocation, t.effectiveLength};
    int rc;
    {
        NamedMutexLock lock(mutexZahyo);
        rc = routeUnderLock(q);
    }
    if (rc != pathSet) return rc;
    countSingleLine(q);
    prepareLinkedService(q);
    return pathSet;
}
