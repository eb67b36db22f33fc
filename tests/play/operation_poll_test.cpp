// pollOperation: click pairing, key strokes on release, the idle-pass queue,
// recording into gD.opLog with its limits, undo, and the replay feed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "data/operation_log_file.h"
#include "platform/backend/headless/headless.h"
#include "platform/kit/window.h"
#include "platform/sys/clock.h"
#include "operation_fixture.h"
#include "scoped_state.h"
#include "play/input_pairing.h"
#include "play/operation_codes.h"
#include "play/operation_record.h"
#include "play/operation_replay.h"

namespace {

using PollTest = OperationTest;

TEST_F(PollTest, ClickPairing) {
    struct Step {
        int report;
        int fired;
        int pendingAfter;
    };
    // Press and release in separate reports fire on the second; a different
    // report in between replaces the pending one; no report leaves it. A
    // whole click (+ 2000) fires at once and clears the pending one.
    const Step steps[] = {{3, -1, 3},  {-1, -1, 3}, {3, 3, -1},     {5, -1, 5},    {7, -1, 7},
                          {5, -1, 5},  {5, 5, -1},  {-1, -1, -1},   {0, -1, 0},    {0, 0, -1},
                          {4, -1, 4},  {2009, 9, -1}, {2009, 9, -1}, {2000, 0, -1}};
    for (const Step& s : steps) {
        EXPECT_EQ(pairClick(s.report), s.fired) << s.report;
        EXPECT_EQ(pendingClickOperation, s.pendingAfter) << s.report;
    }
}

TEST_F(PollTest, KeyPairing) {
    struct Step {
        int report;
        int fired;
        int heldAfter;
    };
    // A key fires once, when released or replaced; 0 counts as 10.
    const Step steps[] = {{201, -1, 201}, {201, -1, 201}, {201, -1, 201}, {-1, 201, -1},
                          {4, -1, 4},     {6, 4, -1},     {6, -1, 6},     {-1, 6, -1},
                          {0, -1, 10},    {-1, 10, -1},   {-1, -1, -1}};
    for (const Step& s : steps) {
        EXPECT_EQ(pairKey(s.report), s.fired) << s.report;
        EXPECT_EQ(heldKeyOperation, s.heldAfter) << s.report;
    }
}

// The reset (a pass's start, the scripted player's day) forgets a click's
// first report and a key still held: neither fires afterwards.
TEST_F(PollTest, TheResetForgetsHalfMadeStrokes) {
    EXPECT_EQ(pairClick(3), -1);
    EXPECT_EQ(pairKey(5), -1);
    resetInputPairing();
    EXPECT_EQ(pendingClickOperation, -1);
    EXPECT_EQ(heldKeyOperation, -1);
    EXPECT_EQ(pairClick(3), -1) << "the click begins again";
    EXPECT_EQ(pairKey(-1), -1) << "the key was let go of before the reset";
}

TEST_F(PollTest, AClickOnABoardFiresOnceAcrossPasses) {
    gD.boardBoxes[4] = BoardBox{300, 50, 80, 40, 0};
    gC.runFlg = 0;  // automatic: a platform click is refused quietly
    kitMouseButton(mouseButtonLeft, 310, 60, 0);
    EXPECT_EQ(fullPass(), 0);
    EXPECT_EQ(gD.opLogCount, 0);
    kitMouseButton(mouseButtonLeft, 310, 60, 1);
    EXPECT_EQ(fullPass(), 0);
    EXPECT_EQ(pendingClickOperation, -1);
    EXPECT_TRUE(logged("操作（4）"));
    EXPECT_EQ(fullPass(), 0);
    EXPECT_EQ(pendingClickOperation, -1);
}

TEST_F(PollTest, ATapWithinOnePassClicksInThatPass) {
    gD.boardBoxes[4] = BoardBox{300, 50, 80, 40, 0};
    gC.runFlg = 0;
    // A touchpad tap: press and release both queued before the same pass.
    kitMouseButton(mouseButtonLeft, 310, 60, 0);
    kitMouseButton(mouseButtonLeft, 310, 60, 1);
    EXPECT_EQ(fullPass(), 0);
    EXPECT_EQ(pendingClickOperation, -1);
    EXPECT_TRUE(logged("操作（4）"));
    EXPECT_EQ(gD.opLogCount, 0) << "the refused click is taken back";
    EXPECT_EQ(PopMouseEvent(nullptr, nullptr, nullptr, nullptr), -1) << "nothing stays queued";
    // A double click within one pass is one click.
    waitingTrainAt(23);
    gD.trackPanelBoxes[23] = TrackPanelBox{100, 300, 0, 0, 60, 90};
    for (int n = 0; n < 2; ++n) click(130, 350);
    EXPECT_EQ(fullPass(), 0);
    EXPECT_EQ(gD.selection, 23);
    EXPECT_EQ(gD.opLogCount, 1);
    EXPECT_EQ(fullPass(), 0);
    EXPECT_EQ(gD.opLogCount, 1);
}

TEST_F(PollTest, CommandsFireOnKeyRelease) {
    kitKeyEvent(35, 1);  // H
    EXPECT_EQ(fullPass(), 0);
    EXPECT_EQ(fullPass(), 0);
    kitKeyEvent(35, 0);
    EXPECT_EQ(fullPass(), opSpeedUp);
    EXPECT_EQ(fullPass(), 0);
    // A second key pressed while the first is held fires the first.
    kitKeyEvent(38, 1);  // L
    EXPECT_EQ(fullPass(), 0);
    kitKeyEvent(21, 1);  // Y as well, above L in precedence
    EXPECT_EQ(fullPass(), opSpeedDown);
    EXPECT_EQ(fullPass(), 0);
    kitKeyEvent(21, 0);
    kitKeyEvent(38, 0);
    EXPECT_EQ(fullPass(), opYes);
    ASSERT_EQ(gD.opLogCount, 1);  // of the commands only Y, N and F1 are recorded
    EXPECT_EQ(gD.opLog[0].code, opYes);
}

TEST_F(PollTest, IdlePassesQueueTheLatestStrokeForTheNextFullPass) {
    idlePass = 1;
    kitKeyEvent(35, 1);
    EXPECT_EQ(pollOperation(), 0);
    kitKeyEvent(35, 0);
    EXPECT_EQ(pollOperation(), 0);
    EXPECT_EQ(queuedOperation, opSpeedUp);
    kitKeyEvent(38, 1);
    EXPECT_EQ(pollOperation(), 0);
    kitKeyEvent(38, 0);
    EXPECT_EQ(pollOperation(), 0);
    EXPECT_EQ(queuedOperation, opSpeedDown);  // the later stroke overwrites
    kitKeyEvent(35, 1);                        // held while the full pass runs
    idlePass = 0;
    EXPECT_EQ(pollOperation(), opSpeedDown);
    EXPECT_EQ(queuedOperation, 0);
    EXPECT_EQ(heldKeyOperation, -1);  // the decoders were not asked
    kitKeyEvent(35, 0);
}

TEST_F(PollTest, ScriptedInputOfTheHeadlessBackendReachesTheGame) {
    registerHeadlessBackend();
    const ScopedEnv backend("KH_BACKEND", "headless");
    ASSERT_EQ(DxLib_Init(), 0);
    gD.trackPanelBoxes[23] = TrackPanelBox{100, 300, 0, 0, 60, 90};
    waitingTrainAt(23);
    const int t = headlessNow();
    headlessKey(t + 10, 35, 1);  // H pressed ...
    headlessKey(t + 40, 35, 0);  // ... and released two passes later
    headlessMouseButton(t + 70, mouseButtonLeft, 130, 350, 0);
    headlessMouseButton(t + 100, mouseButtonLeft, 130, 350, 1);
    int codes[5] = {};
    for (int& code : codes) {
        WaitMilliseconds(30);
        ASSERT_EQ(PumpMessages(), 0);
        code = fullPass();
    }
    EndKit();
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], opSpeedUp);
    EXPECT_EQ(codes[2], 0);  // the press on the approach panel is pending ...
    EXPECT_EQ(codes[3], 0);  // ... the release fires it: the track is picked
    EXPECT_EQ(codes[4], 0);
    EXPECT_EQ(gD.selection, 23);
    EXPECT_EQ(gD.opLogCount, 1);
    EXPECT_EQ(gD.opLog[0].code, 23);
}

