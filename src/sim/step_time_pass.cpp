// The time pass of the step: extra-train thinning, the departure notice, the
// tick gate and the time-driven states; the appearance of scheduled trains.
#include <cstring>

#include "data/log.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"
#include "display/approach_queue.h"
#include "display/departure_board.h"
#include "display/platform_panel.h"
#include "display/train_sounds.h"
#include "platform/sys/text.h"
#include "sim/delete_train.h"
#include "sim/game_clock.h"
#include "tables/global_data.h"
#include "sim/route_setting.h"
#include "sim/step.h"
#include "sim/step_passes.h"
#include "sim/step_shared.h"
#include "sim/track_rules.h"
#include "sim/train_creation.h"
#include "sim/zaisen.h"

namespace step {

namespace {

// Extra-train classes cancelled at each extra-train level (each also + 10000).
bool cancelledClass(int level, i32 extraClass) {
    // Rows are extra-train levels 0..3, and each row ends at its first 0. A class above 10000 is
    // folded down first: 10007 becomes 7, which level 0 cancels. Class 0 and any level outside
    // 0..3 never cancel.
    static const int cancelled[4][6] = {
        {6, 7, 8, 0}, {5, 6, 7, 0}, {2, 5, 6, 8, 0}, {1, 2, 5, 8, 11, 0}};
    if (level < 0 || level > 3 || extraClass == 0) return false;
    const i32 c = extraClass > 10000 ? extraClass - 10000 : extraClass;
    for (int i = 0; cancelled[level][i] != 0; ++i)
        if (c == cancelled[level][i]) return true;
    return false;
}

// True when the train's turnbackTrack() names a track that isTurnbackSiding accepts.
bool hasTurnbackReservation(const TrainRecord& r) {
    const i16 s = r.turnbackTrack();
    return isTurnbackSiding(s);
}

// Whether the subTick mod 6 gate lets train r act in this tick.
bool gateAdmits(const TrainRecord& r) {
    // h cycles 0..5 with subTick. Odd phases admit only trains holding a turnback siding that are
    // not at the home signal or platform. Phase 2 admits non-waiting trains with direction ≤ 0,
    // and phase 4 those with direction > 0. Phase 0 admits any train not standing for a route.
    // Example: subTick 8 gives h 2, so a train with direction 1 sits out this tick.
    const int h = gD.subTick % 6;
    const bool standingForRoute = r.state == stateAtHomeSignal || r.state == stateAtPlatform;
    const bool slowStates = r.state == stateAwaitingPartner || r.state == stateAwaitingShunt ||
                            r.state == stateAwaitingShuntFixed;
    if (h % 2 == 1) return hasTurnbackReservation(r) && !standingForRoute;
    if (h == 2) return !(slowStates || r.direction > 0);
    if (h == 4) return !(slowStates || r.direction <= 0);
    return !standingForRoute;
}

void departureNotice(TrainRecord& r) {
    // Only a train at its platform with progress 0 and due in the next minute qualifies. Setting
    // progress to 100 keeps the notice from repeating.
    if (r.state != stateAtPlatform || r.progress != 0 || r.nextTime != gD.gameClock + 1) return;
    r.progress = 100;
    // Departures of kind 9 get the progress mark but no board flash.
    if (r.departureService.kind == 9) return;
    if (isPlatform(r.location)) gD.departureBoards[boardOfPlatform(r.location)].flash = 1;
}

// Shunting permission of a newly appeared train with a short, simple plan.
void grantShuntPermit(TrainRecord& r) {
    // d counts obstacles: a next action that is not plain, any via stop above partnerBase, and
    // each via action other than 0 or 10000. Example: via actions 0 and 3 give d 1, so there is no
    // permit.
    const auto plainAction = [](int a) { return a == 0 || a == 10000 || a == 3 || a == 10003; };
    if (r.viaTrackArea[0] == noLocation) {
        if (plainAction(r.nextAction) && r.carCount <= 10) r.shuntPermit() = shuntAllowed;
        return;
    }
    // The permit also needs at most 10 cars and entry 9 empty, which means fewer than 10 via
    // stops.
    if (r.viaTrackArea[9] != noLocation || r.carCount > 10) return;
    int d = plainAction(r.nextAction) ? 0 : 1;
    for (int i = 0; i < 10 && r.viaTrackArea[i] != noLocation; ++i) {
        if (r.viaTrackArea[i] > partnerBase) d = 1;
        if (r.viaActionArea[i] != 0 && r.viaActionArea[i] != 10000) ++d;
    }
    if (d == 0) r.shuntPermit() = shuntAllowed;
}

// Manual runs: the itinerary moves to entries 10.. so the player decides.
void holdItineraryForPlayer(TrainRecord& r) {
    // Copies stop at the first empty entry. The originals are cleared, so entry 0 reads noLocation
    // afterwards.
    for (int i = 0; i < 10 && r.viaTrackArea[i] != noLocation; ++i) {
        r.viaTrackArea[i + 10] = r.viaTrackArea[i];
        r.viaTime[i + 10] = r.viaTime[i];
        r.viaActionArea[i + 10] = r.viaActionArea[i];
        r.viaTrackArea[i] = noLocation;
        r.viaTime[i] = 0;
        r.viaActionArea[i] = 0;
    }
}

void appear(i16 t) {
    TrainRecord& r = TrainDB[t];
    // A failing createPath leaves the state as it was.
    if (createPath(t) < 0) return;
    r.state = stateEntryReady;
    // An appearing class-9 train deletes every scheduled record of class 10000 or above within
    // usedSlots.
    if (r.extraClass == 9) {
        const int n = usedSlots();
        for (int i = 0; i < n; ++i)
            if (TrainDB[i].extraClass >= 10000 && TrainDB[i].state == stateScheduled) deleteTrain(static_cast<i16>(i));
    }
    grantShuntPermit(r);
    // The player hold applies only to trains that were just granted the shunt permit.
    if (r.shuntPermit() == shuntAllowed && manualRun()) holdItineraryForPlayer(r);
    playSoundPanned(soundSlotEnter, t);
    debugLine(t, "createPath終了");
}

void firstMove(i16 t) {
    TrainRecord& r = TrainDB[t];
    // The train does not move before subTick 10. When the scheduled arrival is exactly three
    // minutes after the clock, it waits until subTick reaches 4 * extraTicksPerMinute + 10.
    if (gD.subTick < 10) return;
    if (r.schedArrival - 3 == gD.gameClock && gD.subTick < 4 * extraTicksPerMinute + 10) return;
    gD.trainHandled[t] = 1;
    // A train without a home-signal cell goes to shunt waiting rather than entering.
    if (r.homeCell == noCell) {
        r.state = stateAwaitingShunt;
        r.waitTicks = 0;
        debugLine(t, "初動時刻到達（入換）");
    } else {
        r.state = stateEntering;
        debugLine(t, "初動時刻到達");
    }
}

void partnerSearch(i16 t) {
    TrainRecord& r = TrainDB[t];
    // The handled mark is set before the search, whether or not a partner turns up.
    gD.trainHandled[t] = 1;
    const i16 p = findPartnerTrain(t);
    if (p < 0) return;
    if (!validTrain(p)) {
        logBadIndex("partner", p);
        return;
    }
    // The partner's location becomes the planned track, destination and fixed track at once, fixed
    // with kind 1.
    r.plannedTrack = r.destination = r.fixedTrack = TrainDB[p].location;
    r.fixedKind = 1;
    r.state = stateAwaitingShuntFixed;
    r.waitTicks = 0;
    debugLine(t, "相手列車発見");
    setPlatformPanel(t, r.location);
}

void stateAction(i16 t) {
    TrainRecord& r = TrainDB[t];
    switch (r.state) {
    case stateScheduled:
        if (gD.subTick < 10) return;
        gD.trainHandled[t] = 1;
        appear(t);
        return;
    case stateEntryReady:
        firstMove(t);
        return;
    case stateAwaitingChoice:
    case stateStabled:
        gD.trainHandled[t] = 1;
        return;
    case stateAtHomeSignal:
    case stateAtPlatform:
        gD.trainHandled[t] = 1;
        appendStanding(t);
        // Only locations 21..locationCount-1 are stamped, and only while their stamp is still 0.
        // Example: clock 100 and subTick 7 give 3007.
        if (r.location >= 21 && r.location < locationCount && arrivalTickStamp[r.location] == 0)
            arrivalTickStamp[r.location] = gD.gameClock * 30 + gD.subTick;
        return;
    case stateAwaitingPartner:
        partnerSearch(t);
        return;
    case stateAwaitingShunt:
    case stateAwaitingShuntFixed:
        gD.trainHandled[t] = 1;
        appendStanding(t);
        return;
    default:
        return;
    }
}

}  // namespace

void timePass() {
    // Each step of the loop marks standing trains planned as processOnArrival for reprocessing. It
    // then thins cancelled extra trains due within two minutes and gives the departure notice.
    // Free trains, trains not yet due and trains already handled go no further; the tick gate
    // decides the rest.
    const int n = usedSlots();
    for (int i = 0; i < n; ++i) {
        const i16 t = static_cast<i16>(i);
        TrainRecord& r = TrainDB[t];
        const bool standing = r.state == stateAtHomeSignal || r.state == stateAwaitingPartner ||
                              r.state == stateAtPlatform || r.state == stateAwaitingShunt ||
                              r.state == stateAwaitingShuntFixed;
        if (standing && r.plannedTrack == processOnArrival) {
            reprocessMark[t] = 1;
            debugLine(t, "再処理列車検出");
        }
        // The cancel level is the rinjiOpt setting, and only trains due by gameClock + 2 are
        // thinned.
        if (r.state != stateFree && r.nextTime <= gD.gameClock + 2 && cancelledClass(gC.rinjiOpt, r.extraClass)) {
            debugLine(t, "臨時列車間引き");
            deleteTrain(t);
        }
        departureNotice(r);
        if (r.state == stateFree || r.nextTime > gD.gameClock || gD.trainHandled[t] == 1) continue;
        if (!gateAdmits(r)) continue;
        stateAction(t);
    }
}

}  // namespace step

