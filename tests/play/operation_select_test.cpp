// Route selection: a waiting track is picked and its allowed platforms
// marked, a platform choice sends the train on or is refused with the error
// line and the refusal sound, and in manual runs a standing train is picked
// for an instruction.
#include <gtest/gtest.h>

#include "operation_fixture.h"
#include "play/operation_select.h"

namespace {

class SelectTest : public OperationTest {
protected:
    void SetUp() override {
        OperationTest::SetUp();
        gD.loc.maxLength[3] = 4;  // too short for a six-car train
        gD.loc.trackKeyCode[23] = 18;  // E
        gD.loc.trackKeyCode[14] = 20;  // T
    }
    // A track code carried out as a full pass would: recorded, then routed.
    static int operate(int c) {
        kitKeyEvent(c >= 12 ? gD.loc.trackKeyCode[c] : (c == 10 ? 11 : c + 1), 1);
        fullPass();
        kitKeyEvent(c >= 12 ? gD.loc.trackKeyCode[c] : (c == 10 ? 11 : c + 1), 0);
        return fullPass();
    }
};

TEST_F(SelectTest, PickingAWaitingTrackMarksItsPlatforms) {
    const i16 t = waitingTrainAt(23);
    EXPECT_EQ(operate(23), 0);
    EXPECT_EQ(gD.selection, 23);
    EXPECT_EQ(gD.opLogCount, 1);
    EXPECT_EQ(gD.trackHighlight[23], 200);
    for (int p = 1; p <= 11; ++p) EXPECT_EQ(gD.trackHighlight[p], p == 3 ? 0 : 200) << p;
    EXPECT_EQ(gD.trackHighlight[0], 0);
    EXPECT_EQ(TrainDB[t].state, stateAwaitingChoice);
}

TEST_F(SelectTest, AManualOnlyPlatformIsMarked210AndAccepted) {
    const i16 t = waitingTrainAt(23);
    TrainRecord& r = TrainDB[t];
    std::memcpy(r.arrivalService.prefix, "単", 2);  // a light engine
    r.shuntPermit() = 51;
    r.exitLine = 22;
    for (int p = 1; p <= 11; ++p)
        if (p != 5) gD.candidateTracks[p][0] = 22;  // platform 5 does not lead to 22
    selectWaitingTrack(23);
    EXPECT_EQ(gD.trackHighlight[5], 210);
    EXPECT_EQ(gD.trackHighlight[4], 200);
    EXPECT_EQ(routeTrackCode(5), 0);
    EXPECT_EQ(r.destination, 5);
    EXPECT_EQ(r.state, stateAtHomeSignal);
}

TEST_F(SelectTest, AChoiceSendsTheTrainOn) {
    struct Case {
        int location;
        TrainState before;
        TrainState after;
    };
    const Case cases[] = {
        {23, stateAwaitingChoice, stateAtHomeSignal},    // approach track: 7
        {14, stateAwaitingChoice, stateAwaitingShuntFixed},  // side track: 13
        {23, stateAtPlatform, stateAtPlatform},          // not waiting for the player: state kept
    };
    for (const Case& c : cases) {
        SetUp();
        for (int p = 1; p <= 11; ++p) gD.candidateTracks[14][p - 1] = static_cast<i16>(p);
        const i16 t = waitingTrainAt(c.location);
        TrainDB[t].state = c.before;
        operate(c.location);
        EXPECT_EQ(operate(7), 0);
        const TrainRecord& r = TrainDB[t];
        EXPECT_EQ(r.destination, 7);
        EXPECT_EQ(r.plannedTrack, 7);
        EXPECT_EQ(r.state, c.after) << c.location;
        EXPECT_EQ(r.waitTicks, c.before == stateAwaitingChoice ? 0 : 40);
        EXPECT_EQ(gD.waitingTrain[c.location], -1);
        EXPECT_EQ(gD.selection, -1);
        EXPECT_EQ(gD.trackHighlight[7], 5);
        EXPECT_EQ(gD.trackHighlight[c.location], 0);
        EXPECT_EQ(gD.opLogCount, 2);
        EXPECT_EQ(gD.opLog[1].code, 7);
        TearDown();
    }
}

TEST_F(SelectTest, ARefusedChoiceShowsTheErrorAndLeavesTheLog) {
    const i16 t = waitingTrainAt(23);
    operate(23);
    EXPECT_EQ(operate(3), 0);  // too short
    EXPECT_STREQ(gD.promptErrorText, "エラー：選択された番線には入ることができません");
    EXPECT_EQ(gD.promptErrorTimer, 10);
    EXPECT_EQ(plays(soundSlotRefused), 1);
    EXPECT_EQ(sounds.calls.front(), (SoundCall{SoundCall::volume, soundSlotRefused, 5 * 255 / 10}));
    EXPECT_EQ(gD.opLogCount, 1);  // only the pick of track 23
    EXPECT_EQ(gD.trackHighlight[3], 5);
    EXPECT_EQ(gD.selection, 23);  // another platform may be chosen
    EXPECT_EQ(TrainDB[t].destination, 256);
    EXPECT_EQ(operate(2), 0);
    EXPECT_EQ(TrainDB[t].destination, 2);
}

TEST_F(SelectTest, AClosedPlatformDoesNothingAndKeepsItsEntry) {
    waitingTrainAt(23);
    gC.platformClosed[6] = 1;
    operate(23);
    operate(6);
    EXPECT_EQ(gD.selection, 23);
    EXPECT_EQ(gD.opLogCount, 2);
    EXPECT_EQ(plays(soundSlotRefused), 0);
}

TEST_F(SelectTest, TracksWithoutAWaitingTrainAreRefusedQuietly) {
    EXPECT_EQ(operate(23), 0);
    EXPECT_EQ(gD.selection, -1);
    EXPECT_EQ(gD.opLogCount, 0);
    // Another waiting track picked instead of a platform.
    waitingTrainAt(23);
    waitingTrainAt(14);
    for (int p = 1; p <= 11; ++p) gD.candidateTracks[14][p - 1] = static_cast<i16>(p);
    operate(23);
    operate(14);
    EXPECT_EQ(gD.selection, 14);
    EXPECT_EQ(gD.trackHighlight[14], 200);
    EXPECT_EQ(gD.trackHighlight[23], 0);
    // Codes outside the tracks and train indexes outside the table.
    EXPECT_EQ(routeTrackCode(30), 0);
    gD.waitingTrain[25] = 2000;
    EXPECT_EQ(routeTrackCode(25), 0);
    EXPECT_EQ(gD.selection, 14);
    EXPECT_EQ(plays(soundSlotRefused), 0);
}

TEST_F(SelectTest, ASelectionRestoredOutOfRangeCountsAsNone) {
    waitingTrainAt(23);
    gD.selection = 77;
    EXPECT_EQ(routeTrackCode(23), 0);
    EXPECT_EQ(gD.selection, 23);
    gD.selection = 23;
    gD.waitingTrain[23] = -1;  // the train went on meanwhile
    EXPECT_EQ(routeTrackCode(4), 0);
    EXPECT_EQ(gD.selection, -1);
    EXPECT_EQ(plays(soundSlotRefused), 0);
}

TEST_F(SelectTest, ManualRunsPickAStandingTrainForAnInstruction) {
    const i16 t = standingTrainAt(4);
    EXPECT_EQ(operate(4), 0);
    EXPECT_EQ(gD.selection, -100 - t);
    EXPECT_EQ(gD.trackHighlight[4], 300);
    // A siding code now goes to the dispatch.
    EXPECT_EQ(operate(14), 14);
    EXPECT_EQ(gD.opLogCount, 2);
    // The marked platform again: highlighted, so refused quietly.
    EXPECT_EQ(operate(4), 0);
    EXPECT_EQ(gD.opLogCount, 2);
    EXPECT_EQ(gD.selection, -100 - t);
}

TEST_F(SelectTest, AnEmptyPlatformClearsTheMarksWithTheRefusalSound) {
    standingTrainAt(4);
    operate(4);
    EXPECT_EQ(operate(6), 0);
    EXPECT_EQ(gD.selection, -1);
    EXPECT_EQ(gD.trackHighlight[4], 0);
    EXPECT_EQ(plays(soundSlotRefused), 1);
    EXPECT_EQ(gD.opLogCount, 1);
    // Automatic runs never pick standing trains.
    gC.runFlg = 1;
    EXPECT_EQ(operate(4), 0);
    EXPECT_EQ(gD.selection, -1);
    EXPECT_EQ(plays(soundSlotRefused), 1);
    EXPECT_EQ(gD.opLogCount, 1);
}

}  // namespace
