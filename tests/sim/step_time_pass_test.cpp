// The time pass: appearance, the tick gate, the time-driven states, the
// departure notice, extra-train thinning and createPath.
#include "step_fixture.h"

#include <cstring>

#include "display/departure_board.h"
#include "display/platform_panel.h"
#include "sim/route_setting.h"
#include "sim/step_passes.h"
#include "sim/zaisen.h"

namespace {

// Fixture for the time pass. It runs only the clearing and the time pass, so the tests see which
// trains are handed on through trainHandled and the standing list, without any route being set.
class StepTimePass : public StepTest {
protected:
    // A train standing at platform 1 facing +1, in `state`.
    int standingTrain(i16 state, i16 destination = 22) {
        stationkit::TrainSpec spec;
        spec.state = state;
        spec.location = 1;
        spec.destination = destination;
        spec.exitLine = 22;
        const int t = stationkit::addTrain(spec);
        stationkit::placeTrainOnRoute(t, station.from1, station.p1 + 19);
        return t;
    }
    bool onStandingList(int t) const {
        // Only the first standingCount entries count as listed; entries beyond them are ignored.
        for (int k = 0; k < gD.standingCount; ++k)
            if (gD.standingList[k] == t) return true;
        return false;
    }
    // Only the clearing and the time pass of a step.
    void timePassOnly() {
        step::clearTick();
        step::timePass();
    }
};

// With the clock four minutes before the scheduled 600, ticks 0 to 9 of that minute leave the
// train scheduled.
TEST_F(StepTimePass, ScheduledTrainWaitsForTickTen) {
    const int t = scheduledTrain(1, 600, 605, 10);
    for (int tick = 0; tick < 10; ++tick) {
        setClock(596, tick);
        timePassOnly();
        EXPECT_EQ(TrainDB[t].state, stateScheduled) << tick;
    }
    setClock(596, 10);  // 10 mod 6 = 4: a train facing +1 is admitted
    timePassOnly();
    EXPECT_EQ(TrainDB[t].state, stateEntryReady);
}

TEST_F(StepTimePass, GateByTickAndDirection) {
    struct Case {
        i16 state;
        i16 direction;
        int tick;
        bool handled;
    };
    // Admission depends on state, direction and tick together. A departure facing +1 is admitted
    // at tick 4 but not at 2 or 12, and one facing -1 at tick 2. A shunt facing +1 is admitted at
    // tick 12 but not at 4 or 15, and one facing -1 not at tick 3.
    const Case cases[] = {
        {stateAtPlatform, 1, 4, true},      {stateAtPlatform, 1, 2, false},  {stateAtPlatform, -1, 2, true},
        {stateAtPlatform, 1, 12, false},    {stateAwaitingShunt, 1, 12, true}, {stateAwaitingShunt, 1, 4, false},
        {stateAwaitingShunt, 1, 15, false}, {stateAwaitingShunt, -1, 3, false},
    };
    for (const Case& c : cases) {
        // Each case runs on a freshly built station, so no earlier case's train or list entry
        // carries over.
        beginStationAgain();
        const int t = standingTrain(c.state);
        TrainDB[t].direction = c.direction;
        TrainDB[t].nextTime = 600;
        setClock(600, c.tick);
        timePassOnly();
        // Being marked handled and being put on the standing list must agree in every case.
        EXPECT_EQ(gD.trainHandled[t] == 1, c.handled) << c.state << " " << c.direction << " " << c.tick;
        EXPECT_EQ(onStandingList(t), c.handled) << c.state << " " << c.direction << " " << c.tick;
    }
}

// Tick 3 admits none of the cases above. With turnback track 17 set, the awaiting shunt is still
// listed at this odd tick, while a departing train with the same turnback track is not.
TEST_F(StepTimePass, TurnbackReservationAdmitsOddTicksExceptForDeparture) {
    stationkit::setTrack(17, 200, 210, -3);  // a turnback siding
    const int shunt = standingTrain(stateAwaitingShunt);
    TrainDB[shunt].turnbackTrack() = 17;
    TrainDB[shunt].nextTime = 600;
    const int departing = standingTrain(stateAtPlatform);
    TrainDB[departing].turnbackTrack() = 17;
    TrainDB[departing].nextTime = 600;
    setClock(600, 3);
    timePassOnly();
    EXPECT_TRUE(onStandingList(shunt));
    EXPECT_FALSE(onStandingList(departing));
}

// A state-three train with no home cell (-1) turns at once into an awaiting shunt with its refusal
// count cleared. One with a home cell keeps waiting until tick 22 of the minute and then enters.
TEST_F(StepTimePass, FirstMoveOfStateThree) {
    const int entering = standingTrain(stateEntryReady);
    TrainDB[entering].homeCell = 5;
    TrainDB[entering].schedArrival = 603;
    TrainDB[entering].nextTime = 600;
    const int shunting = standingTrain(stateEntryReady);
    TrainDB[shunting].homeCell = -1;
    TrainDB[shunting].schedArrival = 700;
    TrainDB[shunting].nextTime = 600;
    TrainDB[shunting].waitTicks = 9;
    setClock(600, 16);  // schedArrival - 3: the entering train waits for tick 22
    timePassOnly();
    EXPECT_EQ(TrainDB[entering].state, stateEntryReady);
    EXPECT_EQ(TrainDB[shunting].state, stateAwaitingShunt);
    EXPECT_EQ(TrainDB[shunting].waitTicks, 0);
    setClock(600, 22);
    timePassOnly();
    EXPECT_EQ(TrainDB[entering].state, stateEntering);
}

// One minute before departure, the pass sets progress to 100 and flashes the board of the train's
// location. Location 1 drives board 1, and location 11 drives board 0.
TEST_F(StepTimePass, DepartureNoticeOnceAndNotForKindNine) {
    const int t = standingTrain(stateAtPlatform);
    TrainDB[t].nextTime = 601;
    setClock(600, 0);
    timePassOnly();
    EXPECT_EQ(TrainDB[t].progress, 100);
    EXPECT_EQ(gD.departureBoards[1].flash, 1);
    // Clearing the flash and running the pass again in the same minute shows that the notice is
    // not given a second time.
    gD.departureBoards[1].flash = 0;
    timePassOnly();
    EXPECT_EQ(gD.departureBoards[1].flash, 0);

    beginStationAgain();
    const int k9 = standingTrain(stateAtPlatform);
    TrainDB[k9].nextTime = 601;
    // A kind-9 departure still gets progress 100 but flashes no board.
    TrainDB[k9].departureService.kind = 9;
    setClock(600, 0);
    timePassOnly();
    EXPECT_EQ(TrainDB[k9].progress, 100);
    EXPECT_EQ(gD.departureBoards[1].flash, 0);

    beginStationAgain();
    const int at11 = standingTrain(stateAtPlatform);
    TrainDB[at11].location = 11;
    TrainDB[at11].nextTime = 601;
    setClock(600, 0);
    timePassOnly();
    EXPECT_EQ(gD.departureBoards[0].flash, 1);
}

// With rinjiOpt set, the class-10006 extra is thinned. Its record is freed, its occupancy of
// location 1 is dropped, and the panel no longer shows it in front. The class-8 train beside it is
// untouched.
TEST_F(StepTimePass, ThinningDeletesFromEveryList) {
    gC.rinjiOpt = 1;
    const int extra = standingTrain(stateAtPlatform);
    TrainDB[extra].extraClass = 10006;
    TrainDB[extra].nextTime = 602;
    zaisenRegister(1, static_cast<i16>(extra), 1);
    setPlatformPanel(static_cast<i16>(extra), 1);
    const int kept = standingTrain(stateAtPlatform);
    TrainDB[kept].extraClass = 8;
    TrainDB[kept].nextTime = 602;
    setClock(600, 0);
    timePassOnly();
    EXPECT_EQ(TrainDB[extra].state, stateFree);
    EXPECT_EQ(gD.zaisen[1].count, 0);
    EXPECT_NE(gD.platformPanels[1].front, extra);
    EXPECT_EQ(TrainDB[kept].state, stateAtPlatform);
}

// The reprocess mark is set even though nextTime 900 is far past the clock.
TEST_F(StepTimePass, ReprocessMarkOnPlannedTrack253) {
    const int t = standingTrain(stateAwaitingShunt);
    TrainDB[t].plannedTrack = processOnArrival;
    TrainDB[t].nextTime = 900;
    setClock(600, 0);
    timePassOnly();
    EXPECT_EQ(step::reprocessMark[t], 1);
}

TEST_F(StepTimePass, StandingListKeepsItsBound) {
    // Appending past standingMax leaves the count at standingMax and writes a log line naming the
    // standing list.
    for (int i = 0; i < 120; ++i) step::appendStanding(static_cast<i16>(i % 5));
    EXPECT_EQ(gD.standingCount, standingMax);
    EXPECT_TRUE(logged("待機リスト"));
}

struct AppearanceCase {
    const char* name;
    int runFlg;
    const char* prefix;
    // In these cases carriedDelay is the appearance minute less 596, never below 0: 600 gives 4,
    // 598 gives 2, 602 gives 6, and 590 gives 0.
    int appearMinute;  // schedArrival is 600
    i16 expectDestination;
    u16 expectTrainNo;
    i16 expectDelay;
};

class StepAppearance : public StepTimePass, public ::testing::WithParamInterface<AppearanceCase> {};

TEST_P(StepAppearance, CreatePathFillsTheTrain) {
    const AppearanceCase& c = GetParam();
    gC.runFlg = static_cast<i16>(c.runFlg);
    const int t = scheduledTrain(1, 600, 610, 500);
    TrainRecord& r = TrainDB[t];
    std::strcpy(r.arrivalService.prefix, c.prefix);
    stationkit::setItinerary(t, {2, 14, 22});
    setClock(c.appearMinute, 10);
    ASSERT_EQ(createPath(static_cast<i16>(t)), 0);
    EXPECT_EQ(r.destination, c.expectDestination);
    EXPECT_EQ(r.plannedTrack, c.expectDestination);
    EXPECT_EQ(r.trainNo, c.expectTrainNo);
    EXPECT_EQ(r.carriedDelay, c.expectDelay);
    // Only run mode 0 keeps the first itinerary entry; the other modes overwrite it with the
    // chosen destination.
    EXPECT_EQ(r.viaTrackArea[0], c.runFlg == 0 ? 2 : c.expectDestination);
    EXPECT_EQ(r.viaTrackArea[1], 14);
    EXPECT_EQ(r.viaTrackArea[2], 22);
    // The head cell must be the path cell at pathPos, and both the home and the stop cell are the
    // home signal of line end 21.
    EXPECT_EQ(r.path[r.pathPos], r.headCell);
    EXPECT_EQ(r.homeCell, station.home21());
    EXPECT_EQ(r.stopCell, station.home21());
    EXPECT_EQ(gD.singleLineCount, 99);
}

// The 回 prefix adds 10000 to the train number, so 500 becomes 10500.
INSTANTIATE_TEST_SUITE_P(Cases, StepAppearance,
                         ::testing::Values(AppearanceCase{"auto1", 0, "", 590, 1, 500, 0},
                                           AppearanceCase{"auto2", 1, "", 600, 255, 500, 4},
                                           AppearanceCase{"manual", 3, "", 598, 256, 500, 2},
                                           AppearanceCase{"deadhead", 0, "回", 602, 1, 10500, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// createPath refuses with -2 in three cases: when singleLineCount is 0, when singleLineNextMinute
// is still ahead of the clock, and when location 21 is held. A refusal leaves location at 0 and
// singleLineCount unchanged.
TEST_F(StepTimePass, CreatePathRefusals) {
    const int t = scheduledTrain(1, 600, 610, 500);
    setClock(600, 10);
    gD.singleLineCount = 0;
    EXPECT_EQ(createPath(static_cast<i16>(t)), -2);
    gD.singleLineCount = 5;
    gD.singleLineNextMinute = 601;
    EXPECT_EQ(createPath(static_cast<i16>(t)), -2);
    gD.singleLineNextMinute = 0;
    const int blocker = standingTrain(stateAtPlatform);
    zaisenRegister(21, static_cast<i16>(blocker), 1);
    EXPECT_EQ(createPath(static_cast<i16>(t)), -2);
    EXPECT_EQ(TrainDB[t].location, 0);
    EXPECT_EQ(gD.singleLineCount, 5);
}

// An entry with no route is refused like a held one, and the log names the entry.
TEST_F(StepTimePass, CreatePathWithoutRouteRefusesAndLogs) {
    const int t = scheduledTrain(1, 600, 610, 500);
    TrainDB[t].entryLocation = 23;  // no route starts there
    setClock(600, 10);
    EXPECT_EQ(createPath(static_cast<i16>(t)), -2);
    EXPECT_EQ(TrainDB[t].location, 0);
    EXPECT_TRUE(logged("入口 23"));
}

TEST_F(StepTimePass, CarCountIgnoresTheSixteenthSlot) {
    const int t = scheduledTrain(1, 600, 610, 500);
    // All sixteen car slots are filled, yet only fifteen are counted.
    for (unsigned char& car : TrainDB[t].cars) car = 3;
    setClock(600, 10);
    ASSERT_EQ(createPath(static_cast<i16>(t)), 0);
    EXPECT_EQ(TrainDB[t].carCount, 15);
}

// In the manual run the appearing train's plan leaves the first slots. Slot 0 becomes -1, the
// first stop moves to slot 10, slot 11 holds 256, and shuntPermit becomes 51.
TEST_F(StepTimePass, ManualRunMovesShortPlanToPlayerSlots) {
    gC.runFlg = 3;
    const int t = scheduledTrain(1, 600, 610, 500);
    stationkit::setItinerary(t, {14, 2});
    setClock(596, 10);
    timePassOnly();
    const TrainRecord& r = TrainDB[t];
    ASSERT_EQ(r.state, stateEntryReady);
    EXPECT_EQ(r.shuntPermit(), 51);
    EXPECT_EQ(r.viaTrackArea[0], -1);
    EXPECT_EQ(r.viaTrackArea[10], 14);
    EXPECT_EQ(r.viaTrackArea[11], 256);
}

// The appearance of a class-9 train frees the scheduled extra of class 10002 in the same pass.
TEST_F(StepTimePass, ClassNineAppearanceCancelsScheduledExtras) {
    const int nine = scheduledTrain(1, 600, 610, 500);
    TrainDB[nine].extraClass = 9;
    const int extra = scheduledTrain(2, 700, 710, 600);
    TrainDB[extra].extraClass = 10002;
    setClock(596, 10);
    timePassOnly();
    EXPECT_EQ(TrainDB[nine].state, stateEntryReady);
    EXPECT_EQ(TrainDB[extra].state, stateFree);
}

}  // namespace

namespace {

// The stabled partner stands at location 1. Once it is found, the waiting train becomes a fixed
// shunt to platform 1 with its refusal count cleared. It is not listed in the same pass, only from
// the next admitting tick, 12.
TEST_F(StepTimePass, PartnerFoundTurnsStateTenIntoThirteen) {
    const int partner = standingTrain(stateStabled, 1);
    TrainDB[partner].trainNo = 4321;
    TrainDB[partner].nextTime = 14400;
    zaisenRegister(1, static_cast<i16>(partner), 2);
    const int t = standingTrain(stateAwaitingPartner);
    TrainRecord& r = TrainDB[t];
    r.location = 2;
    r.plannedTrack = 14321;
    r.nextTime = 600;
    r.waitTicks = 7;
    setClock(600, 6);  // states 10, 12 and 13 act at h = 0
    timePassOnly();
    EXPECT_EQ(r.state, stateAwaitingShuntFixed);
    EXPECT_EQ(r.destination, 1);
    EXPECT_EQ(r.plannedTrack, 1);
    EXPECT_EQ(r.fixedTrack, 1);
    EXPECT_EQ(r.fixedKind, 1);
    EXPECT_EQ(r.waitTicks, 0);
    EXPECT_FALSE(onStandingList(t));  // asks for its route from the next gate on
    setClock(600, 12);
    timePassOnly();
    EXPECT_TRUE(onStandingList(t));
}

// Without a partner the train keeps its state, but it is still marked handled.
TEST_F(StepTimePass, NoPartnerKeepsWaiting) {
    const int t = standingTrain(stateAwaitingPartner);
    TrainDB[t].plannedTrack = 19999;
    TrainDB[t].nextTime = 600;
    setClock(600, 6);
    timePassOnly();
    EXPECT_EQ(TrainDB[t].state, stateAwaitingPartner);
    EXPECT_EQ(gD.trainHandled[t], 1);
}

}  // namespace
