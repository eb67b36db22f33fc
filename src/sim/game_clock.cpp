// The game loop's clock, end test, night release, statistics clear, worker
// start and poll.
#include "sim/game_clock.h"

#include "data/log.h"
#include "tables/names.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"
#include "display/platform_panel.h"
#include "platform/sys/text.h"
#include "tables/global_data.h"
#include "sim/track_rules.h"
#include "sim/train_table.h"
#include "sim/zaisen.h"

// Added to the 30 base passes of a game minute by ticksPerMinute; at 0 a minute is 30 passes.
int extraTicksPerMinute = 0;

namespace {

DataWorkerHooks workerHooks;

// The late goal tests' line. Its tag (ex1, ex2) stands in full-width
// brackets, where the streak's line in step_movement.cpp has ASCII ones:
// both are kept byte for byte as the game has always logged them, so the
// two writers stay apart.
void logRecovery(const char* tag) {
    char line[128];
    formatText(line, sizeof line, "%02d:%02d ＊＊＊＊＊ 遅延回復達成（%s） ＊＊＊＊＊", gD.recoveryTime / 60,
               gD.recoveryTime % 60, tag);
    logAlways(line);
}

}  // namespace

int ticksPerMinute() { return 30 + extraTicksPerMinute; }

ClockAdvance advanceClock(ClockLoopState& s) {
    ClockAdvance a;
    // subTick counts passes within the minute; the clock moves one minute only when subTick
    // reaches ticksPerMinute, for example 30 with no extra ticks.
    ++gD.subTick;
    if (gD.subTick < ticksPerMinute()) return a;
    gD.subTick = 0;
    ++gD.gameClock;
    a.newMinute = true;
    const int e = earliestStartTime();
    // With no pending start, the idle count, skip target and notice are all cleared.
    if (e <= 0) {
        s.idleMinutes = s.skipTarget = s.statusTimer = 0;
        s.statusText[0] = '\0';
        return a;
    }
    ++s.idleMinutes;
    // The target is the earliest start, lowered to 28:00 while the clock is before it, so the jump
    // cannot pass the night release.
    if (s.skipTarget == 0 || e < s.skipTarget) {
        s.skipTarget = e;
        if (gD.gameClock < nightReleaseMinute && s.skipTarget > nightReleaseMinute) s.skipTarget = nightReleaseMinute;
    }
    // No skip while the target lies within 30 minutes of when idling began; for example, idle
    // since 600, a target of 625 waits.
    if (s.skipTarget <= gD.gameClock - s.idleMinutes + 30) return a;
    // After more than 5 idle minutes the clock jumps to 5 minutes before the target. At 610 with
    // target 700, skip is 85 and the clock becomes 695; a later worker minute moves by the same
    // 85.
    if (s.idleMinutes > 5) {
        const int skip = s.skipTarget - gD.gameClock - 5;
        if (s.dataWorkerMinute > gD.gameClock) s.dataWorkerMinute = static_cast<i16>(s.dataWorkerMinute + skip);
        gD.gameClock = static_cast<i16>(s.skipTarget - 5);
        s.idleMinutes = s.skipTarget = 0;
        char line[128];
        formatText(line, sizeof line, "■■■■■ ゲーム内の時刻を %d 分 進めました。", skip);
        logAlways(line);
        formatText(s.statusText, sizeof s.statusText, "　※ ゲーム内の時刻を %d 分 進めました", skip);
        a.skippedMinutes = skip;
    } else {
        copyText(s.statusText, sizeof s.statusText, "　※ しばらく列車が動かないため時刻を少し進めます");
    }
    // The title shows the notice, for 150 timer passes, only while no end countdown runs.
    if (s.endCountdown == 0) {
        a.refreshTitle = true;
        s.statusTimer = 150;
    }
    return a;
}

bool endConditionHolds() {
    if (recoveryRun() && gD.recoveryTime != 0 && gD.recoveryTime < gD.gameClock - 5) return true;
    if (gD.gameClock > lastMinuteOfDay) return true;
    return countLiveTrains() <= 0;
}

bool updateEndCountdown(ClockLoopState& s) {
    if (endConditionHolds())
        ++s.endCountdown;
    else
        s.endCountdown = 0;
    return s.endCountdown >= endCountdownPasses;
}

int countdownNotice(int endCountdown) {
    // Notices come every 10th countdown pass after the 5th and before the end; 30 gives
    // (120-30)/30+1 = 4, and 100 gives 1.
    if (endCountdown <= 5 || endCountdown % 10 != 0 || endCountdown >= endCountdownPasses) return 0;
    return (endCountdownPasses - endCountdown) / 30 + 1;
}

void lateRecoveryGoalTests() {
    if (!recoveryRun()) return;
    // After 24:00, with no goal yet, a running streak and at most one pending train reach the goal
    // at the current minute.
    if (gD.gameClock > 1440 && gD.recoveryTime == 0 && gD.onTimeStreak > 0 && countPendingTrains() <= 1) {
        gD.recoveryTime = gD.gameClock;
        logRecovery("ex1");
    }
    if (editionYear == 2019 && (gD.gameClock == 1496 || gD.gameClock == 1497) && gD.recoveryTime == 0 &&
        gD.onTimeStreak > 0) {
        gD.recoveryTime = gD.gameClock;
        logRecovery("ex2");
    }
}

int releaseNightTrains() {
    if (gD.gameClock != nightReleaseMinute || gD.subTick != 1) return 0;
    int released = 0;
    const int n = gD.trainCount < 0 ? 0 : (gD.trainCount > trainCountMax ? trainCountMax : gD.trainCount);
    for (int i = 0; i < n; ++i) {
        TrainRecord& r = TrainDB[i];
        if (r.state != stateNightStabled) continue;
        r.state = stateAtPlatform;
        // A released train with a further stop waits for shunting; one without keeps the platform
        // state and gets the shunt permit.
        if (nextStop(r) != noLocation)
            r.state = stateAwaitingShunt;
        else
            r.shuntPermit() = shuntAllowed;
        r.extraClass = 10;
        setPlatformPanel(static_cast<i16>(i), r.location);
        ++released;
    }
    return released;
}

bool clearDailyStatistics() {
    if (gD.gameClock != statsClearMinute || gD.subTick != 0) return false;
    for (auto& row : gD.delayStats)
        for (i32& v : row) v = 0;
    for (auto& a : gD.trackStats)
        for (auto& b : a)
            for (auto& c : b)
                for (i32& v : c) v = 0;
    return true;
}

void resetStreakWhenOverdue() {
    if (gD.onTimeStreak > 0 && countOverdueTrains() < 0) gD.onTimeStreak = 0;
}

void setDataWorkerHooks(const DataWorkerHooks& hooks) { workerHooks = hooks; }

void pollDataWorker(ClockLoopState& s) {
    if (s.workerNumber == 0 || !workerHooks.finish) return;
    workerHooks.finish();
    char line[128];
    formatText(line, sizeof line, "非同期処理(%d)が終了しました。", s.workerNumber);
    logTimed(line);
    s.workerNumber = 0;
}

void startDataWorkerIfDue(ClockLoopState& s) {
    // Starts only on that exact minute and tick; if the start fails it is logged and workerNumber
    // stays 0, so no poll finishes it.
    if (gD.gameClock != s.dataWorkerMinute || gD.subTick != dataWorkerStartTick || s.workerNumber != 0) return;
    if (!workerHooks.start) return;
    if (workerHooks.start() != 0) {
        logAlways("■■■ 非同期処理を開始できませんでした ■■■");
        return;
    }
    s.workerNumber = dataWorkerNumber;
}
