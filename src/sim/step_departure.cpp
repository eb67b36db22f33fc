// The route passes of the step: departures of trains at home signals and
// platforms (kind 3 first, then kind 2, then all), then shunting moves, with
// at most one route set per step; refusals are counted and reset.
#include "data/log.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"
#include "display/departure_board.h"
#include "display/ticker.h"
#include "display/train_sounds.h"
#include "platform/sys/clock.h"
#include "tables/table_locks.h"
#include "platform/sys/text.h"
#include "sim/cells.h"
#include "tables/global_data.h"
#include "sim/route_setting.h"
#include "sim/step.h"
#include "sim/step_passes.h"
#include "sim/step_shared.h"
#include "sim/track_rules.h"
#include "sim/zaisen.h"

namespace step {

namespace {

const char* const resetBanner = "setPath ＊＊＊＊＊＊＊＊＊＊ 出発先と稼動時刻を未定にリセット";
const char* const resetBannerShunt = "setPath ＊＊＊＊＊＊＊＊＊＊ 出発先と稼動時刻を未定にリセット（入）";
const char* const stars = " ＊＊＊＊＊＊＊＊＊＊";

// Routes set by the current routePasses call. departed and shunted raise it, and every loop stops
// once it is non-zero, so a step sets at most one route.
int routesSet = 0;

// True only while a fixing kind is set and the fixed track is still the destination. The reset
// rules in refused and codeLine leave such a target alone.
bool destinationFixed(const TrainRecord& r) { return r.fixedKind != 0 && r.fixedTrack == r.destination; }

void resetLine(i16 t, bool shunting, const char* mark) {
    if (!debugOn()) return;
    char line[256];
    formatText(line, sizeof line, "%s%s%s", shunting ? resetBannerShunt : resetBanner, stars, mark);
    debugLine(t, line);
}

// Records the train as the one waiting at its location, or logs the bad index when the location is
// out of range.
void writeWaiting(i16 t, int location) {
    if (validLocation(location))
        gD.waitingTrain[location] = t;
    else
        logBadIndex("location", location);
}

// Gives the train's target back to route setting (255) or to the player (256).
void resetTarget(i16 t, i16 code, bool toPlayer) {
    TrainRecord& r = TrainDB[t];
    r.destination = r.plannedTrack = code;
    if (toPlayer) r.state = stateAwaitingChoice;
    writeWaiting(t, r.location);
    // Pushes the planned time back by a minute and restarts the refusal count, so the same rule
    // cannot fire again until the threshold is passed anew.
    ++r.nextTime;
    r.waitTicks = 0;
}

// A shunting train bound beyond the platforms keeps its target on a reset.
void delayOnly(TrainRecord& r) {
    ++r.nextTime;
    r.waitTicks = 0;
}

// Called after every failed setPath. waitTicks counts the train's refusals, and an unfixed target
// is given up after enough of them. In manual run that happens after 25, and the target goes to
// the player. With closed platforms, automatic run 1 gives any free platform after 25, and
// automatic run 2 does so after 40, only at locations 12 and 13. A target beyond the platforms is
// kept for shunting trains, which are only delayed. Each reset zeroes waitTicks, so a later rule
// in the same call cannot fire on the same count.
void refused(i16 t, bool shunting) {
    TrainRecord& r = TrainDB[t];
    ++r.waitTicks;
    const bool toPlatform = r.destination <= platformCount;
    const bool fixed = destinationFixed(r);
    const bool closedDays = closedPlatformCount > 0;
    if (manualRun() && r.waitTicks > 25 && !fixed) {
        if (toPlatform) {
            resetTarget(t, notYetGiven, true);
            resetLine(t, shunting, "");
        } else if (shunting) {
            delayOnly(r);
            resetLine(t, shunting, "");
        }
    }
    if (closedDays && automatic1Run() && r.waitTicks > 25 && !destinationFixed(r)) {
        if (r.destination <= platformCount) {
            resetTarget(t, anyFreePlatform, false);
            resetLine(t, shunting, " 特1");
        } else if (shunting) {
            delayOnly(r);
            resetLine(t, shunting, " 特1");
        }
    }
    // In recovery run, shunting trains skip the automatic-run-2 rule; departures still get it.
    const bool special2Mode = shunting ? automatic2Run() && !recoveryRun() : automatic2Run();
    if (closedDays && special2Mode && (r.location == 12 || r.location == 13) && r.waitTicks > 40 &&
        !destinationFixed(r)) {
        if (r.destination <= platformCount) {
            resetTarget(t, anyFreePlatform, false);
            resetLine(t, shunting, " 特2");
        } else if (shunting) {
            delayOnly(r);
            resetLine(t, shunting, " 特2");
        }
    }
    // A manual-run train at 12 or 13 bound for a closed platform below 12 is handed to the player
    // after only 5 refusals.
    if (closedDays && manualRun() && (r.location == 12 || r.location == 13) && isPlatform(r.destination) &&
        r.destination < 12 && gC.platformClosed[r.destination] && r.waitTicks > 5) {
        resetTarget(t, notYetGiven, true);
        resetLine(t, shunting, " 特3");
    }
    // Shunting trains wrap their count after 600 refusals and never have their turnback track
    // swapped.
    if (shunting) {
        if (r.waitTicks > 600) r.waitTicks = 0;
        return;
    }
    // After more than 40 refusals, a train turning back on from is moved to to, and so is its
    // linked train, and the count restarts. The 17→18 call runs first and zeroes waitTicks, so the
    // 18→17 call in the same call cannot swap the train straight back.
    const auto swapTurnback = [&](i16 from, i16 to, const char* text) {
        if (r.turnbackTrack() != from || r.waitTicks <= 40) return;
        r.turnbackTrack() = to;
        const i16 linked = r.linkedTrain();
        if (validTrain(linked)) TrainDB[linked].turnbackTrack() = to;
        r.waitTicks = 0;
        debugLine(t, text);
    };
    swapTurnback(17, 18, "setPath ＊＊＊＊＊＊＊＊＊＊ 椋折１→椋折２　振替 ＊＊＊＊＊＊＊＊＊＊");
    swapTurnback(18, 17, "setPath ＊＊＊＊＊＊＊＊＊＊ 椋折２→椋折１　振替 ＊＊＊＊＊＊＊＊＊＊");
}

// Runs after every setPath, success included; pathSet has no text. The target changes below happen
// even when debug output is off. If a route is unreachable, the train waits for the player's
// choice. If there is no clear route in automatic run 2, an unfixed departure toward track 10 or
// lower gets any free platform. A stabled train on the target matters only to shunting, which
// returns the target to the player in manual run and otherwise to any free platform.
void codeLine(i16 t, int rc, bool shunting) {
    TrainRecord& r = TrainDB[t];
    const char* text = nullptr;
    switch (rc) {
    case pathUndecided: text = "setPath 状態異常"; break;
    case pathUnreachable:
        text = "setPath 進路構成不能";
        r.state = stateAwaitingChoice;
        break;
    case pathTooLong: text = "setPath 編成長異常"; break;
    case pathNoClearRoute:
        text = "setPath 空きパスなし";
        if (!shunting && r.destination <= 10 && !destinationFixed(r) && automatic2Run())
            r.destination = r.plannedTrack = anyFreePlatform;
        break;
    case pathTrainAhead: text = "setPath 前に他列車あり"; break;
    case pathNoFreeTrack: text = "setPath 空き番線なし"; break;
    case pathStabledTrainThere:
        if (!shunting) break;
        text = "setPath 番線使用不能(再考)";
        if (manualRun()) {
            r.destination = r.plannedTrack = notYetGiven;
            r.state = stateAwaitingChoice;
        } else {
            r.destination = r.plannedTrack = anyFreePlatform;
        }
        break;
    default: break;
    }
    if (!text || !debugOn()) return;
    char line[128];
    formatText(line, sizeof line, "%s%s", text, shunting ? "（入換）" : "");
    debugLine(t, line);
}

void routeSetLine(i16 t, bool shunting) {
    const TrainRecord& r = TrainDB[t];
    const char* base = shunting ? "進路確定（入換）" : "進路確定（通常）";
    // For a train at a line end (location above 20) with an arrival stamp, logs the wait in
    // sub-ticks. Stamped at clock 100, subTick 5 (3005) and routed at clock 101, subTick 2 (3032),
    // the wait is 27. The stamp is cleared only when it is logged this way.
    if (r.location > 20 && r.location < locationCount && arrivalTickStamp[r.location] != 0) {
        const int w = gD.gameClock * 30 + gD.subTick - arrivalTickStamp[r.location];
        if (w > 0) {
            debugLinef(t, "%s ● 待ち：%d", base, w);
            arrivalTickStamp[r.location] = 0;
            return;
        }
    }
    debugLine(t, base);
}

// The unscheduled form, used by departed, shows the departure service number. The scheduled form
// shows the train number and the planned time, and adds a mark when the clock is already past
// nextTime.
void shuntDepartureLine(const TrainRecord& r, bool scheduled) {
    char line[256];
    const int clock = gD.gameClock;
    if (!scheduled) {
        formatText(line, sizeof line, "%02d:%02d(%d) ▽ %d番から 入換列車(%d)が %d番に発車《入換》2", clock / 60 % 24,
                   clock % 60, gD.subTick, r.location, static_cast<int>(r.departureService.number), r.destination);
    } else {
        formatText(line, sizeof line, "%02d:%02d(%d) ▽ %d番から 入換列車(%d)が %d番に発車(予定：%02d:%02d)《入換》%s",
                   clock / 60 % 24, clock % 60, gD.subTick, r.location, static_cast<int>(r.trainNo), r.destination,
                   r.nextTime / 60 % 24, r.nextTime % 60, clock > r.nextTime ? " ●" : "");
    }
    appendLogLine(line);
}

// The zahyo mutex is held only while the cells are painted and is released before applyInterlocks
// runs.
void paintRoutedTrain(i16 t) {
    {
        NamedMutexLock lock(mutexZahyo);
        paintTrainCells(t);
    }
    applyInterlocks();
}

// A departure is announced only from a platform whose departure kind is not 9; only such
// departures play the departure sound and count punctuality. Other departures from below location
// 20 get the siding sound and a log line. waitTicks 6 holds a train leaving a siding or platform
// for six ticks, because stepCell uses up waitTicks before moving.
void departed(i16 t) {
    TrainRecord& r = TrainDB[t];
    ++routesSet;
    paintRoutedTrain(t);
    r.actualDeparture = gD.gameClock;
    const bool announced = isPlatform(r.location) && r.departureService.kind != 9;
    if (announced) {
        playDepartureSound(t);
        countDeparture(t);
    } else if (r.location < 20) {
        playSidingDepartureSound(t);
        shuntDepartureLine(r, false);
    }
    if (r.destination > 20) addTrainMessage(t, messageKindDeparture);
    r.state = stateRunning;
    r.progress = 0;
    r.waitTicks = r.location < 20 ? 6 : 0;
    // The board flashes 2 when its current train is the one leaving. Otherwise it flashes -1 when
    // its current train is held, and 0 in every other case.
    if (announced) {
        DepartureBoard& b = gD.departureBoards[boardOfPlatform(r.location)];
        if (b.current == t) {
            b.flash = 2;
        } else {
            b.flash = 0;
            if (validTrain(b.current) && TrainDB[b.current].nextTime == nextTimeHeld) b.flash = -1;
        }
    }
    zaisenRegister(r.location, t, zaisenLeaving);
    routeSetLine(t, false);
}

void shunted(i16 t) {
    TrainRecord& r = TrainDB[t];
    ++routesSet;
    paintRoutedTrain(t);
    playSidingDepartureSound(t);
    shuntDepartureLine(r, true);
    r.state = stateShunting;
    r.progress = 0;
    r.waitTicks = 0;
    routeSetLine(t, true);
}

bool wantsDeparture(const TrainRecord& r) { return r.state == stateAtHomeSignal || r.state == stateAtPlatform; }
bool wantsShunt(const TrainRecord& r) { return r.state == stateAwaitingShunt || r.state == stateAwaitingShuntFixed; }

i16 standingAt(int k) {
    const i16 t = gD.standingList[k];
    if (!validTrain(t)) {
        logBadIndex("standingList", t);
        return noTrain;
    }
    return t;
}

}  // namespace

void routePasses() {
    routesSet = 0;
    // The standing count is clamped to 0..standingMax before it indexes the list.
    const int count = gD.standingCount < 0 ? 0 : (gD.standingCount > standingMax ? standingMax : gD.standingCount);
    // Pass 0 takes only kind 3 departures, pass 1 only kind 2, and pass 2 every kind. A kind 3 or
    // kind 2 train refused in its own pass is therefore tried again in pass 2 in the same step,
    // and its refusal is counted again.
    for (int pass = 0; pass < 3 && routesSet == 0; ++pass) {
        for (int k = 0; k < count; ++k) {
            if (routesSet > 0) break;
            const i16 t = standingAt(k);
            if (t < 0 || !wantsDeparture(TrainDB[t])) continue;
            const int kind = TrainDB[t].departureService.kind;
            if ((pass == 0 && kind != 3) || (pass == 1 && kind != 2)) continue;
            const int rc = setPath(t);
            if (rc == pathSet)
                departed(t);
            else
                refused(t, false);
            codeLine(t, rc, false);
        }
    }
    WaitMilliseconds(1);
    // Shunting moves are scanned from the end of the list and only get a turn when no departure
    // got a route this step.
    for (int k = count - 1; k >= 0; --k) {
        if (routesSet > 0) break;
        const i16 t = standingAt(k);
        if (t < 0 || !wantsShunt(TrainDB[t])) continue;
        const int rc = setPath(t);
        if (rc == pathSet)
            shunted(t);
        else
            refused(t, true);
        codeLine(t, rc, true);
    }
}

}  // namespace step
