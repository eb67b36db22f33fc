// The game loop's day: clock advance with the idle-time skip, the end test
// and its countdown, the 28:00 release, the statistics clear, the worker's
// start and poll, and the model pass that runs them.
#include "step_fixture.h"

#include <cstring>

#include "play/model_pass.h"

namespace {

// Fixture for the clock loop: each test places trains with standingAt and drives minutes through
// advanceClock using a single ClockLoopState.
class StepClock : public StepTest {
protected:
    // Adds a train at location 1 bound for line end 22, with its head on cell p1 + 19. It sets
    // nextTime, the minute that the idle skip and the end test read as the train's next event.
    int standingAt(i16 state, i16 nextTime) {
        stationkit::TrainSpec spec;
        spec.state = state;
        spec.location = 1;
        spec.destination = 22;
        spec.exitLine = 22;
        const int t = stationkit::addTrain(spec);
        stationkit::placeTrainOnRoute(t, station.from1, station.p1 + 19);
        TrainDB[t].nextTime = nextTime;
        return t;
    }
    // Advances the clock to the next minute; returns what the last tick did.
    ClockAdvance nextMinute() {
        // Loops over ticks until one starts a minute, so a skip made in that tick shows in the
        // returned value.
        ClockAdvance a;
        do a = advanceClock(loop);
        while (!a.newMinute);
        return a;
    }
    // Shared by every clock call; it keeps the notice text and timer, the idle minute count, the
    // end countdown, and the worker's minute and number.
    ClockLoopState loop;
};

// With no extra ticks, tick 29 is the last of the minute (30 per minute), so one advance reaches
// 601:00. With 3 extra ticks the same advance only moves to tick 30.
TEST_F(StepClock, TicksPerMinuteByEdition) {
    extraTicksPerMinute = 0;
    setClock(600, 29);
    advanceClock(loop);
    EXPECT_EQ(gD.gameClock, 601);
    EXPECT_EQ(gD.subTick, 0);
    extraTicksPerMinute = 3;
    setClock(600, 29);
    advanceClock(loop);
    EXPECT_EQ(gD.gameClock, 600);
    EXPECT_EQ(gD.subTick, 30);
}

// Five ordinary minutes pass with the notice shown, and the sixth jumps to 895, five minutes
// before the event at 900. That minute would have been 806, so 89 minutes are skipped, and the
// worker's minute moves by the same 89, from 830 to 919.
TEST_F(StepClock, IdleSkipLandsFiveMinutesBeforeTheNextEvent) {
    standingAt(stateAtPlatform, 900);
    loop.dataWorkerMinute = 830;
    setClock(800, 0);
    for (int minute = 1; minute <= 5; ++minute) {
        const ClockAdvance a = nextMinute();
        EXPECT_EQ(gD.gameClock, 800 + minute);
        EXPECT_EQ(a.skippedMinutes, 0);
        EXPECT_TRUE(a.refreshTitle);
        EXPECT_STREQ(loop.statusText, "　※ しばらく列車が動かないため時刻を少し進めます");
        EXPECT_EQ(loop.statusTimer, 150);
    }
    const ClockAdvance a = nextMinute();
    EXPECT_EQ(gD.gameClock, 895);
    EXPECT_EQ(a.skippedMinutes, 89);
    EXPECT_EQ(loop.dataWorkerMinute, 830 + 89);
    EXPECT_STREQ(loop.statusText, "　※ ゲーム内の時刻を 89 分 進めました");
    EXPECT_TRUE(logged("ゲーム内の時刻を 89 分 進めました。"));
}

// An event at 2000 lies past 28:00 (minute 1680), so after the five ordinary minutes the skip
// stops at 1675, five minutes before 28:00.
TEST_F(StepClock, IdleSkipNeverPassesTwentyEightHundred) {
    standingAt(stateAtPlatform, 2000);
    setClock(1200, 0);
    for (int minute = 0; minute < 6; ++minute) nextMinute();
    EXPECT_EQ(gD.gameClock, 1675);
}

// A running train resets the idle count, so the second minute is an ordinary 802 and the notice is
// emptied.
TEST_F(StepClock, MovingTrainClearsTheNotice) {
    const int t = standingAt(stateAtPlatform, 900);
    setClock(800, 0);
    nextMinute();
    EXPECT_NE(loop.statusText[0], '\0');
    TrainDB[t].state = stateRunning;
    nextMinute();
    EXPECT_EQ(loop.statusText[0], '\0');
    EXPECT_EQ(loop.idleMinutes, 0);
    EXPECT_EQ(gD.gameClock, 802);
}

// An event twenty minutes ahead gives no skip: eight minutes later the clock shows exactly 808.
TEST_F(StepClock, NoSkipWhileTheNextEventIsNear) {
    standingAt(stateAtPlatform, 820);
    setClock(800, 0);
    for (int minute = 0; minute < 8; ++minute) nextMinute();
    EXPECT_EQ(gD.gameClock, 808);
}

// At 17:40 tick 0 the end test starts to hold one minute later. Ending therefore takes a full
// minute of passes and then endCountdownPasses more.
TEST_F(StepClock, EndOfTheDayAt1741PlusCountdown) {
    standingAt(stateAtPlatform, 7200);  // held by the player: live and pending, no skip
    setClock(1740, 0);
    int passes = 0;
    while (!runModelPass(loop).ended && passes < 1000) ++passes;
    // Counts the pass that returned ended, which the loop itself did not count.
    ++passes;
    EXPECT_EQ(passes, ticksPerMinute() + endCountdownPasses);
    EXPECT_EQ(loop.endCountdown, endCountdownPasses);
}

// The countdown grows only while the end condition holds on every call; a single call with a live
// train drops it back to 0.
TEST_F(StepClock, CountdownRestartsWhenTheConditionStops) {
    const int t = standingAt(stateAtPlatform, 7200);
    setClock(1000, 0);
    TrainDB[t].state = stateNightStabled;  // nothing live
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(updateEndCountdown(loop));
    EXPECT_EQ(loop.endCountdown, 50);
    TrainDB[t].state = stateAtPlatform;
    updateEndCountdown(loop);
    EXPECT_EQ(loop.endCountdown, 0);
}

// With runFlg 2 and a recovery at 900, the condition holds from 906 but not at 905, and never with
// runFlg 0.
TEST_F(StepClock, RecoveryGoalEndsTheDayFiveMinutesLater) {
    standingAt(stateAtPlatform, 7200);
    gC.runFlg = 2;
    gD.recoveryTime = 900;
    setClock(905, 0);
    EXPECT_FALSE(endConditionHolds());
    setClock(906, 0);
    EXPECT_TRUE(endConditionHolds());
    gC.runFlg = 0;
    EXPECT_FALSE(endConditionHolds());
}

TEST_F(StepClock, CountdownNoticeNumbers) {
    const int expected[] = {4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(countdownNotice((i + 1) * 10), expected[i]) << (i + 1) * 10;
    for (int n : {0, 1, 5, 15, 120}) EXPECT_EQ(countdownNotice(n), 0) << n;
}

// Release happens only at 28:00 on tick 1. The train with a further itinerary entry goes to
// stateAwaitingShunt with no permit; the other stands at its platform with permit 51 and enters
// platform 1's panel.
TEST_F(StepClock, NightTrainsReleasedAt2800TickOne) {
    const int plain = standingAt(stateNightStabled, 14400);
    const int further = standingAt(stateNightStabled, 14400);
    stationkit::setItinerary(further, {2});
    setClock(1680, 0);
    EXPECT_EQ(releaseNightTrains(), 0);
    setClock(1680, 1);
    EXPECT_EQ(releaseNightTrains(), 2);
    EXPECT_EQ(TrainDB[plain].state, stateAtPlatform);
    EXPECT_EQ(TrainDB[plain].shuntPermit(), 51);
    EXPECT_EQ(TrainDB[further].state, stateAwaitingShunt);
    EXPECT_EQ(TrainDB[further].shuntPermit(), -1);
    EXPECT_EQ(TrainDB[plain].extraClass, 10);
    EXPECT_EQ(TrainDB[further].extraClass, 10);
    EXPECT_EQ(gD.platformPanels[1].front == plain || gD.platformPanels[1].back == plain, true);
}

// The clear runs only at 04:15 (minute 255) on tick 0, and it returns whether it ran.
TEST_F(StepClock, StatisticsClearedAt0415TickZero) {
    gD.delayStats[3][2] = 7;
    gD.trackStats[4][1][2][1] = 9;
    setClock(255, 1);
    EXPECT_FALSE(clearDailyStatistics());
    EXPECT_EQ(gD.delayStats[3][2], 7);
    setClock(255, 0);
    EXPECT_TRUE(clearDailyStatistics());
    EXPECT_EQ(gD.delayStats[3][2], 0);
    EXPECT_EQ(gD.trackStats[4][1][2][1], 0);
}

// The hooks are lambdas without captures, so they count through these file-scope variables.
int workerStarts = 0;
int workerFinishes = 0;

// The poll finishes a started worker at once (the finish waits for it), so
// the merge lands on the first full pass after the start on any machine.
TEST_F(StepClock, WorkerStartsOnceAtItsMinuteAndTheFirstPollFinishesIt) {
    // Reset here because these counters keep their values from earlier tests in the same process.
    workerStarts = workerFinishes = 0;
    DataWorkerHooks hooks;
    hooks.start = [] { return ++workerStarts, 0; };
    hooks.finish = [] { ++workerFinishes; };
    setDataWorkerHooks(hooks);
    loop.dataWorkerMinute = 230;
    // Tick 18 of the due minute does not start the worker; tick 19 does, and a second call in that
    // tick does not start it again.
    setClock(230, 18);
    startDataWorkerIfDue(loop);
    pollDataWorker(loop);
    EXPECT_EQ(workerStarts, 0);
    EXPECT_EQ(workerFinishes, 0);  // none started: nothing to finish
    setClock(230, 19);
    startDataWorkerIfDue(loop);
    startDataWorkerIfDue(loop);
    EXPECT_EQ(workerStarts, 1);
    EXPECT_EQ(loop.workerNumber, dataWorkerNumber);
    pollDataWorker(loop);
    EXPECT_EQ(workerFinishes, 1);
    EXPECT_EQ(loop.workerNumber, 0);
    EXPECT_TRUE(logged("非同期処理(13)が終了しました。"));
    pollDataWorker(loop);
    EXPECT_EQ(workerFinishes, 1);
    // Restores the default hooks so that later tests never call these lambdas.
    setDataWorkerHooks(DataWorkerHooks{});
}

}  // namespace

namespace {

// The late test sets recoveryTime to the clock only past minute 1440, and in these calls only with
// runFlg 4; runFlg 0, or minute 1440, leaves it at 0.
TEST_F(StepClock, LateGoalTestAfterMidnightInRecoveryRuns) {
    standingAt(stateAtPlatform, 7200);  // the one pending train
    gD.onTimeStreak = 3;
    setClock(1441, 0);
    gC.runFlg = 0;
    lateRecoveryGoalTests();
    EXPECT_EQ(gD.recoveryTime, 0);
    gC.runFlg = 4;
    lateRecoveryGoalTests();
    EXPECT_EQ(gD.recoveryTime, 1441);
    EXPECT_TRUE(logged("遅延回復達成（ex1）"));
    gD.recoveryTime = 0;
    setClock(1440, 0);
    lateRecoveryGoalTests();
    EXPECT_EQ(gD.recoveryTime, 0);
}

// With nothing live, the countdown rises from the first pass. The ten passes that start at counts
// 0..9 leave recoveryTime unset. The eleventh starts at 10, where countdownNotice gives 4, so the
// late test runs.
TEST_F(StepClock, HeadlessPassRunsTheLateGoalTestOnlyAtCountdownNotices) {
    gC.runFlg = 2;
    gD.onTimeStreak = 1;
    setClock(1450, 0);  // nothing live: the end condition holds from the first pass
    for (int pass = 0; pass < 10; ++pass) runModelPass(loop).ended;
    EXPECT_EQ(gD.recoveryTime, 0);
    runModelPass(loop).ended;  // endCountdown 10 at its start
    EXPECT_NE(gD.recoveryTime, 0);
}

}  // namespace