TEST_F(PollTest, RecordsTrackChoicesAndInstructionsWithTheirTime) {
    gC.runFlg = 0;
    gD.gameClock = 600;
    gD.subTick = 7;
    kitKeyEvent(21, 1);  // Y
    idlePass = 0;
    pollOperation();
    kitKeyEvent(21, 0);
    EXPECT_EQ(pollOperation(), opYes);
    ASSERT_EQ(gD.opLogCount, 1);
    EXPECT_EQ(gD.opLog[0].minute, 600);
    EXPECT_EQ(gD.opLog[0].subTick, 7);
    EXPECT_EQ(gD.opLog[0].code, opYes);
    EXPECT_TRUE(logged("10:00(600-7): 0 ＞＞＞＞＞＞＞＞＞＞ 操作（205）"));
}

TEST_F(PollTest, AFullLogStoresNothingMoreAndUndoKeepsEarlierEntries) {
    gD.opLogCount = opLogMax - 1;
    gD.opLog[opLogMax - 2] = OperationLogEntry{100, 1, 3};
    beginOperationPass();
    EXPECT_TRUE(recordOperation(opYes));
    EXPECT_EQ(gD.opLogCount, opLogMax);
    beginOperationPass();
    EXPECT_FALSE(recordOperation(opNo));
    EXPECT_EQ(gD.opLogCount, opLogMax);
    EXPECT_EQ(gD.opLog[opLogMax].code, 0);  // the spare entry stays unused
    undoLastOperation();                     // nothing was recorded in this pass
    EXPECT_EQ(gD.opLogCount, opLogMax);
    EXPECT_EQ(gD.opLog[opLogMax - 1].code, opYes);
    EXPECT_EQ(gD.opLog[opLogMax - 2].code, 3);
}

