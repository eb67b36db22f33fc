// Splitting a front or rear part off into a new record.
#include "creation_fixture.h"
#include "sim/train_creation.h"

namespace {

using Cars = std::vector<int>;

// Each test starts from an empty table, so the train built here is the only record and every new
// record is expected in slot 1.
class SplitTest : public CreationTest {
protected:
    // A six-car train (cars 1..6) at platform 3, head on cell 150 facing +1.
    int sixCars() { return standing(3, 150, 1, {1, 2, 3, 4, 5, 6}, 300); }
};

// One row per split code: code is the createTrain argument, leaving the cars expected in the new
// record, staying the cars the train keeps. For example, code 19 moves cars 1 to 5 and leaves car
// 6, while code 29 moves 2 to 6 and leaves car 1.
struct SplitCase {
    i16 code;
    Cars leaving, staying;
};

class SplitCodeTest : public SplitTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitCodeTest, SplitsTheNamedPart) {
    const SplitCase& c = GetParam();
    const int t = sixCars();
    // Read before the split because the train that keeps a front split steps back by two path
    // positions per leaving car.
    const int pos = TrainDB[t].pathPos;
    ASSERT_EQ(createTrain(t, c.code, 0, 0), 0);
    // The new record takes the first slot after the train, raising trainCount from 1 to 2.
    const int n = 1;
    EXPECT_EQ(gD.trainCount, 2);
    EXPECT_EQ(carsOf(n), c.leaving);
    EXPECT_EQ(carsOf(t), c.staying);
    const TrainRecord& tr = TrainDB[t];
    const TrainRecord& nr = TrainDB[n];
    const int k = static_cast<int>(c.leaving.size());
    EXPECT_EQ(nr.carCount, k);
    EXPECT_EQ(nr.effectiveLength, k);
    EXPECT_EQ(tr.carCount, 6 - k);
    // Codes below 20 take a front part and codes of 20 or more take a rear part. Code 18 (k = 2):
    // the new record's head is 150 and its tail 148. The train's pathPos drops by 4 and its head
    // moves to 146.
    if (c.code < 20) {
        // The new record stands at the head, the train steps back.
        EXPECT_EQ(nr.headCell, 150);
        // Each car covers two cells, so tail = head - 2k + 2. For k = 5 that gives 150 - 10 + 2 =
        // 142.
        EXPECT_EQ(nr.tailCell, 150 - 2 * k + 2);
        EXPECT_EQ(tr.pathPos, pos - 2 * k);
        EXPECT_EQ(tr.headCell, 150 - 2 * k);
    } else {
        // For a rear part the train stays where it was. With code 22 its four cars run from 150
        // down to 144, and the new record starts at 142.
        EXPECT_EQ(tr.headCell, 150);
        EXPECT_EQ(tr.tailCell, 150 - 2 * (6 - k) + 2);
        // The six cars ended at 150 - 12 + 2 = 140, so a rear part always keeps the old tail.
        EXPECT_EQ(nr.tailCell, 140);
        EXPECT_EQ(nr.headCell, 150 - 2 * (6 - k));
    }
    // For both records, the tail must be the path cell 2 * carCount - 2 behind pathPos.
    EXPECT_EQ(tr.tailCell, tr.path[tr.pathPos - 2 * tr.carCount + 2]);
    EXPECT_EQ(nr.path[nr.pathPos], nr.headCell);
    EXPECT_EQ(nr.tailCell, nr.path[nr.pathPos - 2 * nr.carCount + 2]);
    EXPECT_EQ(nr.state, stateAtPlatform);
    EXPECT_EQ(nr.location, 3);
    // The new record is entered in platform 3's zaisen list and marked handled for this pass.
    EXPECT_TRUE(inZaisen(3, n, 1));
    EXPECT_EQ(gD.trainHandled[n], 1);
    EXPECT_TRUE(logged("新列車として生成"));
}

// The suffix names each instance by its code, for example Code19.
INSTANTIATE_TEST_SUITE_P(Codes, SplitCodeTest,
                         ::testing::Values(SplitCase{19, {1, 2, 3, 4, 5}, {6}}, SplitCase{29, {2, 3, 4, 5, 6}, {1}},
                                           SplitCase{17, {1}, {2, 3, 4, 5, 6}}, SplitCase{18, {1, 2}, {3, 4, 5, 6}},
                                           SplitCase{28, {3, 4, 5, 6}, {1, 2}}, SplitCase{13, {1, 2, 3}, {4, 5, 6}},
                                           SplitCase{22, {5, 6}, {1, 2, 3, 4}}),
                         [](const auto& info) { return "Code" + std::to_string(info.param.code); });