namespace {

// The first route of the table that starts at `from`, or -1.
int routeFrom(int from) {
    // routeCount is clamped to 0..routeMax before the scan.
    const int count = gD.routes.routeCount < 0 ? 0 : (gD.routes.routeCount > routeMax ? routeMax : gD.routes.routeCount);
    for (int i = 0; i < count; ++i)
        if (gD.routes.routeFrom[i] == from) return i;
    return -1;
}

// Platforms of the plan become 255 (automatic 2) or 256 (manual): chosen later.
void leavePlatformsOpen(TrainRecord& r, i16 code) {
    // Only a destination within platformCount is opened; any other leaves the record untouched.
    // The via and split lists each end at their first negative entry.
    if (r.destination > platformCount) return;
    r.destination = r.plannedTrack = code;
    for (int i = 0; i < TrainRecord::viaTrackCount && r.viaTrackArea[i] >= 0; ++i)
        if (r.viaTrackArea[i] <= platformCount) r.viaTrackArea[i] = code;
    for (int i = 0; i < 8 && r.splitTrack[i] >= 0; ++i)
        if (r.splitTrack[i] <= platformCount) r.splitTrack[i] = code;
}

// Copies route `route` into the train's path up to two cells past the home
// signal. Returns the index of the head cell in the path, or -1.
int copyEntryRoute(TrainRecord& r, int route) {
    // The whole path is cleared first. Copying stops at noCell, or once the cell two entries back
    // is the home cell. Example: with the home cell at index 5, index 7 is the last entry copied.
    // head stays -1 when headCell is not among the copied cells.
    for (int j = 0; j < step::pathSlots; ++j) {
        r.path[j] = noCell;
        r.pathAttr[j] = 0;
    }
    int head = -1;
    for (int j = 0; j < routeCellMax; ++j) {
        const i16 cell = gD.routes.routeCells[route][j];
        if (cell == noCell) break;
        r.path[j] = cell;
        r.pathAttr[j] = gD.routes.routeAttr[route][j];
        if (cell == r.headCell) head = j;
        if (j >= 2 && gD.routes.routeCells[route][j - 2] == r.homeCell) break;
    }
    return head;
}

}  // namespace