TEST_F(PollTest, AnOperationActsWhenTheLogIsFull) {
    gD.opLogCount = opLogMax;
    gD.opLog[opLogMax - 1] = OperationLogEntry{100, 1, 3};
    gD.trackPanelBoxes[23] = TrackPanelBox{100, 300, 0, 0, 60, 90};
    waitingTrainAt(23);
    kitKeyEvent(59, 1);  // F1: a recorded command, handed to the dispatch
    EXPECT_EQ(fullPass(), 0);
    kitKeyEvent(59, 0);
    EXPECT_EQ(fullPass(), opToggleManual);
    clickAt(130, 350);  // the approach panel: its waiting train is picked
    EXPECT_EQ(gD.selection, 23);
    EXPECT_EQ(gD.opLogCount, opLogMax);
    EXPECT_EQ(gD.opLog[opLogMax - 1].code, 3);
    EXPECT_EQ(gD.opLog[opLogMax].code, 0);
}

TEST_F(PollTest, UndoTakesBackOnlyThisPassesEntryInLivePlay) {
    beginOperationPass();
    recordOperation(4);
    beginOperationPass();
    undoLastOperation();  // a later pass recorded nothing
    EXPECT_EQ(gD.opLogCount, 1);
    recordOperation(5);
    undoLastOperation();
    EXPECT_EQ(gD.opLogCount, 1);
    EXPECT_EQ(gD.opLog[1].code, 0);
    undoLastOperation();  // once only
    EXPECT_EQ(gD.opLogCount, 1);
    beginOperationPass();
    recordOperation(6);
    replayState = 1;
    undoLastOperation();  // never during a replay
    EXPECT_EQ(gD.opLogCount, 2);
}

class ReplayTest : public OperationTest {
protected:
    static void loadLog(std::initializer_list<OperationLogEntry> entries) {
        int i = 0;
        for (const OperationLogEntry& e : entries) replayLog[i++] = e;
        ASSERT_EQ(beginReplay(i), 0);
    }
};

TEST_F(ReplayTest, FeedsEntriesAtTheirMinuteAndTick) {
    gC.runFlg = 0;
    gD.gameClock = 600;
    gD.subTick = 0;
    loadLog({{600, 2, opYes}, {601, 0, opNo}, {601, 5, opYes}});
    std::vector<int> fed;
    for (int i = 0; i < 80 && replayState == 1; ++i) {
        const int minute = gD.gameClock, tick = gD.subTick;
        const int code = fullPass();
        if (code != 0) fed.push_back(minute * 100 + tick);
    }
    EXPECT_EQ(fed, (std::vector<int>{60002, 60100, 60105}));
    EXPECT_EQ(replayState, 2);
    EXPECT_EQ(gD.gameClock, 601);
    EXPECT_EQ(gD.subTick, 6);  // ended in the pass of the last entry
    EXPECT_TRUE(logged("※※※※※ 再現データが終了しました ※※※※※"));
    EXPECT_EQ(gD.opLogCount, 3);  // fed operations are recorded again
}

TEST_F(ReplayTest, AOneEntryLogFeedsItsEntry) {
    gC.runFlg = 0;
    gD.gameClock = 600;
    loadLog({{600, 3, opNo}});
    EXPECT_EQ(fullPass(), 0);
    EXPECT_EQ(replayState, 1);
    fullPass();
    fullPass();
    EXPECT_EQ(fullPass(), opNo);
    EXPECT_EQ(replayState, 2);
}