// Code 15 on a three-car train moves every car. The old slot is freed and taken off platform 3's
// list, and the new record keeps the old head, tail and pathPos.
TEST_F(SplitTest, AllCarsLeavingDeletesTheTrainAndTheNewRecordStandsInItsPlace) {
    const int t = standing(3, 150, 1, {1, 2, 3}, 300);
    const TrainRecord before = TrainDB[t];
    ASSERT_EQ(createTrain(t, 15, 0, 0), 0);
    EXPECT_EQ(TrainDB[t].state, stateFree);
    const TrainRecord& nr = TrainDB[1];
    EXPECT_EQ(carsOf(1), (Cars{1, 2, 3}));
    EXPECT_EQ(nr.headCell, before.headCell);
    EXPECT_EQ(nr.tailCell, before.tailCell);
    EXPECT_EQ(nr.pathPos, before.pathPos);
    EXPECT_TRUE(inZaisen(3, 1, 1));
    EXPECT_FALSE(inZaisen(3, t, 1));
    EXPECT_TRUE(logged("分割後自列車消滅"));
}

// Code 19 on a single car would move 0 cars, so the call fails before anything is allocated or
// changed.
TEST_F(SplitTest, NothingLeavingCreatesNothing) {
    const int t = standing(3, 150, 1, {1}, 300);
    const TrainRecord before = TrainDB[t];
    EXPECT_EQ(createTrain(t, 19, 0, 0), -1);  // carCount - 1 = 0 cars
    EXPECT_EQ(gD.trainCount, 1);
    EXPECT_EQ(std::memcmp(&TrainDB[t], &before, sizeof before), 0);
    EXPECT_TRUE(logged("分割後新列車不存在"));
}

// With no split identity set, the part takes the parent's number 300 with the 附 prefix on both
// identities. It runs to the first split track, 12.
TEST_F(SplitTest, UnnamedPartRunsAsAttachmentOfItsParent) {
    const int t = sixCars();
    TrainRecord& r = TrainDB[t];
    r.splitTrack[0] = 12;
    r.splitTime[0] = 590;  // already past: the next minute
    r.splitAction[0] = 0;
    ASSERT_EQ(createTrain(t, 12, 0, 0), 0);
    const TrainRecord& n = TrainDB[1];
    EXPECT_EQ(n.trainNo, 300);
    EXPECT_EQ(n.arrivalService.number, 300);
    EXPECT_EQ(prefixOf(n.arrivalService), "附");
    EXPECT_EQ(n.departureService.number, 300);
    EXPECT_EQ(prefixOf(n.departureService), "附");
    EXPECT_EQ(n.parentNumber, 300);
    EXPECT_EQ(n.destination, 12);
    EXPECT_EQ(n.plannedTrack, 12);
    EXPECT_EQ(n.nextTime, 601);
    EXPECT_EQ(n.entryLocation, 99);
    EXPECT_EQ(n.fixedTrack, -1);
    EXPECT_EQ(n.arrivalService.kind, 9);
    EXPECT_EQ(n.carriedDelay, 0);
    EXPECT_EQ(n.shuntPermit(), 51);  // two cars, no further stop, plain action
    // After the split, all eight of the parent's split-plan entries are cleared to -1.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.splitTrack[i], -1);
}

// A numbered split identity gives the new record number 1234, its sequence, prefix, kind and
// destination name, while the arrival identity stays 0. The line end 23 in the plan becomes
// exitLine, and its time 630 becomes schedDeparture. The first entry, 5, becomes the destination
// with action 2.
TEST_F(SplitTest, NamedPartTakesTheSplitIdentityAndItsLineEnd) {
    setKind(3, "快");
    const int t = sixCars();
    TrainRecord& r = TrainDB[t];
    SplitIdentity& s = r.splitService;
    s.number = 1234;
    s.serviceSeq = 7;
    copyText(s.prefix, sizeof s.prefix, "快");
    copyText(s.destName, sizeof s.destName, "港町");
    const i16 tracks[] = {5, 14, 23};
    const i16 times[] = {605, 612, 630};
    const i16 actions[] = {2, 0, 0};
    for (int i = 0; i < 3; ++i) {
        r.splitTrack[i] = tracks[i];
        r.splitTime[i] = times[i];
        r.splitAction[i] = actions[i];
    }
    // With the clock at 640 and departure at 630, carriedDelay is 640 - 630 = 10.
    gD.gameClock = 640;
    ASSERT_EQ(createTrain(t, 23, 0, 0), 0);
    const TrainRecord& n = TrainDB[1];
    EXPECT_EQ(n.trainNo, 1234);
    EXPECT_EQ(n.departureService.number, 1234);
    EXPECT_EQ(n.departureService.serviceSeq, 7);
    EXPECT_EQ(prefixOf(n.departureService), "快");
    EXPECT_EQ(n.departureService.kind, 3);
    EXPECT_STREQ(n.departureService.destName, "港町");
    EXPECT_EQ(n.arrivalService.number, 0);
    EXPECT_EQ(n.exitLine, 23);
    EXPECT_EQ(n.schedDeparture, 630);
    EXPECT_EQ(n.carriedDelay, 10);  // from its departure minute
    EXPECT_EQ(n.destination, 5);
    EXPECT_EQ(n.nextAction, 2);
    // The line end left the itinerary: only the siding remains.
    EXPECT_EQ(n.viaTrackArea[0], 14);
    EXPECT_EQ(n.viaTime[0], 612);
    EXPECT_EQ(n.viaTrackArea[1], -1);
    EXPECT_EQ(n.shuntPermit(), -1);  // action 2 is no plain action
}

