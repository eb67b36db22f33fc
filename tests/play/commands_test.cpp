// Command dispatch: run-mode switch, speed, volume and mute limits, and the
// instructions to a picked train (hold, release, cancel, siding orders).
#include <gtest/gtest.h>

#include "operation_fixture.h"
#include "play/commands.h"
#include "play/operation_codes.h"
#include "play/operation_record.h"

namespace {

using CommandTest = OperationTest;

// runFlg before and after one F1: 0 and 1 give 3, 2 gives 4, 3 gives 1 and 4 gives 2, each with
// its own log line and a forced full pass.
TEST_F(CommandTest, F1SwitchesBetweenManualAndAutomatic2) {
    struct Case {
        int before, after;
        const char* line;
    };
    const Case cases[] = {
        {0, 3, "※※※※※ 【手動】に切り替えました。（通常実行） ※※※※※"},
        {1, 3, "※※※※※ 【手動】に切り替えました。（通常実行） ※※※※※"},
        {2, 4, "※※※※※ 【手動】に切り替えました。（遅延回復） ※※※※※"},
        {3, 1, "※※※※※ 【自動２】に切り替えました。（通常実行） ※※※※※"},
        {4, 2, "※※※※※ 【自動２】に切り替えました。（遅延回復） ※※※※※"},
    };
    for (const Case& c : cases) {
        gC.runFlg = static_cast<i16>(c.before);
        // Cleared before each case so the check shows that this dispatch set it.
        forceFullPass = 0;
        dispatchCommand(opToggleManual);
        EXPECT_EQ(gC.runFlg, c.after) << c.before;
        EXPECT_EQ(forceFullPass, 1);
        EXPECT_TRUE(logged(c.line)) << c.before;
    }
    // F1 in automatic 1 gives manual, and again automatic 2.
    gC.runFlg = 0;
    dispatchCommand(opToggleManual);
    dispatchCommand(opToggleManual);
    // 0 goes to 3 and then to 1, as in the table above.
    EXPECT_EQ(gC.runFlg, 1);
}

TEST_F(CommandTest, SpeedAndVolumesStayWithinOneToNine) {
    struct Case {
        int code;
        int before, after;
    };
    const Case cases[] = {{opSpeedUp, 8, 9},     {opSpeedUp, 9, 9},     {opSpeedDown, 2, 1},  {opSpeedDown, 1, 1},
                          {opMusicUp, 9, 9},     {opMusicDown, 1, 1},   {opMusicUp, 4, 5},    {opEffectsUp, 9, 9},
                          {opEffectsDown, 1, 1}, {opEffectsDown, 6, 5}};
    for (const Case& c : cases) {
        // All three settings start at 5 in each case so only the one the code targets can reach
        // c.after; speed is an i16, so it is set and read directly rather than through value.
        gC.speedSetting = 5;
        gC.musicVolume = 5;
        gC.effectsVolume = 5;
        int* value = nullptr;
        if (c.code == opSpeedUp || c.code == opSpeedDown) {
            gC.speedSetting = static_cast<i16>(c.before);
        } else if (c.code == opMusicUp || c.code == opMusicDown) {
            value = &gC.musicVolume;
        } else {
            value = &gC.effectsVolume;
        }
        if (value) *value = c.before;
        dispatchCommand(c.code);
        EXPECT_EQ(value ? *value : gC.speedSetting, c.after) << c.code << " from " << c.before;
    }
    // None of these commands adds a log entry.
    EXPECT_EQ(gD.opLogCount, 0);
}

TEST_F(CommandTest, MusicVolumeAndMuteFollowTheTrackUnlessItFades) {
    periodMusic.slot = 4;
    gC.musicVolume = 5;
    dispatchCommand(opMusicUp);
    ASSERT_EQ(sounds.calls.size(), 1u);
    // Volume 6 of 9 scaled to 0..255: 6 * 255 / 9 = 170, sent for the playing track's slot 4.
    EXPECT_EQ(sounds.calls[0], (SoundCall{SoundCall::volume, 4, 6 * 255 / 9}));
    dispatchCommand(opMute);
    EXPECT_EQ(gC.muted, 1);
    EXPECT_EQ(sounds.calls.back(), (SoundCall{SoundCall::volume, 4, 0}));
    dispatchCommand(opMute);
    EXPECT_EQ(gC.muted, 0);
    EXPECT_EQ(sounds.calls.back(), (SoundCall{SoundCall::volume, 4, 6 * 255 / 9}));
    // During a fade-out only the setting changes.
    periodMusic.fade = 20;
    sounds.calls.clear();
    // musicVolume was 6 after the step up, so it goes to 5 here, with no sound call.
    dispatchCommand(opMusicDown);
    dispatchCommand(opMute);
    EXPECT_EQ(gC.musicVolume, 5);
    EXPECT_EQ(gC.muted, 1);
    EXPECT_TRUE(sounds.calls.empty());
    // Effects pick the volume up when they next play.
    dispatchCommand(opEffectsUp);
    EXPECT_TRUE(sounds.calls.empty());
}

// A train standing at platform 11 and picked, the platform marked 300, board 0 flashing, the clock
// at 600 against a departure at 610; the recorded Yes puts one entry in the log.
class InstructionTest : public OperationTest {
protected:
    void SetUp() override {
        OperationTest::SetUp();
        t = standingTrainAt(11);
        // A picked train is stored as -100 minus its index, e.g. index 3 gives -103.
        gD.selection = static_cast<i16>(-100 - t);
        gD.trackHighlight[11] = 300;
        gD.departureBoards[0].flash = 1;
        gD.gameClock = 600;
        TrainDB[t].schedDeparture = 610;
        TrainDB[t].progress = 100;
        TrainDB[t].nextTime = 610;
        record(opYes);
    }
    // The operation as pollOperation recorded it in this pass.
    static void record(int code) {
        beginOperationPass();
        recordOperation(code);
    }
    i16 t = -1;
};

TEST_F(InstructionTest, YesHoldsAndReleases) {
    dispatchCommand(opYes);
    TrainRecord& r = TrainDB[t];
    // Held: the train waits at nextTimeHeld with no progress, its board shows -1, the mark and the
    // selection clear and the logged entry stays.
    EXPECT_EQ(r.nextTime, nextTimeHeld);
    EXPECT_EQ(r.progress, 0);
    EXPECT_EQ(gD.departureBoards[0].flash, -1);  // platform 11 uses board 0
    EXPECT_EQ(gD.trackHighlight[11], 0);
    EXPECT_EQ(gD.selection, -1);
    EXPECT_EQ(forceFullPass, 1);
    EXPECT_EQ(gD.opLogCount, 1);

    struct Case {
        int scheduled, clock, want;
    };
    // Released for the scheduled minute, or the next minute once it has passed.
    const Case cases[] = {{610, 600, 610}, {610, 610, 611}, {610, 640, 641}};
    for (const Case& c : cases) {
        r.nextTime = nextTimeHeld;
        r.schedDeparture = static_cast<i16>(c.scheduled);
        gD.gameClock = static_cast<i16>(c.clock);
        gD.selection = static_cast<i16>(-100 - t);
        gD.trackHighlight[11] = 300;
        dispatchCommand(opYes);
        EXPECT_EQ(r.nextTime, c.want);
        EXPECT_EQ(gD.departureBoards[0].flash, 0);
        EXPECT_EQ(gD.trackHighlight[11], 0);
    }
}

// A train in another state is neither held nor released: nextTime and the board flash stay, only
// the mark and the selection clear.
TEST_F(InstructionTest, YesOnATrainNotStandingForDepartureOnlyClearsTheMark) {
    TrainDB[t].state = stateAwaitingChoice;
    dispatchCommand(opYes);
    EXPECT_EQ(TrainDB[t].nextTime, 610);
    EXPECT_EQ(gD.trackHighlight[11], 0);
    EXPECT_EQ(gD.departureBoards[0].flash, 1);
    EXPECT_EQ(gD.selection, -1);
    EXPECT_EQ(gD.opLogCount, 1);
}

TEST_F(InstructionTest, NoCancelsAndWithoutAMarkLeavesTheLog) {
    record(opNo);
    dispatchCommand(opNo);
    EXPECT_EQ(gD.trackHighlight[11], 0);
    // The fixture's Yes and this No.
    EXPECT_EQ(gD.opLogCount, 2);
    gD.selection = static_cast<i16>(-100 - t);
    record(opNo);
    // The first No cleared the mark, so this entry is dropped and the count stays at 2.
    dispatchCommand(opNo);  // no platform marked 300 any more
    EXPECT_EQ(gD.opLogCount, 2);
    EXPECT_EQ(gD.selection, -1);
    EXPECT_EQ(forceFullPass, 1);
}

TEST_F(InstructionTest, SidingOrders) {
    TrainRecord& r = TrainDB[t];
    r.shuntPermit() = 51;
    r.trainNo = 1234;
    record(14);
    // A disabled button clears the mark and keeps the entry.
    dispatchCommand(14);
    EXPECT_EQ(r.state, stateAtPlatform);
    EXPECT_EQ(gD.trackHighlight[11], 0);
    EXPECT_EQ(gD.opLogCount, 2);
    EXPECT_EQ(gD.selection, -1);
    // Enabled: the order is given and logged with its result.
    gD.selection = static_cast<i16>(-100 - t);
    gD.trackHighlight[11] = 300;
    instructionButtons[14 - 12].enabled = 1;
    record(14);
    dispatchCommand(14);
    EXPECT_EQ(r.state, stateAwaitingShunt);
    EXPECT_EQ(r.viaTrackArea[0], 14);
    // The order puts the train into awaiting shunt via track area 14, marks siding 14 with 5 and
    // stops board 0 flashing.
    EXPECT_EQ(gD.trackHighlight[14], 5);
    EXPECT_EQ(gD.trackHighlight[11], 0);
    EXPECT_EQ(gD.departureBoards[0].flash, 0);
    EXPECT_TRUE(logged("11 番線の 1234 列車を 14 線に退避　rc=0"));
    EXPECT_EQ(gD.opLogCount, 3);
    // A refusal of the order is logged and ends the selection all the same.
    gD.selection = static_cast<i16>(-100 - t);
    r.state = stateAtPlatform;
    // A permit of -1 makes the order return -3, which the log line shows.
    r.shuntPermit() = -1;
    record(14);
    dispatchCommand(14);
    EXPECT_TRUE(logged("14 線に退避　rc=-3"));
    EXPECT_EQ(gD.selection, -1);
    EXPECT_EQ(gD.opLogCount, 4);
    // A train in another state: the entry leaves the log.
    gD.selection = static_cast<i16>(-100 - t);
    r.state = stateStabled;
    record(14);
    dispatchCommand(14);
    EXPECT_EQ(gD.opLogCount, 4);
    EXPECT_EQ(gD.selection, -1);
}

TEST_F(InstructionTest, AutomaticRunsTakeInstructionsOutOfTheLog) {
    // runFlg 1 is the value F1 gives from manual: Yes neither holds the train nor stays in the
    // log.
    gC.runFlg = 1;
    dispatchCommand(opYes);
    EXPECT_EQ(gD.opLogCount, 0);
    EXPECT_EQ(TrainDB[t].nextTime, 610);
    record(opNo);
    gD.selection = -1;
    gC.runFlg = 3;
    dispatchCommand(opNo);  // manual, but no train picked
    EXPECT_EQ(gD.opLogCount, 0);
    // Unlike the instructions, the F1 switch recorded here is kept.
    record(opToggleManual);
    dispatchCommand(opToggleManual);
    EXPECT_EQ(gD.opLogCount, 1);  // the switch stays in the log
}

}  // namespace
