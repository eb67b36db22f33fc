// The next action after arrival: the itinerary continues or ends, with the
// departure time, the next target by run mode and the departure identity.
#include "step_fixture.h"

#include <cstring>

#include "sim/route_setting.h"
#include "sim/step_passes.h"

namespace {

class StepNextAction : public StepTest {
protected:
    // A train that has just arrived at `location`.
    int arrived(i16 location, std::initializer_list<int> itinerary) {
        stationkit::TrainSpec spec;
        spec.state = stateRunning;
        spec.location = location;
        spec.destination = location;
        spec.exitLine = 22;
        const int t = stationkit::addTrain(spec);
        stationkit::placeTrainOnRoute(t, station.from1, station.p1 + 19);
        stationkit::setItinerary(t, itinerary);
        return t;
    }
};

TEST_F(StepNextAction, AutomaticTwoLeavesPlatformsOpenExceptTheLastStop) {
    gC.runFlg = 1;
    setClock(600, 0);
    const int t = arrived(1, {5, 14, 5});
    TrainRecord& r = TrainDB[t];
    step::advanceItinerary(static_cast<i16>(t), false);
    EXPECT_EQ(r.destination, anyFreePlatform);
    EXPECT_EQ(r.state, stateAwaitingShunt);
    EXPECT_EQ(r.arrivalService.kind, 9);
    EXPECT_EQ(r.trViaP, 1);
    r.trViaP = 2;
    step::advanceItinerary(static_cast<i16>(t), false);
    EXPECT_EQ(r.destination, 5);  // the last entry keeps its platform
}

TEST_F(StepNextAction, ManualRunLeavesEveryPlatformToThePlayer) {
    gC.runFlg = 3;
    setClock(600, 0);
    const int t = arrived(1, {5, 14, 5});
    TrainRecord& r = TrainDB[t];
    r.trViaP = 2;
    step::advanceItinerary(static_cast<i16>(t), false);
    EXPECT_EQ(r.destination, notYetGiven);
    EXPECT_EQ(r.state, stateAwaitingChoice);
    EXPECT_TRUE(played(12));
}

TEST_F(StepNextAction, CouplingPointBecomesTheFixedTrack) {
    setClock(600, 0);
    const int t = arrived(2, {254, 22});
    TrainRecord& r = TrainDB[t];
    step::advanceItinerary(static_cast<i16>(t), false);
    EXPECT_EQ(r.viaTrackArea[0], 2);
    EXPECT_EQ(r.fixedTrack, 2);
    EXPECT_EQ(r.fixedKind, 3);
    EXPECT_EQ(r.partnerTrain, t);
}

TEST_F(StepNextAction, SidingStopsLeaveTwoMinutesEarly) {
    setClock(600, 0);
    const int t = arrived(12, {1});
    TrainRecord& r = TrainDB[t];
    r.viaTime[0] = 630;
    step::advanceItinerary(static_cast<i16>(t), false);
    EXPECT_EQ(r.nextTime, 628);
}

struct FinalStopCase {
    const char* name;
    const char* arrivalPrefix;
    const char* departurePrefix;
    bool sameNumber;
    int tick;
    int expectNextTime;  // with gameClock 605 and schedDeparture 600
};

class StepFinalStop : public StepNextAction, public ::testing::WithParamInterface<FinalStopCase> {};

TEST_P(StepFinalStop, DepartureTime) {
    const FinalStopCase& c = GetParam();
    setClock(605, c.tick);
    const int t = arrived(1, {});
    TrainRecord& r = TrainDB[t];
    r.schedDeparture = 600;
    std::strcpy(r.arrivalService.prefix, c.arrivalPrefix);
    std::strcpy(r.departureService.prefix, c.departurePrefix);
    r.arrivalService.number = 100;
    r.departureService.number = c.sameNumber ? 100 : 101;
    step::advanceItinerary(static_cast<i16>(t), false);
    EXPECT_EQ(r.nextTime, c.expectNextTime);
    EXPECT_EQ(r.state, stateAtPlatform);
    EXPECT_EQ(r.destination, 22);
}

INSTANTIATE_TEST_SUITE_P(Cases, StepFinalStop,
                         ::testing::Values(FinalStopCase{"early_tick", "", "", false, 3, 607},
                                           FinalStopCase{"same_service", "", "", true, 3, 606},
                                           FinalStopCase{"late_tick", "", "", false, 12, 608},
                                           FinalStopCase{"same_late", "", "", true, 12, 607},
                                           FinalStopCase{"freight", "貨", "", false, 3, 600},
                                           FinalStopCase{"deadheads", "回", "回", false, 3, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StepNextAction, DepartureIdentityOnlyWithANumber) {
    setClock(600, 0);
    const int t = arrived(1, {});
    TrainRecord& r = TrainDB[t];
    r.schedDeparture = 620;
    r.trainNo = 321;
    r.arrivalService.number = 321;
    r.departureService.number = 0;
    std::strcpy(r.departureService.serviceName, "X");
    step::advanceItinerary(static_cast<i16>(t), false);
    EXPECT_EQ(r.trainNo, 321);
    EXPECT_STREQ(r.arrivalService.serviceName, "");

    const int d = arrived(1, {});
    TrainRecord& q = TrainDB[d];
    q.schedDeparture = 620;
    q.departureService.number = 555;
    std::strcpy(q.departureService.prefix, "回");
    std::memset(q.departureService.destName, 'A', sizeof q.departureService.destName);  // no NUL in the field
    step::advanceItinerary(static_cast<i16>(d), false);
    EXPECT_EQ(q.trainNo, 10555);
    EXPECT_EQ(q.arrivalService.number, 555);
    EXPECT_EQ(q.arrivalService.destName[sizeof q.arrivalService.destName - 1], '\0');
}

TEST_F(StepNextAction, ReprocessedTrainKeepsItsState) {
    setClock(600, 0);
    const int t = arrived(1, {14});
    TrainRecord& r = TrainDB[t];
    r.state = stateAtPlatform;
    step::advanceItinerary(static_cast<i16>(t), true);
    EXPECT_EQ(r.state, stateAtPlatform);
    EXPECT_EQ(r.destination, 14);
}

}  // namespace

// A start preset is written from a run with fixed platforms. Loaded into run
// mode 1 or 2, the trains already on the diagram get the platforms still ahead
// of them left open, as trains that appear in these modes have them: a set
// waiting in a siding for its platform would otherwise wait for ever for one
// that an open-platform train has taken (and that train, for the siding).
TEST_F(StepNextAction, RestoredTrainsGetTheirPlatformsLeftOpenInTheOpenModes) {
    struct Case {
        int runFlg;
        bool fixed;     // the destination was fixed by a coupling
        bool opened;    // destination and stops ahead become any free platform
    };
    for (const Case c : {Case{0, false, false}, Case{1, false, true}, Case{2, false, true}, Case{3, false, false},
                         Case{1, true, false}}) {
        SCOPED_TRACE(c.runFlg);
        beginStationAgain();
        gC.runFlg = static_cast<i16>(c.runFlg);
        setClock(600, 0);
        const int t = arrived(14, {3, 14, 5, 2});  // stood at 3, now in siding 14 for 5, later to 2
        TrainRecord& r = TrainDB[t];
        r.state = stateAwaitingShunt;
        r.trViaP = 2;
        r.destination = r.plannedTrack = 5;
        if (c.fixed) r.fixedKind = 3, r.fixedTrack = 5;
        const int scheduled = scheduledTrain(4, 700, 705, 900);
        leaveRestoredPlatformsOpen();
        const i16 open = c.opened ? anyFreePlatform : 5;
        EXPECT_EQ(r.destination, c.fixed ? 5 : open);
        EXPECT_EQ(r.plannedTrack, r.destination);
        EXPECT_EQ(r.viaTrackArea[0], 3);  // passed stops stay
        EXPECT_EQ(r.viaTrackArea[2], c.runFlg == 1 || c.runFlg == 2 ? anyFreePlatform : 5);
        EXPECT_EQ(r.viaTrackArea[3], c.runFlg == 1 || c.runFlg == 2 ? anyFreePlatform : 2);
        EXPECT_EQ(TrainDB[scheduled].destination, 4);  // opened when it appears
    }
}