void leaveRestoredPlatformsOpen() {
    // Runs only in automatic-2 runs. For each live, non-scheduled train, the remaining stops and
    // all split tracks that name a platform become anyFreePlatform.
    if (!automatic2Run()) return;
    const int n = gD.trainCount < 0 ? 0 : (gD.trainCount > trainCountMax ? trainCountMax : gD.trainCount);
    for (int t = 0; t < n; ++t) {
        TrainRecord& r = TrainDB[t];
        if (r.state == stateFree || r.state == stateScheduled) continue;
        // The stops still ahead; those passed stay as they were.
        const int from = r.trViaP < 0 ? 0 : r.trViaP;
        for (int i = from; i < TrainRecord::viaTrackCount && r.viaTrackArea[i] >= 0; ++i)
            if (r.viaTrackArea[i] <= platformCount) r.viaTrackArea[i] = anyFreePlatform;
        for (int i = 0; i < 8 && r.splitTrack[i] >= 0; ++i)
            if (r.splitTrack[i] <= platformCount) r.splitTrack[i] = anyFreePlatform;
        // A train waiting for its shunting route has no route or reservation
        // yet: its platform is chosen when the route is set.
        const bool fixed = r.fixedKind != 0 && r.fixedTrack == r.destination;
        if (r.state == stateAwaitingShunt && r.destination >= 0 && r.destination <= platformCount && !fixed)
            r.destination = r.plannedTrack = anyFreePlatform;
    }
}

