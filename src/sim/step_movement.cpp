// The movement pass of the step: one cell per moving train, progress over the
// route, early release, exits, home signals and arrivals with their counters.
#include "data/log.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"
#include "display/approach_queue.h"
#include "display/departure_board.h"
#include "display/platform_panel.h"
#include "display/ticker.h"
#include "display/train_sounds.h"
#include "platform/sys/text.h"
#include "sim/delete_train.h"
#include "tables/global_data.h"
#include "sim/route_setting.h"
#include "sim/step.h"
#include "sim/step_passes.h"
#include "sim/step_shared.h"
#include "sim/track_rules.h"
#include "sim/train_table.h"
#include "sim/zaisen.h"

namespace step {

namespace {

// Trains held at the last cell of their path, so that the hold is logged once.
bool heldAtPathEnd[trainTableSlots];

// Moves the train one cell along its path; never past the path's last cell.
void stepCell(i16 t) {
    // waitTicks is a countdown that keeps the train on its cell. A train with a pending count does
    // not move this tick.
    TrainRecord& r = TrainDB[t];
    if (r.waitTicks > 0) {
        --r.waitTicks;
        return;
    }
    // Holds the train when the next path entry is missing or out of range. The hold is logged
    // once, until the train moves again.
    if (r.pathPos < 0 || r.pathPos >= pathSlots - 1 || r.path[r.pathPos + 1] == noCell) {
        if (!heldAtPathEnd[t]) {
            char line[128];
            formatText(line, sizeof line, "■■■ 列車 %d(%d) 経路終端で停止　pathPos=%d ■■■", t,
                       static_cast<int>(r.trainNo), r.pathPos);
            logAlways(line);
        }
        heldAtPathEnd[t] = true;
        return;
    }
    heldAtPathEnd[t] = false;
    ++r.pathPos;
    r.headCell = r.path[r.pathPos];
    // The tail lies 2 × (cars + correction) − 2 entries behind the head. With 3 cars, no
    // correction and pathPos 20, the tail is entry 16.
    r.tailCell = pathAt(r, r.pathPos - 2 * (r.carCount + r.frontCorrection) + 2);
}

// Progress becomes 1 once the cell behind the head is pS, and 2 when the head stands on pE. At 2
// the train leaves its origin's zaisen record and departure board. If both tests hold in one call,
// the result is 2.
void trackProgress(i16 t) {
    TrainRecord& r = TrainDB[t];
    if (r.state != stateRunning && r.state != stateShunting) return;
    if (pathAt(r, r.pathPos - 1) == r.pS) r.progress = 1;
    if (pathAt(r, r.pathPos) == r.pE) {
        r.progress = 2;
        zaisenRemove(r.location, t);
        removeDepartureBoard(t, r.location);
    }
}

// The end of route reading: 2 stop cell, 3 path end, 4 another train two cells
// ahead once the origin is cleared, else 0.
int endCode(i16 t) {
    const TrainRecord& r = TrainDB[t];
    int code = 0;
    // Each later test overwrites the earlier ones, so code 4 wins over 3, and 3 wins over 2.
    if (pathAt(r, r.pathPos) == r.stopCell) code = 2;
    if (pathAt(r, r.pathPos + 1) == noCell) code = 3;
    const i16 ahead = cellTrainAt(pathAt(r, r.pathPos + 2));
    if (ahead != t && ahead != noTrain && r.progress == 2) code = 4;
    return code;
}

// The same tests as endCode, but the first match is returned, so 2 wins over 3 and 4. With the
// head on the stop cell and a foreign train two cells ahead at progress 2, endCode gives 4 and
// this gives 2.
int endCodeSecond(i16 t) {
    const TrainRecord& r = TrainDB[t];
    if (pathAt(r, r.pathPos) == r.stopCell) return 2;
    if (pathAt(r, r.pathPos + 1) == noCell) return 3;
    const i16 ahead = cellTrainAt(pathAt(r, r.pathPos + 2));
    if (ahead != t && ahead != noTrain && r.progress == 2) return 4;
    return 0;
}

// Only for destinations 22..29. It fires on the tick when the stop cell is exactly 20 path entries
// ahead, and it clears the train from every location's zaisen, approach, panel and board records.
void advanceRelease(i16 t) {
    const TrainRecord& r = TrainDB[t];
    if (r.destination < 22 || r.destination > 29) return;
    if (pathAt(r, r.pathPos + 20) != r.stopCell) return;
    debugLine(t, "先行解放点到達");
    zaisenRemove(everyLocation, t);
    removeApproach(t, everyLocation);
    removePlatformPanel(t, everyLocation);
    removeDepartureBoard(t, everyLocation);
}

// The train's head stands on its home signal: it waits for its route.
void stopAtHomeSignal(i16 t) {
    TrainRecord& r = TrainDB[t];
    debugLine(t, "場内到着処理");
    r.state = stateAtHomeSignal;
    r.waitTicks = 0;
    const i16 s = r.turnbackTrack();
    // A train from a line end whose turnback track is a turnback siding leaves that siding's
    // zaisen and panel entries here.
    if (r.location > 20 && isTurnbackSiding(s)) {
        const int rr = zaisenRemove(s, t);
        removePlatformPanel(t, s);
        debugLinef(t, "● 特別処理 ● 在線削除 %d　自分：%d  rc：%d", s, t, rr);
    }
    // The direction is reversed for a train heading from a line end to a track above the platforms
    // but below 20.
    if (r.location > 20 && r.destination > platformCount && r.destination < 20) r.direction = static_cast<i16>(-r.direction);
    if (r.destination == notYetGiven) {
        r.state = stateAwaitingChoice;
        playSoundPanned(soundSlotWaiting, t);
    } else {
        appendStanding(t);
    }
}

// The train met early the partner it is to be coupled with: skip to that stop.
void partnerMetEarly(i16 t, i16 p) {
    // Scans the itinerary from trViaP to the first partner entry, whose train number is the value
    // minus partnerBase. Only that entry is examined. If the met train carries its number, the
    // itinerary jumps past it and takes its action.
    TrainRecord& r = TrainDB[t];
    if (nextStop(r) == noLocation || r.trViaP < 0) return;
    for (int i = r.trViaP; i < TrainRecord::viaTrackCount; ++i) {
        if (r.viaTrackArea[i] <= partnerBase) continue;
        const int d = r.viaTrackArea[i] - partnerBase;
        if (validTrain(p) && TrainDB[p].trainNo == d) {
            char line[256];
            formatText(line, sizeof line, "＊＊＊＊＊ %d 連結予定列車(%d(%d))に前倒しで衝突。trViaP=%d->%d", t, d, p,
                       r.trViaP, i + 1);
            if (debugOn()) logTimedDebug(line);
            r.nextAction = r.viaActionArea[i];
            r.trViaP = static_cast<i16>(i + 1);
        }
        return;
    }
}

void arrive(i16 t, bool metFlag, i16 met) {
    TrainRecord& r = TrainDB[t];
    debugLine(t, "到着処理");
    r.waitTicks = 0;
    // metFlag is kept only while the met train's waitTicks is 0 or equals this train's slot.
    if (metFlag && validTrain(met) && TrainDB[met].waitTicks != 0 && TrainDB[met].waitTicks != t) metFlag = false;
    if (r.fixedKind == 1 && r.destination == r.fixedTrack) {
        char line[256];
        formatText(line, sizeof line, "＊＊＊＊＊ %d 固定目的番線(%d)に到着。固定先フラグをクリア。", t, r.fixedTrack);
        if (debugOn()) logTimedDebug(line);
        r.fixedTrack = noLocation;
        r.fixedKind = 0;
    }
    zaisenRemove(r.location, t);
    removeApproach(t, r.location);
    r.progress = 0;
    // Arrival time, chime and punctuality are recorded only on the first arrival, while
    // actualArrival is still 0. Kind 9 arrivals are not announced.
    if (r.actualArrival == 0) {
        r.actualArrival = gD.gameClock;
        if (isPlatform(r.destination) && r.arrivalService.kind != 9) {
            playArrivalChime(t);
            countArrival(t);
        }
    }
    if (r.location > 20) {
        addTrainMessage(t, messageKindArrival);
    } else {
        char line[256];
        const int clock = gD.gameClock;
        formatText(line, sizeof line, "%02d:%02d(%d) △ %d番からの 入換列車(%d)が %d番に到着《入換》", clock / 60 % 24,
                   clock % 60, gD.subTick, r.location, static_cast<int>(r.trainNo), r.destination);
        appendLogLine(line);
    }
    // The location becomes the destination before nextAction, which reads the new location.
    r.location = r.destination;
    compactCars(t);
    r.frontCorrection = 0;
    nextAction(t, false, metFlag, met);
}

// Returns false when the rest of the table waits for the next step.
bool moveTrain(i16 t) {
    // Flow per train: move a cell, track progress, then check in turn for an exit, a home signal
    // and an arrival. A re-process mark forces a standing train through, even if it was already
    // handled. Returning false after deleteTrain or at a home signal stops movementPass, so the
    // later slots move on the next step.
    TrainRecord& r = TrainDB[t];
    const bool reprocess = reprocessMark[t] != 0;
    if (reprocess) {
        debugLine(t, "再処理列車検出（再処理入口）");
        gD.trainHandled[t] = 0;
    }
    if (gD.trainHandled[t] == 1) return true;
    if (isMovingState(r.state)) stepCell(t);
    trackProgress(t);
    if (!isMovingState(r.state) && !reprocess) return true;
    gD.trainHandled[t] = 1;
    advanceRelease(t);
    int code = reprocess ? 0 : endCode(t);
    // A train bound beyond track 20 with a real destination is deleted at any end code.
    if (code != 0 && r.destination > 20 && r.destination != anyFreePlatform && r.destination != notYetGiven) {
        debugLine(t, "出口点到達");
        deleteTrain(t);
        return false;
    }
    const bool plannedOk = r.plannedTrack <= 20 || r.plannedTrack == anyFreePlatform || r.plannedTrack == notYetGiven;
    if (!reprocess && r.homeCell != noCell && plannedOk && pathAt(r, r.pathPos) == r.homeCell) {
        stopAtHomeSignal(t);
        return false;
    }
    // A re-process uses code 1, which re-runs nextAction at the current location instead of
    // arriving.
    code = reprocess ? 1 : endCodeSecond(t);
    const bool metFlag = code == 4;
    i16 met = noTrain;
    if (metFlag) {
        // The met train is read from the cell two cells ahead of the head in the direction of
        // travel.
        met = cellTrainAt(r.headCell + 2 * r.direction);
        partnerMetEarly(t, met);
    }
    // The train goes on only with code 1, or with a non-zero code and a destination of 20 or
    // below.
    if (!((code != 0 && r.destination <= 20) || code == 1)) return true;
    if (code == 1) {
        debugLine(t, "到着処理（再処理）");
        r.destination = r.location;
        r.plannedTrack = r.location;
        nextAction(t, true, metFlag, met);
        return true;
    }
    arrive(t, metFlag, met);
    return true;
}

// Category column of a kind, or -1 when it is not counted.
int categoryOf(int kind) {
    // Kinds outside the table are logged and not counted, and so are categories outside 0..3.
    if (kind < 0 || kind >= trainKindCount) {
        logBadIndex("kind", kind);
        return -1;
    }
    const int c = gD.trainKinds()[kind].category;
    return c >= 0 && c <= 3 ? c : -1;
}

// Row 0 counts and row 5 sums events within gC.amaiFlg. Late events go to rows 1/2 (count/sum) up
// to 5 minutes and to rows 3/4 beyond that. Column 4 holds the totals. A delay of 7, when amaiFlg
// is below 7, adds 1 to row 3 and 7 to row 4.
void countDelay(int c, int d) {
    if (d > gC.amaiFlg) {
        const int row = d > 5 ? 3 : 1;
        gD.delayStats[row][c] += 1;
        gD.delayStats[row][4] += 1;
        gD.delayStats[row + 1][c] += d;
        gD.delayStats[row + 1][4] += d;
    } else {
        gD.delayStats[0][c] += 1;
        gD.delayStats[0][4] += 1;
        gD.delayStats[5][c] += d;
        gD.delayStats[5][4] += d;
    }
}

// Only locations 0..11 are counted. x is 1 when the number mod 10000 exceeds 6000: 16012 gives
// 6012, so x is 1.
void countTrack(int location, int direction, int c, unsigned number) {
    if (location < 0 || location >= 12) {
        logBadIndex("trackStats", location);
        return;
    }
    const int x = number % 10000 > 6000 ? 1 : 0;
    gD.trackStats[location][direction][c][x] += 1;
    gD.trackStats[location][direction][4][x] += 1;
}

// The streak's line. Its tag (a1, a2, d1, d2) stands in ASCII brackets,
// where the late goal tests' line in game_clock.cpp has full-width ones:
// both are kept byte for byte as the game has always logged them, so the
// two writers stay apart.
void logRecovery(const char* tag) {
    char line[128];
    formatText(line, sizeof line, "%02d:%02d ＊＊＊＊＊ 遅延回復達成(%s) ＊＊＊＊＊", gD.recoveryTime / 60,
               gD.recoveryTime % 60, tag);
    logAlways(line);
}

}  // namespace

// A delay above 1 breaks the streak. Recovery is recorded once, while recoveryTime is 0, after 16
// on-time events in a row, or after clock 1440 with no trains pending; a departure allows one
// pending train.
void countStreak(int d, int eventMinute, bool departure) {
    if (d > 1) {
        gD.onTimeStreak = 0;
        return;
    }
    ++gD.onTimeStreak;
    if (gD.recoveryTime == 0 && gD.onTimeStreak >= 16) {
        gD.recoveryTime = eventMinute;
        logRecovery(departure ? "d1" : "a1");
    }
    const int pending = countPendingTrains();
    const bool nonePending = departure ? pending <= 1 : pending < 1;
    if (gD.gameClock > 1440 && gD.recoveryTime == 0 && gD.onTimeStreak > 0 && nonePending) {
        gD.recoveryTime = eventMinute;
        logRecovery(departure ? "d2" : "a2");
    }
}

// Slots are moved in table order until a train ends the pass early.
void movementPass() {
    const int n = usedSlots();
    for (int i = 0; i < n; ++i)
        if (!moveTrain(static_cast<i16>(i))) return;
}

}  // namespace step

