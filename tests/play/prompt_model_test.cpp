// The prompt panel's model half: short highlights fade, a finished replay
// gives way to live play when a train waits, a stale instruction pick is
// dropped, siding buttons follow the picked train, and the error line and
// the status notice count down.
#include "play/prompt_model.h"

#include "play/play_state.h"
#include "sim/zaisen.h"
#include "station_fixture.h"

namespace {

using namespace stationkit;

class PromptModel : public StationTest {
protected:
    void SetUp() override {
        StationTest::SetUp();
        replayState = 0;
        titleRequest = 0;
        gD.selection = -1;
        gD.recoveryTime = 0;
        gD.promptErrorTimer = 0;
        for (i16& w : gD.waitingTrain) w = -1;
        for (i16& h : gD.trackHighlight) h = 0;
    }

    // A train standing at platform 1, registered in the occupancy table.
    int standingAtPlatform1(i16 shuntPermit) {
        TrainSpec spec;
        spec.location = 1;
        const int t = addTrain(spec);
        TrainDB[t].shuntPermit() = shuntPermit;
        gD.zaisen[1].count = 1;
        gD.zaisen[1].pairs[0] = ZaisenPair{static_cast<i16>(t), zaisenPresent};
        return t;
    }

    ClockLoopState loop;
};

TEST_F(PromptModel, ShortHighlightsFadeAndMarksStay) {
    gD.trackHighlight[3] = 5;
    gD.trackHighlight[4] = 200;
    gD.trackHighlight[5] = 210;
    gD.trackHighlight[6] = 100;
    for (int pass = 0; pass < 4; ++pass) updatePromptModel(loop);
    EXPECT_EQ(gD.trackHighlight[3], 1);
    updatePromptModel(loop);
    updatePromptModel(loop);
    EXPECT_EQ(gD.trackHighlight[3], 0);
    EXPECT_EQ(gD.trackHighlight[4], 200);
    EXPECT_EQ(gD.trackHighlight[5], 210);
    EXPECT_EQ(gD.trackHighlight[6], 100);
}

TEST_F(PromptModel, AFinishedReplayGivesWayWhenATrainWaits) {
    struct Case {
        i16 recoveryTime;
        int replayAfter;
    };
    for (const Case& c : {Case{0, 0}, Case{600, 2}}) {
        SCOPED_TRACE(c.recoveryTime);
        SetUp();
        replayState = 2;
        gD.recoveryTime = c.recoveryTime;
        gD.waitingTrain[23] = 0;
        gD.waitingTrain[14] = 1;
        PromptWaiting waiting;
        EXPECT_EQ(updatePromptModel(loop, &waiting), PromptPanel::pickTrain);
        EXPECT_EQ(replayState, c.replayAfter);
        EXPECT_EQ(titleRequest, c.replayAfter == 0 ? titlePlain : 0);
        ASSERT_EQ(waiting.count, 2);
        EXPECT_EQ(waiting.track[0], 14);
        EXPECT_EQ(waiting.track[1], 23);
    }
    EXPECT_TRUE(logged("※※※※※ 再現視聴モードを解除しました ※※※※※"));
}

TEST_F(PromptModel, AnInstructionPickIsDroppedWhenItsTrainNoLongerStandsThere) {
    const int t = standingAtPlatform1(51);
    gD.selection = static_cast<i16>(-100 - t);
    gD.trackHighlight[1] = 300;
    EXPECT_EQ(updatePromptModel(loop), PromptPanel::instruction);
    EXPECT_EQ(gD.selection, -100 - t);
    TrainDB[t].state = stateRunning;  // it has left
    EXPECT_EQ(updatePromptModel(loop), PromptPanel::none);
    EXPECT_EQ(gD.selection, -1);
    EXPECT_EQ(gD.trackHighlight[1], 0);
}

TEST_F(PromptModel, SidingButtonsFollowThePickedTrain) {
    const int t = standingAtPlatform1(0);
    for (InstructionButton& b : instructionButtons) b.enabled = 1;
    gD.selection = static_cast<i16>(-100 - t);
    gD.trackHighlight[1] = 300;
    updatePromptModel(loop);
    for (int row = 0; row < 8; ++row) EXPECT_EQ(instructionButtons[row].enabled, 0) << row;
    EXPECT_EQ(instructionButtons[8].enabled, 1);  // yes and no are not siding buttons
    // Shunting allowed, but this station has no siding the train may enter.
    TrainDB[t].shuntPermit() = 51;
    for (InstructionButton& b : instructionButtons) b.enabled = 1;
    updatePromptModel(loop);
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(instructionButtons[row].enabled, instructionButtons[row].x == -1 ? 1 : 0) << row;
}

TEST_F(PromptModel, TheErrorLineCountsOnlyUnderARequestAndTheNoticeAlways) {
    gD.promptErrorTimer = 10;
    loop.statusTimer = 3;
    EXPECT_EQ(updatePromptModel(loop), PromptPanel::statusNotice);
    EXPECT_EQ(gD.promptErrorTimer, 10);
    EXPECT_EQ(loop.statusTimer, 2);
    gD.selection = 23;
    EXPECT_EQ(updatePromptModel(loop), PromptPanel::givePlatform);
    EXPECT_EQ(gD.promptErrorTimer, 9);
    EXPECT_EQ(loop.statusTimer, 1);
    updatePromptModel(loop);
    updatePromptModel(loop);
    EXPECT_EQ(loop.statusTimer, 0);
}

// A refusal sets the timer to 10: the error line shows in 10 passes of a
// request panel, and none under another panel.
TEST_F(PromptModel, TheErrorLineShowsInAsManyPassesAsItsTimer) {
    gD.selection = 23;
    gD.promptErrorTimer = 10;
    PromptWaiting w;
    int shown = 0;
    for (int pass = 0; pass < 20; ++pass) {
        updatePromptModel(loop, &w);
        if (w.errorLine) ++shown;
    }
    EXPECT_EQ(shown, 10);
    gD.selection = -1;
    gD.promptErrorTimer = 10;
    loop.statusTimer = 5;
    EXPECT_EQ(updatePromptModel(loop, &w), PromptPanel::statusNotice);
    EXPECT_FALSE(w.errorLine);
}

}  // namespace