TEST_F(ReplayTest, AnEmptyLogEndsAtOnce) {
    loadLog({});
    EXPECT_EQ(fullPass(), 0);
    EXPECT_EQ(replayState, 2);
}

TEST_F(ReplayTest, ThePlayerKeepsOnlySpeedVolumeMuteAndEsc) {
    gD.gameClock = 600;
    loadLog({{700, 0, 4}});
    gD.boardBoxes[4] = BoardBox{300, 50, 80, 40, 0};
    EXPECT_EQ(clickAt(310, 60), 0);       // a platform click does nothing ...
    EXPECT_EQ(gD.opLogCount, 0);          // ... and is not recorded
    EXPECT_EQ(strokeKey(88), 0);          // F12 dropped
    EXPECT_EQ(strokeKey(59), 0);          // F1 dropped
    EXPECT_EQ(strokeKey(21), 0);          // Y dropped
    EXPECT_EQ(strokeKey(35), opSpeedUp);  // H kept
    EXPECT_EQ(strokeKey(50), opMute);
    EXPECT_EQ(strokeKey(1), opEscape);
    replayState = 2;                      // after the replay: F1 and F12 stay dropped
    EXPECT_EQ(strokeKey(59), 0);
    EXPECT_EQ(strokeKey(88), 0);
    EXPECT_EQ(strokeKey(21), opYes);
}

// A key the player strokes in the pass of a replayed operation is not lost:
// it fires in the next full pass, whether it was released in the fed pass or
// still held there.
TEST_F(ReplayTest, ThePlayersKeyAtAReplayedPassFiresInTheNext) {
    struct Case {
        const char* what;
        int pressTick, releaseTick, escapeTick;
    } cases[] = {{"released in the fed pass", 0, 1, 2}, {"held over the fed pass", 1, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gD.gameClock = 600;
        gD.subTick = 0;
        queuedOperation = 0;
        heldKeyOperation = -1;
        loadLog({{600, 1, opToggleManual}, {620, 0, opToggleManual}});
        std::vector<int> codes;
        for (int tick = 0; tick < 5; ++tick) {
            if (tick == c.pressTick) kitKeyEvent(1, 1);  // Esc
            if (tick == c.releaseTick) kitKeyEvent(1, 0);
            codes.push_back(fullPass());
        }
        EXPECT_EQ(codes[1], opToggleManual);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), opEscape), 1);
        EXPECT_EQ(std::find(codes.begin(), codes.end(), opEscape) - codes.begin(), c.escapeTick);
        replayState = 0;
    }
}

TEST_F(ReplayTest, BadLogsAreRefusedWithTheirCode) {
    struct Case {
        int count;
        OperationLogEntry first, second;
        int want;
    };
    const Case cases[] = {
        {-1, {0, 0, 0}, {0, 0, 0}, -3},
        {4096, {0, 0, 0}, {0, 0, 0}, -3},
        {2, {1801, 0, 1}, {1, 0, 1}, -4},
        {2, {1, 0, 1}, {2, 61, 1}, -5},
        {2, {1, 0, 1}, {2, 0, 257}, -6},
        {2, {600, 5, 1}, {600, 4, 1}, replayOutOfOrder},
        {2, {601, 0, 1}, {600, 9, 1}, replayOutOfOrder},
        {2, {600, 5, 1}, {600, 5, 1}, 0},
        {1, {600, 5, 1}, {0, 0, -5}, 0},  // entries beyond the count are not read
    };
    for (const Case& c : cases) {
        replayLog[0] = c.first;
        replayLog[1] = c.second;
        EXPECT_EQ(beginReplay(c.count), c.want) << c.count;
        EXPECT_EQ(replayState, c.want == 0 ? 1 : 0);
        EXPECT_EQ(XopCnt, c.want == 0 ? c.count : 0);
        replayState = 0;
    }
    EXPECT_TRUE(logged("再現データの内容が不正です　(-7)。"));
}

TEST_F(ReplayTest, ACursorOrCountOutOfRangeReadsNothingBeyondTheLog) {
    replayLog[0] = OperationLogEntry{0, 0, 7};
    ASSERT_EQ(beginReplay(1), 0);
    XopCnt = 30000;  // damaged after the check: clamped to the table
    replayCursor = -5;
    gD.gameClock = 1900;
    EXPECT_EQ(feedReplay(), -1);
    EXPECT_EQ(replayState, 2);
    EXPECT_LE(replayCursor, opLogMax);
}

}  // namespace