void countArrival(i16 t) {
    using namespace step;
    TrainRecord& r = TrainDB[t];
    int d = r.actualArrival - r.schedArrival;
    // An early arrival counts as on time and is booked at its scheduled minute.
    if (d < 0) {
        d = 0;
        r.actualArrival = r.schedArrival;
    }
    // In recovery run, the streak sees the plain delay, and the statistics see the delay less the
    // carried delay.
    if (recoveryRun()) {
        countStreak(d, r.actualArrival, false);
        d = r.actualArrival - r.schedArrival - r.carriedDelay;
    }
    const int c = categoryOf(r.arrivalService.kind);
    if (c < 0) return;
    countDelay(c, d);
    countTrack(r.destination, 0, c, r.arrivalService.number);
}

void countDeparture(i16 t) {
    using namespace step;
    TrainRecord& r = TrainDB[t];
    int d = r.actualDeparture - r.schedDeparture;
    if (d < 0) d = 0;
    if (recoveryRun()) {
        countStreak(d, gD.gameClock, true);
        // Only a train that arrived before minute 240 takes its carried delay from chienTime less
        // its scheduled departure.
        if (r.actualArrival < 240) r.carriedDelay = static_cast<i16>(gC.chienTime - r.schedDeparture);
        d = r.actualDeparture - r.schedDeparture - r.carriedDelay;
    }
    const int c = categoryOf(r.departureService.kind);
    if (c < 0) return;
    countDelay(c, d);
    countTrack(r.location, 1, c, r.departureService.number);
}