int createPath(i16 t) {
    using namespace step;
    // Returns -2 when the train index, the entry, the single-line quota, the zaisen query or the
    // route check fails. Entry 21 needs singleLineCount of at least 1 and the clock at or past
    // singleLineNextMinute.
    if (!validTrain(t)) return -2;
    TrainRecord& r = TrainDB[t];
    if (r.entryLocation == 21 && (gD.singleLineCount < 1 || gD.gameClock < gD.singleLineNextMinute)) return -2;
    if (!validLocation(r.entryLocation)) {
        logBadIndex("entryLocation", r.entryLocation);
        return -2;
    }
    // This swap of a closed platform for anyFreePlatform stays in place even when a later check
    // returns -2.
    if (automatic1Run() && isPlatform(r.plannedTrack) && r.plannedTrack < 12 && gC.platformClosed[r.plannedTrack])
        r.plannedTrack = r.destination = anyFreePlatform;
    if (zaisenQuery(r.entryLocation) < 0) return -2;
    // The route and the head's place on it are checked before anything changes.
    const int route = routeFrom(r.entryLocation);
    const i16 entryHead = gD.loc.entryHeadCell[r.entryLocation];
    bool headOnRoute = false;
    // The entry head cell must lie on the route; a route without it counts as missing.
    for (int j = 0; route >= 0 && j < routeCellMax && gD.routes.routeCells[route][j] != noCell; ++j)
        headOnRoute = headOnRoute || gD.routes.routeCells[route][j] == entryHead;
    if (route < 0 || !headOnRoute) {
        char line[128];
        formatText(line, sizeof line, "■■■ 入口 %d からの進路がない【ＤＢ異常】■■■", r.entryLocation);
        logAlways(line);
        return -2;
    }

    r.location = r.entryLocation;
    r.destination = r.plannedTrack;
    r.trainNo = r.arrivalService.number;
    if (prefixIs(r.arrivalService, prefixDeadhead)) r.trainNo = static_cast<u16>(r.trainNo + 10000);
    r.direction = gD.loc.entryDirection[r.location];
    r.headCell = entryHead;
    r.homeCell = gD.loc.homeSignalCell[r.location];
    r.stopCell = r.homeCell;
    r.pS = r.pE = r.progress = 0;
    r.waitTicks = 0;
    r.partnerTrain = r.fixedKind = 0;
    r.fixedTrack = noLocation;
    // Example: clock 100 and schedArrival 102 give 2. An early train carries 0.
    const int delay = gD.gameClock + 4 - r.schedArrival;
    r.carriedDelay = static_cast<i16>(delay < 0 ? 0 : delay);
    if (automatic2Run()) leavePlatformsOpen(r, anyFreePlatform);
    if (manualRun()) leavePlatformsOpen(r, notYetGiven);

    r.pathPos = static_cast<i16>(copyEntryRoute(r, route));
    int cars = 0;
    // Only slots holding 1..199 among the first 15 count as cars.
    for (int i = 0; i < 15; ++i)
        if (r.cars[i] >= 1 && r.cars[i] <= 199) ++cars;
    r.carCount = static_cast<i16>(cars);
    debugLinef(t, "有効編成長：%d 両　前部補正：%d 両", r.carCount, r.frontCorrection);
    debugLinef(t, "(%d)場内：%d 　現位置(ポインタ)：%d(%d) ", route, r.homeCell, r.headCell, r.pathPos);
    // The tail sits 2 * carCount + 2 * frontCorrection - 2 entries behind the head. Example: head
    // at 7 with 3 cars and no correction gives index 3; an index below 0 yields noCell.
    r.tailCell = pathAt(r, r.pathPos - 2 * r.carCount - 2 * r.frontCorrection + 2);
    r.nextTime = static_cast<i16>(gD.gameClock + 1);

    // The entry is registered with code 1 and the destination with code 9. The approach queue
    // takes only locations 20 and up.
    zaisenRegister(r.location, t, 1);
    const int rr = zaisenRegister(r.destination, t, 9);
    if (r.location >= 20 && r.location < locationCount) addApproach(t, r.location);
    setPlatformPanel(t, r.destination);
    setDepartureBoard(t, r.destination);
    debugLinef(t, "目的地：%d 　予約結果：%d ", r.destination, rr);
    // One single-line slot is used only once every check has passed.
    if (r.entryLocation == 21) --gD.singleLineCount;
    return 0;
}