// With the parent stabled and 254 as the second plan entry, platform 3 becomes the new record's
// first via track and its fixed track. The parent becomes its partner with fixedKind 3, and the
// parent's waitTicks is set to 1.
TEST_F(SplitTest, CouplingPointBecomesTheTrainsLocation) {
    const int t = sixCars();
    TrainRecord& r = TrainDB[t];
    r.state = stateStabled;
    r.splitTrack[0] = 12;
    r.splitTrack[1] = 254;
    r.splitAction[1] = 0;
    ASSERT_EQ(createTrain(t, 11, 0, 0), 0);
    const TrainRecord& n = TrainDB[1];
    EXPECT_EQ(n.viaTrackArea[0], 3);
    EXPECT_EQ(n.fixedTrack, 3);
    EXPECT_EQ(n.partnerTrain, t);
    EXPECT_EQ(n.fixedKind, 3);
    EXPECT_EQ(r.waitTicks, 1);  // the stabled train is reserved for it
}

TEST_F(SplitTest, FullPlanContinuesWithTheTrainsOwnEntries) {
    const int t = sixCars();
    TrainRecord& r = TrainDB[t];
    // The split tracks alternate 12, 13, 12, and so on, filling all eight entries, so slot 7 holds
    // 13.
    for (int i = 0; i < 8; ++i) r.splitTrack[i] = static_cast<i16>(12 + (i % 2));
    r.viaTrackArea[8] = 4;
    r.viaTrackArea[9] = 22;
    r.viaTime[9] = 700;
    ASSERT_EQ(createTrain(t, 11, 0, 0), 0);
    const TrainRecord& n = TrainDB[1];
    // The last split entry lands at via index 6. The parent's via entries 8 and 9, with times,
    // shift down to 7 and 8, and index 9 is cleared.
    EXPECT_EQ(n.viaTrackArea[6], 13);
    EXPECT_EQ(n.viaTrackArea[7], 4);
    EXPECT_EQ(n.viaTrackArea[8], 22);
    EXPECT_EQ(n.viaTime[8], 700);
    EXPECT_EQ(n.viaTrackArea[9], -1);
}

TEST_F(SplitTest, StableFlagReverseFlagAndStandDirection) {
    const int t = sixCars();
    // The trailing arguments 1 and 1 give a stabled rear part of code 22 that faces -1 with its
    // cars listed 6 then 5.
    ASSERT_EQ(createTrain(t, 22, 1, 1), 0);
    const TrainRecord& n = TrainDB[1];
    EXPECT_EQ(n.state, stateStabled);
    EXPECT_EQ(n.direction, -1);  // a rear part turned about
    EXPECT_EQ(carsOf(1), (Cars{6, 5}));

    // A front part bound for a track that must be entered facing -1 is turned.
    const int u = standing(4, 300, 1, {1, 2, 3}, 400);
    TrainDB[u].splitTrack[0] = 13;
    gD.loc.standDirection[13] = -1;
    ASSERT_EQ(createTrain(u, 11, 0, 1), 0);
    // Slots 0 and 1 hold the first train and its part, u is slot 2, so u's new part lands in slot
    // 3.
    EXPECT_EQ(TrainDB[3].direction, -1);
    EXPECT_EQ(TrainDB[3].state, stateAtPlatform);
}

// Kind 9 with prefix 回 is matched by the split identity's prefix. The new record takes kind 9 and
// waits for a shunting route instead of standing at the platform.
TEST_F(SplitTest, ShuntingNumberAndKindNineWaitForAShuntingRoute) {
    setKind(9, "回", 0);
    const int t = sixCars();
    copyText(TrainDB[t].splitService.prefix, sizeof TrainDB[t].splitService.prefix, "回");
    TrainDB[t].splitService.number = 512;
    ASSERT_EQ(createTrain(t, 11, 0, 0), 0);
    EXPECT_EQ(TrainDB[1].departureService.kind, 9);
    EXPECT_EQ(TrainDB[1].state, stateAwaitingShunt);
}

}  // namespace
