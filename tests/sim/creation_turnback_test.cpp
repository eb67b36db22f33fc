// The turnback split at a turnback siding.
#include "creation_fixture.h"
#include "sim/train_creation.h"

namespace {

using Cars = std::vector<int>;

class TurnbackTest : public CreationTest {
protected:
    void SetUp() override {
        CreationTest::SetUp();
        // The deadhead takes kind 4 with prefix 回, and the continuing service keeps kind 2.
        setKind(4, "回");
        setKind(2, "普");
        LocationTable& l = gD.loc;
        l.platformLength[15] = -6;  // the continuing service leaves 6 minutes after the route is set
        l.standDirection[15] = -1;
        l.exitCell[15] = 27;        // the deadhead runs on to track 27
        l.entryHeadCell[15] = 26;   // the continuing service enters from 26
        l.homeSignalCell[15] = 3;   // destination name row
        copyText(gD.destinationNames[3], nameRowBytes, "折返線");
    }

    // A train at platform 4 facing -1 whose next stop is siding 15, then
    // platform 2 and line end 22.
    int arriving() {
        // Train 344 faces -1, the same as siding 15's stand direction, so the continuing service
        // leaves with its cars reversed.
        const int t = standing(4, 300, -1, {1, 2, 3}, 344);
        TrainRecord& r = TrainDB[t];
        const i16 tracks[] = {15, 2, 22};
        const i16 times[] = {605, 615, 625};
        // Action 10000 at platform 2 becomes the continuing service's nextAction.
        const i16 actions[] = {0, 10000, 0};
        for (int i = 0; i < 3; ++i) {
            r.viaTrackArea[i] = tracks[i];
            r.viaTime[i] = times[i];
            r.viaActionArea[i] = actions[i];
        }
        // The continuing service begins at the entry after the siding: platform 2 at 615 becomes
        // its planned track and schedArrival, and 22 at 625 becomes via[0].
        r.trViaP = 1;  // the siding is the current target
        r.plannedTrack = r.destination = 15;
        r.departureService.number = 345;
        copyText(r.departureService.prefix, sizeof r.departureService.prefix, "普");
        copyText(r.departureService.suffix, sizeof r.departureService.suffix, "K");
        copyText(r.departureService.serviceName, sizeof r.departureService.serviceName, "はまかぜ");
        copyText(r.departureService.destName, sizeof r.departureService.destName, "港町");
        r.departureService.serviceSeq = 3;
        r.schedDeparture = 640;
        r.nextTime = 603;
        r.shuntPermit() = 51;
        return t;
    }
};

TEST_F(TurnbackTest, ArrivingTrainBecomesTheDeadheadAndANewRecordContinuesTheService) {
    const int t = arriving();
    ASSERT_EQ(createTrainEx(t), 0);
    const int n = 1;
    EXPECT_EQ(gD.trainCount, 2);

    const TrainRecord& d = TrainDB[t];
    // The arriving train becomes the deadhead. Its planned track, destination and exit all become
    // 27 from exitCell[15], schedDeparture takes its own nextTime 603, and it is linked to the new
    // record.
    EXPECT_EQ(d.turnbackTrack(), 15);
    EXPECT_EQ(d.plannedTrack, 27);
    EXPECT_EQ(d.destination, 27);
    EXPECT_EQ(d.exitLine, 27);
    EXPECT_EQ(d.schedDeparture, 603);
    EXPECT_EQ(d.linkedTrain(), n);
    EXPECT_EQ(d.arrivalService.kind, 4);
    EXPECT_EQ(d.departureService.kind, 4);
    EXPECT_EQ(prefixOf(d.arrivalService), "回");
    EXPECT_EQ(prefixOf(d.departureService), "回");
    EXPECT_EQ(d.arrivalService.number, 344);  // it had its own number: no "M"
    // The deadhead number for 344 is 5344, used as both trainNo and the departure number.
    EXPECT_EQ(d.trainNo, 5344);
    EXPECT_EQ(d.departureService.number, 5344);
    EXPECT_EQ(d.state, stateAtPlatform);
    EXPECT_STREQ(d.departureService.destName, "折返線");
    EXPECT_STREQ(d.departureService.serviceName, "");
    EXPECT_EQ(d.departureService.serviceSeq, 0);
    // The deadhead's itinerary is cleared and its shunt permit is reset to -1.
    for (int i = 0; i < TrainRecord::viaTrackCount; ++i) EXPECT_EQ(d.viaTrackArea[i], -1);
    EXPECT_EQ(d.shuntPermit(), -1);
    EXPECT_EQ(carsOf(t), (Cars{1, 2, 3}));

    // The continuing service waits scheduled with nextTime 19999 and enters from 26, the value of
    // entryHeadCell[15]. It has no path yet, with pathPos 0 and path[0] -1.
    const TrainRecord& c = TrainDB[n];
    EXPECT_EQ(c.state, stateScheduled);
    EXPECT_EQ(c.nextTime, 19999);
    EXPECT_EQ(c.schedDeparture, 640);
    EXPECT_EQ(c.schedArrival, 615);
    EXPECT_EQ(c.entryLocation, 26);
    EXPECT_EQ(c.plannedTrack, 2);
    EXPECT_EQ(c.nextAction, 10000);
    EXPECT_EQ(c.departureService.number, 345);
    EXPECT_EQ(c.departureService.kind, 2);
    EXPECT_EQ(c.departureService.serviceSeq, 3);
    EXPECT_STREQ(c.departureService.serviceName, "はまかぜ");
    EXPECT_STREQ(c.departureService.destName, "港町");
    EXPECT_EQ(c.exitLine, 22);
    EXPECT_EQ(c.parentNumber, 344);
    // Its arrival identity is its own number in deadhead form, 345 to 5345, keeping suffix K, with
    // kind 4 and the terminating destination name.
    EXPECT_EQ(c.arrivalService.number, 5345);
    EXPECT_EQ(std::string(c.arrivalService.suffix, 1), "K");
    EXPECT_EQ(c.arrivalService.kind, 4);
    EXPECT_EQ(prefixOf(c.arrivalService), "回");
    EXPECT_STREQ(c.arrivalService.destName, "当駅止まり");
    EXPECT_STREQ(c.originName, "折返線");
    EXPECT_EQ(c.viaTrackArea[0], 22);
    EXPECT_EQ(c.viaTime[0], 625);
    EXPECT_EQ(c.viaTrackArea[1], -1);
    // trViaP restarts at 0 for the shortened itinerary.
    EXPECT_EQ(c.trViaP, 0);
    EXPECT_EQ(carsOf(n), (Cars{3, 2, 1}));  // it faced the siding's way: leaves turned about
    EXPECT_EQ(c.carCount, 3);
    EXPECT_EQ(c.pathPos, 0);
    EXPECT_EQ(c.path[0], -1);
    EXPECT_EQ(c.turnbackTrack(), 15);
    EXPECT_TRUE(logged("● createTrainEx: 新回送列車を生成"));
}

TEST_F(TurnbackTest, UnnumberedArrivalTakesItsParentNumberWithSuffixM) {
    const int t = arriving();
    TrainRecord& r = TrainDB[t];
    // Facing +1 against the siding's -1, the continuing service keeps cars 1, 2, 3 in order.
    r.direction = 1;  // facing away from the siding's direction: cars keep their order
    r.arrivalService.number = 0;
    r.parentNumber = 25;
    ASSERT_EQ(createTrainEx(t), 0);
    // An arrival number of 0 is replaced by parentNumber 25, and suffix M goes on both identities.
    EXPECT_EQ(r.arrivalService.number, 25);
    EXPECT_STREQ(r.arrivalService.suffix, "M");
    EXPECT_STREQ(r.departureService.suffix, "M");
    EXPECT_EQ(r.actualArrival, 600);
    EXPECT_EQ(r.trainNo, 5224);  // deadheadNumber(25, -1, 1)
    EXPECT_EQ(carsOf(1), (Cars{1, 2, 3}));
}

TEST_F(TurnbackTest, RefusalsChangeNothing) {
    const int t = arriving();
    // Planned track 4 with platformLength -1 is refused with -1 and the 行先異常 log entry.
    TrainDB[t].plannedTrack = 4;
    gD.loc.platformLength[4] = -1;
    TrainRecord before = TrainDB[t];
    EXPECT_EQ(createTrainEx(t), -1);
    EXPECT_EQ(std::memcmp(&TrainDB[t], &before, sizeof before), 0);
    EXPECT_TRUE(logged("● createTrainEx: 行先異常"));

    TrainDB[t].plannedTrack = 15;
    // With three itinerary entries, trViaP 3 leaves no next stop, so the call returns -2.
    TrainDB[t].trViaP = 3;  // no further stop
    before = TrainDB[t];
    EXPECT_EQ(createTrainEx(t), -2);
    EXPECT_EQ(std::memcmp(&TrainDB[t], &before, sizeof before), 0);
    EXPECT_TRUE(logged("● createTrainEx: 経由異常"));
    EXPECT_EQ(gD.trainCount, 1);
}

}  // namespace
