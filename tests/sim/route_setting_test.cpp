/*
 * Exercises `setPath`, which checks or picks a train's destination, searches the route table from
 * its location for a route whose cells are free of other trains' marks, records `path`, `pS`,
 * `pE`, `homeCell` and `stopCell` in its `TrainRecord`, registers it in the occupancy table and
 * returns a `path*` code. The `StationTest` fixture provides `station`, a small layout with line
 * ends 21 and 22 and platforms 1 and 2. Its helpers place a train either waiting at the home
 * signal of line end 21 or standing at a platform already registered as present. Each test then
 * alters cell states, occupancy, route cells or train fields and checks the returned code, the
 * recorded fields and the log. When the automatic choice `anyFreePlatform` fails, the train's
 * destination must read `anyFreePlatform` again afterwards.
 */
#include "sim/route_setting.h"

#include "platform/sys/text.h"
#include "sim/cells.h"
#include "sim/zaisen.h"
#include "station_fixture.h"
#include "stationkit/validator.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace stationkit;

// Route paths are padded with -1, so only real cells are kept; this lets tests compare paths and
// search them for a cell.
std::vector<i16> pathOf(int t) {
    std::vector<i16> cells;
    for (i16 c : TrainDB[t].path)
        if (c != -1) cells.push_back(c);
    return cells;
}

bool contains(const std::vector<i16>& cells, int c) { return std::find(cells.begin(), cells.end(), c) != cells.end(); }

class RouteTest : public StationTest {
protected:
    // A train waiting at the home signal of line end 21, facing +1.
    int enteringTrain(i16 destination, int cars = 4, const char* prefix = "普") {
        // Train numbers are 100 plus the train count at creation, so they can be predicted in log
        // lines: the second train added is numbered 101.
        TrainSpec spec;
        spec.state = stateAtHomeSignal;
        spec.location = 21;
        spec.destination = destination;
        spec.cars = cars;
        spec.trainNo = static_cast<u16>(100 + gD.trainCount);
        spec.arrivalPrefix = prefix;
        spec.departurePrefix = prefix;
        spec.exitLine = 22;
        const int t = addTrain(spec);
        // The train is laid along route `to1` with its head at the home signal. `setPath` refuses
        // a train whose head is not on the route it tests.
        placeTrainOnRoute(t, station.to1, station.home21());
        return t;
    }
    // A train standing at a platform with its head on its stop cell.
    int standingTrain(int platform, i16 destination, int cars = 4, i16 direction = 1) {
        TrainSpec spec;
        spec.state = stateAtPlatform;
        spec.location = static_cast<i16>(platform);
        spec.destination = destination;
        spec.cars = cars;
        spec.direction = direction;
        spec.trainNo = static_cast<u16>(100 + gD.trainCount);
        spec.exitLine = 22;
        const int t = addTrain(spec);
        const int first = platform == 1 ? station.p1 : station.p2;
        // The head comes from the platform's stop-cell table for this direction and car count. The
        // 22 platform cells are laid in reverse for direction -1.
        const int head = direction > 0 ? gD.loc.stopCellPlus[platform][cars] : gD.loc.stopCellMinus[platform][cars];
        placeTrain(t, direction > 0 ? cellRun(first, first + 21) : cellRun(first + 21, first), head);
        // A standing train holds a present pair at its platform. Tests such as `BusyDestination`
        // rely on that pair to make the platform busy.
        zaisenRegister(static_cast<i16>(platform), static_cast<i16>(t), zaisenPresent);
        return t;
    }
    // Siding 12 behind platform 1, reached by reversing out of it; trains stand there facing -1.
    int addSidingBehindPlatform1() {
        // The route from platform 1 runs the platform cells backwards into the siding, which is
        // why trains going there turn to direction -1. `candidatesFromRoutes` must run after
        // `addRoute` so the automatic choice sees the new track.
        const int sw = layCells(4, 300, 450, -10, -5, 30);
        const int sd = layCells(20, 100, 420, 10, 0);
        setTrack(12, sd, sd + 19, 0, 9, -1);
        addRoute(1, 12, joinRuns({cellRun(station.p1 + 21, station.p1), cellRun(sw + 3, sw), cellRun(sd + 19, sd)}));
        candidatesFromRoutes();
        return sd;
    }
    // Siding 12 entered from line end 21; a second train stops behind the first.
    int addSidingFromLineEnd() {
        const int sw = layCells(4, 300, 560, 10, 5, 30);
        const int sd = layCells(20, 340, 580, 10, 0);
        setTrack(12, sd, sd + 19, 0, 9);
        // An n-car train stops at sd + 2(n-1) + 1, capped at sd + 17, and entry 0 is sd + 17. For
        // example, 3 cars stop at sd + 5, just behind a 6-car train standing at sd + 17.
        for (int n = 1; n <= 12; ++n) setStopCell(12, -1, n, std::min(sd + 2 * (n - 1) + 1, sd + 17));
        setStopCell(12, -1, 0, sd + 17);
        addRoute(21, 12, joinRuns({cellRun(station.line21, station.line21 + 29), cellRun(sw, sw + 3),
                                   cellRun(sd, sd + 19)}));
        candidatesFromRoutes();
        return sd;
    }
    // The station validator must report no faults; otherwise the first message is shown.
    void expectSound() {
        std::vector<std::string> messages;
        EXPECT_EQ(validateStation(&messages), 0) << (messages.empty() ? "" : messages[0]);
    }
};

TEST_F(RouteTest, EntryRouteIsSetAndAnnounced) {
    const int t = enteringTrain(1);
    expectSound();
    repaintCells(1);
    ASSERT_EQ(setPath(static_cast<i16>(t)), pathSet);
    const TrainRecord& r = TrainDB[t];
    EXPECT_EQ(r.destination, 1);
    EXPECT_EQ(r.pS, station.home21());
    EXPECT_EQ(r.pE, station.p1);
    EXPECT_EQ(r.homeCell, station.home21());
    EXPECT_EQ(r.stopCell, station.p1 + 19);
    const auto cells = pathOf(t);
    EXPECT_EQ(cells.front(), station.line21);
    // The path runs two cells past the stop cell p1 + 19, to p1 + 21.
    EXPECT_EQ(cells.back(), station.p1 + 21);  // two cells beyond the stop
    EXPECT_EQ(r.path[r.pathPos], station.home21());
    EXPECT_EQ(r.headCell, station.home21());
    // The train is registered both at the line end it leaves and, as present, at its platform; the
    // approach queue, panel and departure board are set for platform 1.
    EXPECT_EQ(gD.zaisen[21].pairs[0].train, t);
    EXPECT_EQ(gD.zaisen[1].pairs[0].train, t);
    EXPECT_EQ(gD.zaisen[1].pairs[0].status, zaisenPresent);
    EXPECT_EQ(gD.approachQueues[1].front, t);
    EXPECT_EQ(gD.platformPanels[1].front, t);
    EXPECT_EQ(gD.departureBoards[1].next, t);
    char line[96];
    // The logged check ends at the stop cell p1 + 19, even though `pE` is p1.
    std::snprintf(line, sizeof line, "(21->1) pS=%d pE=%d パス検索", station.home21(), station.p1 + 19);
    EXPECT_TRUE(logged(line));  // the check runs from the home signal to the stop cell
    EXPECT_TRUE(logged("在線ＤＢ確認　1 (rc=0)"));
}

TEST_F(RouteTest, DepartureRouteToLineEnd) {
    const int t = standingTrain(1, 22, 4);
    ASSERT_EQ(setPath(static_cast<i16>(t)), pathSet);
    const TrainRecord& r = TrainDB[t];
    EXPECT_EQ(r.pS, station.p1 + 21);
    // For a departure, `pS` is the platform's far end p1 + 21, and the check ends at line22 + 2,
    // where `homeCell` also lies.
    EXPECT_EQ(r.pE, station.line22 + 2);
    EXPECT_EQ(r.stopCell, station.line22 + 20);
    EXPECT_EQ(r.homeCell, station.line22 + 2);
    const auto cells = pathOf(t);
    EXPECT_EQ(cells.front(), r.tailCell);  // the path starts at the tail
    EXPECT_EQ(cells.back(), station.line22 + 22);
    EXPECT_EQ(r.path[r.pathPos], r.headCell);
    EXPECT_EQ(gD.zaisen[1].pairs[0].status, zaisenPresent);
    EXPECT_EQ(gD.zaisen[22].pairs[0].train, t);
    // A departure to a line end adds nothing to an approach queue.
    EXPECT_EQ(gD.approachQueues[2].front, -1);  // only trains from a line end queue
}

TEST_F(RouteTest, UndecidedDestinations) {
    // These destinations are not tracks to route to, so `setPath` returns `pathUndecided` and
    // leaves each destination as it was.
    for (i16 d : {i16{256}, i16{254}, i16{253}, i16{10005}}) {
        const int t = enteringTrain(d);
        EXPECT_EQ(setPath(static_cast<i16>(t)), pathUndecided) << d;
        EXPECT_EQ(TrainDB[t].destination, d);
    }
    const int t = standingTrain(1, 1);
    // When the planned track is `notYetGiven`, the standing train's destination becomes
    // `notYetGiven` as well.
    TrainDB[t].plannedTrack = notYetGiven;
    EXPECT_EQ(setPath(static_cast<i16>(t)), pathUndecided);
    EXPECT_EQ(TrainDB[t].destination, notYetGiven);
}

TEST_F(RouteTest, BusyDestination) {
    standingTrain(1, 22);
    const int t = enteringTrain(1);
    EXPECT_EQ(setPath(static_cast<i16>(t)), pathTrackBusy);
    EXPECT_EQ(TrainDB[t].destination, 1);
    // The refusal comes before the occupancy check is logged.
    EXPECT_TRUE(logged("在線ＤＢ確認") == false);
}

TEST_F(RouteTest, NoFreePlatformLeavesAutomaticChoice) {
    standingTrain(1, 22);
    standingTrain(2, 22);
    const int t = enteringTrain(anyFreePlatform);
    EXPECT_EQ(setPath(static_cast<i16>(t)), pathNoFreeTrack);
    // With both platforms occupied, the automatic choice finds nothing, and the destination is set
    // back to `anyFreePlatform`.
    EXPECT_EQ(TrainDB[t].destination, anyFreePlatform);
}

// Line end 21 fans out to platforms 1..6; each of the first five is passed
// over for its own reason, and the test shows which one a train takes.
TEST_F(RouteTest, AutomaticChoiceSkipsEachKindOfCandidate) {
    // Platform 1 is busy, 2 is too long for 4 cars, 3's platform is too short, 4 cannot reach line
    // end 22, and 5 has no platform. An ordinary train takes 6. A freight train may use 3, or 5
    // when 3 is busy, but still not 2 or 4. A manual run skips the reachability test and takes 4.
    const struct {
        const char* what;
        int runFlg;
        const char* prefix;
        bool busy3;
        int chosen;
    } cases[] = {
        {"ordinary train, automatic", 0, "普", false, 6},
        {"freight train needs no platform length", 0, "貨", false, 3},
        {"freight train needs no platform", 0, "貨", true, 5},
        {"manual run does not test the next target", 3, "普", false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row rebuilds the station from scratch, so registrations and length changes do not
        // carry over between rows.
        beginStation();
        station = SmallStation{};
        const int line = layCells(30, 0, 500, 10, 0);
        const int exit = layCells(30, 900, 500, 10, 0);
        setLineEnd(21, 1, line + 20, line + 24, line + 2, 10);
        setLineEnd(22, 1, exit + 10, exit + 2, exit + 20, 10);
        for (int k = 1; k <= 6; ++k) {
            const int track = layCells(22, 340, 300 + 40 * k, 10, 0);
            setTrack(k, track, track + 21, 10);
            addRoute(21, k, joinRuns({cellRun(line, line + 29), cellRun(track, track + 21)}));
            if (k != 4) addRoute(k, 22, joinRuns({cellRun(track, track + 21), cellRun(exit, exit + 29)}));
        }
        gD.loc.maxLength[2] = 3;       // 2: too long for the track
        gD.loc.platformLength[3] = 3;  // 3: platform too short
        gD.loc.platformLength[5] = 0;  // 5: no platform; 4: line end 22 not reachable
        candidatesFromRoutes();
        expectSound();
        gC.runFlg = static_cast<i16>(c.runFlg);
        TrainSpec busy;
        // A default train serves only as the occupant that makes platforms busy.
        const int other = addTrain(busy);
        zaisenRegister(1, static_cast<i16>(other), zaisenPresent);  // 1: busy
        if (c.busy3) zaisenRegister(3, static_cast<i16>(other), zaisenPresent);

        TrainSpec spec;
        spec.state = stateAtHomeSignal;
        spec.location = 21;
        spec.destination = anyFreePlatform;
        spec.cars = 4;
        spec.arrivalPrefix = c.prefix;
        spec.departurePrefix = "普";
        spec.exitLine = 22;
        const int t = addTrain(spec);
        // Route 0 is the first one added, from line end 21 to platform 1; the head is placed on
        // its cell line + 24.
        placeTrainOnRoute(t, 0, line + 24);
        EXPECT_EQ(setPath(static_cast<i16>(t)), pathSet);
        EXPECT_EQ(TrainDB[t].destination, c.chosen);
        EXPECT_EQ(TrainDB[t].plannedTrack, c.chosen);
        char line_[64];
        // The choice log line names the chosen platform and its return code.
        std::snprintf(line_, sizeof line_, "(x=%d rc=0) ", c.chosen);
        EXPECT_TRUE(logged(line_));
    }
}

TEST_F(RouteTest, BlockedFirstRouteSecondTaken) {
    const int alt = layCells(4, 300, 480, 10, -3);
    addRoute(21, 1, joinRuns({cellRun(station.line21, station.line21 + 29), cellRun(alt, alt + 3),
                              cellRun(station.p1, station.p1 + 21)}));
    expectSound();
    const int blocker = standingTrain(2, 22);
    // A foreign mark on the first route's switch cell forces `setPath` to take the second route
    // through `alt`.
    gD.zahyo.cellState[station.switch1 + 1] = 5;
    gD.zahyo.cellTrain[station.switch1 + 1] = static_cast<i16>(blocker);
    const int t = enteringTrain(1);
    ASSERT_EQ(setPath(static_cast<i16>(t)), pathSet);
    EXPECT_TRUE(contains(pathOf(t), alt + 1));
    EXPECT_FALSE(contains(pathOf(t), station.switch1 + 1));

    // Both blocked: no clear route; an automatic choice is undone.
    gD.zahyo.cellState[alt + 2] = 251;
    gD.zahyo.cellTrain[alt + 2] = static_cast<i16>(blocker);
    const int u = enteringTrain(anyFreePlatform);
    // Platform 2 is made busy and platform 1 is freed, so the only candidate is platform 1, and
    // both of its routes are blocked.
    zaisenRegister(2, static_cast<i16>(u), zaisenReserved);  // platform 2 not free
    zaisenRemove(1, static_cast<i16>(t));
    EXPECT_EQ(setPath(static_cast<i16>(u)), pathNoClearRoute);
    EXPECT_EQ(TrainDB[u].destination, anyFreePlatform);
}

TEST_F(RouteTest, OwnMarksDoNotBlock) {
    const int t = enteringTrain(1);
    for (int c = station.switch1; c < station.switch1 + 4; ++c) {
        // Cells marked 251 or 3 by the train itself do not block its own route.
        gD.zahyo.cellState[c] = c % 2 ? 251 : 3;
        gD.zahyo.cellTrain[c] = static_cast<i16>(t);
    }
    gD.zahyo.cellState[station.line21 + 26] = 203;  // a waiting head mark never conflicts
    EXPECT_EQ(setPath(static_cast<i16>(t)), pathSet);
}

TEST_F(RouteTest, ConflictCodesBlock) {
    const int other = standingTrain(2, 22);
    // Each of these codes, set by another train, blocks the route. The entering train is then
    // freed so the next code starts with a new train.
    for (i16 code : {i16{1}, i16{199}, i16{201}, i16{204}, i16{251}, i16{252}, i16{254}, i16{255}}) {
        SCOPED_TRACE(code);
        const int t = enteringTrain(1);
        gD.zahyo.cellState[station.switch1 + 2] = code;
        gD.zahyo.cellTrain[station.switch1 + 2] = static_cast<i16>(other);
        EXPECT_EQ(setPath(static_cast<i16>(t)), pathNoClearRoute);
        TrainDB[t].state = stateFree;
    }
    const int t = enteringTrain(1);
    // These codes never block. After each success, the train's pairs are removed so it can
    // register again.
    for (i16 code : {i16{202}, i16{203}, i16{205}, i16{206}, i16{241}, i16{253}, i16{10001}}) {
        gD.zahyo.cellState[station.switch1 + 2] = code;
        ASSERT_EQ(setPath(static_cast<i16>(t)), pathSet) << code;
        zaisenRemove(everyLocation, static_cast<i16>(t));
    }
}

TEST_F(RouteTest, RouteWithoutCheckStartIsPassedOver) {
    // A first route that skips the home signal cell would be taken untested.
    auto cells = joinRuns({cellRun(station.line21, station.line21 + 29), cellRun(station.switch1, station.switch1 + 3),
                           cellRun(station.p1, station.p1 + 21)});
    // Erasing element 24 drops cell line21 + 24 from the first route.
    cells.erase(cells.begin() + 24);
    // The route table is emptied so the faulty route is index 0 and the complete one index 1,
    // which the ASSERT confirms.
    gD.routes.routeCount = 0;
    addRoute(21, 1, cells);
    const int second = addRoute(21, 1, joinRuns({cellRun(station.line21, station.line21 + 29),
                                                 cellRun(station.switch1, station.switch1 + 3),
                                                 cellRun(station.p1, station.p1 + 21)}));
    ASSERT_EQ(second, 1);
    const int t = enteringTrain(1);
    ASSERT_EQ(setPath(static_cast<i16>(t)), pathSet);
    EXPECT_TRUE(logged("パスチェック開始点がない【ＤＢ異常】"));
    EXPECT_TRUE(contains(pathOf(t), station.home21()));

    // Only the faulty route remains, and platform 2 is closed, so the automatic choice has no
    // usable route.
    gD.routes.routeCount = 1;  // only the faulty route left
    const int u = enteringTrain(anyFreePlatform);
    zaisenRemove(everyLocation, static_cast<i16>(t));
    gC.platformClosed[2] = 1;
    EXPECT_EQ(setPath(static_cast<i16>(u)), pathNoClearRoute);
    EXPECT_EQ(TrainDB[u].destination, anyFreePlatform);
}

TEST_F(RouteTest, RouteMissingTheTrainIsRefused) {
    // A departure route that begins past the train's tail.
    const int t = standingTrain(1, 22, 8);
    const std::vector<i16> before = pathOf(t);
    // The route from platform 1 is rewritten to start at p1 + 15, with the rest padded with -1 up
    // to `routeCellMax`. An 8-car train's tail lies behind that start, so the route is refused,
    // the log entry is written and the old path is kept.
    gD.routes.routeCells[station.from1][0] = static_cast<i16>(station.p1 + 21);
    auto cells = joinRuns({cellRun(station.p1 + 15, station.p1 + 21), cellRun(station.out1, station.out1 + 3),
                           cellRun(station.line22, station.line22 + 29)});
    for (int j = 0; j < routeCellMax; ++j)
        gD.routes.routeCells[station.from1][j] = j < static_cast<int>(cells.size()) ? cells[j] : -1;
    EXPECT_EQ(setPath(static_cast<i16>(t)), pathNoClearRoute);
    EXPECT_TRUE(logged("列車位置がパス上にない【ＤＢ異常】"));
    EXPECT_EQ(pathOf(t), before);
    EXPECT_EQ(TrainDB[t].destination, 22);

    // An entering train whose head is not on the route; its automatic choice is undone.
    const int u = enteringTrain(anyFreePlatform);
    // Moving the head to line22 + 5 puts it off every route from line end 21.
    TrainDB[u].headCell = static_cast<i16>(station.line22 + 5);
    EXPECT_EQ(setPath(static_cast<i16>(u)), pathNoClearRoute);
    EXPECT_EQ(TrainDB[u].destination, anyFreePlatform);
    // No pair is left at platform 2 after the failed automatic choice.
    EXPECT_EQ(gD.zaisen[2].count, 0);
}

TEST_F(RouteTest, TrainDirectlyAhead) {
    // Moving line end 22's signal to the platform end puts the stabled train's cell inside the
    // checked stretch.
    gD.loc.homeSignalCell[22] = static_cast<i16>(station.p1 + 21);  // departure signal at the platform end
    TrainSpec spec;
    spec.state = stateStabled;
    spec.location = 1;
    spec.cars = 1;
    spec.trainNo = 77;
    const int ahead = addTrain(spec);
    const int t = standingTrain(1, 22, 2);
    placeTrainOnRoute(ahead, station.from1, station.p1 + 21);
    repaintCells(1);
    const std::vector<i16> before = pathOf(t);
    EXPECT_EQ(setPath(static_cast<i16>(t)), pathTrainAhead);
    // The log names both trains with their numbers: train 1 is numbered 101, and train 0 carries
    // its given number 77.
    EXPECT_TRUE(logged("前に他列車あり　自分：1(101)　相手：0(77)"));
    EXPECT_EQ(pathOf(t), before);
    EXPECT_EQ(gD.zaisen[22].count, 0);
}

TEST_F(RouteTest, StabledTrainAtDestination) {
    const int sd = addSidingBehindPlatform1();
    expectSound();
    TrainSpec spec;
    spec.state = stateStabled;
    spec.location = 12;
    spec.direction = -1;
    const int stabled = addTrain(spec);
    placeTrain(stabled, cellRun(sd + 19, sd), sd + 2);
    zaisenRegister(12, static_cast<i16>(stabled), zaisenPassive);

    const int t = standingTrain(1, 12);
    // With arrival kind 6 and next action 0, the stabled train on track 12 blocks with
    // `pathStabledTrainThere`. With next action 2 and kind 1, the train may go in.
    TrainDB[t].arrivalService.kind = 6;
    TrainDB[t].nextAction = 0;
    EXPECT_EQ(setPath(static_cast<i16>(t)), pathStabledTrainThere);
    TrainDB[t].destination = anyFreePlatform;  // automatic: restored after the choice
    setCandidates(1, {12, 22});
    // Track 12 is not free, so an automatic choice between 12 and 22 fails, and the destination is
    // restored.
    EXPECT_EQ(setPath(static_cast<i16>(t)), pathNoFreeTrack);  // 12 is not free for a choice
    TrainDB[t].destination = 12;
    TrainDB[t].state = stateAwaitingShunt;
    // Awaiting a shunt, the same request is reported as a busy track.
    EXPECT_EQ(setPath(static_cast<i16>(t)), pathTrackBusy);
    TrainDB[t].nextAction = 2;  // couples: may go in
    TrainDB[t].arrivalService.kind = 1;
    EXPECT_EQ(setPath(static_cast<i16>(t)), pathSet);
}

TEST_F(RouteTest, TwoTrainsOnTrack12) {
    const int sd = addSidingFromLineEnd();
    expectSound();
    TrainSpec spec;
    spec.state = stateAwaitingShunt;
    spec.location = 12;
    spec.cars = 6;
    spec.direction = -1;
    const int first = addTrain(spec);
    placeTrain(first, cellRun(sd, sd + 19), sd + 17);
    zaisenRegister(12, static_cast<i16>(first), zaisenPresent);
    repaintCells(1);
    // The first train's 6 cars make track 12 report 103, which lets a second train stop behind it.
    ASSERT_EQ(zaisenQuery(12), 103);

    const int four = enteringTrain(12, 4);
    // A 4-car train does not fit behind the first one, while a 3-car train does.
    EXPECT_EQ(setPath(static_cast<i16>(four)), pathTooLong);
    EXPECT_EQ(TrainDB[four].destination, 12);
    TrainDB[four].state = stateFree;

    const int three = enteringTrain(12, 3);
    ASSERT_EQ(setPath(static_cast<i16>(three)), pathSet);
    const TrainRecord& r = TrainDB[three];
    // The stop cell is sd + 5 from the 3-car entry. The car count stays that of the first train.
    EXPECT_EQ(r.pE, sd);                      // the check ends at the track end
    EXPECT_EQ(r.stopCell, sd + 5);            // entry 3, behind the first train
    EXPECT_EQ(r.direction, -1);               // entered from a line end
    EXPECT_EQ(gD.zaisen[12].count, 2);
    EXPECT_EQ(gD.zaisen[12].pairs[1].train, three);
    EXPECT_EQ(gD.pullOutCars[12], 6);

    // A moving train ahead on the siding refuses the route.
    zaisenRemove(12, static_cast<i16>(three));
    TrainDB[three].state = stateFree;
    // Once the first train is shunting, the siding is refused for another train.
    TrainDB[first].state = stateShunting;
    const int again = enteringTrain(12, 3);
    EXPECT_EQ(setPath(static_cast<i16>(again)), pathNoClearRoute);
}

TEST_F(RouteTest, EmptyTrack12TakesStopEntry0) {
    const int sd = addSidingFromLineEnd();
    const int t = enteringTrain(12, 5);
    ASSERT_EQ(setPath(static_cast<i16>(t)), pathSet);
    // On an empty track 12 the stop is entry 0, sd + 17, for any length, and `pullOutCars` takes
    // this train's 5 cars.
    EXPECT_EQ(TrainDB[t].stopCell, sd + 17);
    EXPECT_EQ(TrainDB[t].direction, -1);  // the negation of +1, its direction after the facing step
    EXPECT_EQ(gD.pullOutCars[12], 5);
    EXPECT_EQ(gD.zaisen[12].pairs[0].status, zaisenPresent);
}

TEST_F(RouteTest, TooLongForPlatform) {
    const int t = enteringTrain(2, 10);
    // A 10-car ordinary train is too long for platform 2, but a freight train is accepted.
    EXPECT_EQ(setPath(static_cast<i16>(t)), pathTooLong);
    const int freight = enteringTrain(2, 10, "貨");
    EXPECT_EQ(setPath(static_cast<i16>(freight)), pathSet);
    const int longest = enteringTrain(1, 11);
    EXPECT_EQ(setPath(static_cast<i16>(longest)), pathTooLong);  // maxLength 10
}

TEST_F(RouteTest, UnreachableDestination) {
    const int t = enteringTrain(22);
    // No route leads from line end 21 to 22; the train's state is left unchanged.
    EXPECT_EQ(setPath(static_cast<i16>(t)), pathUnreachable);
    EXPECT_EQ(TrainDB[t].destination, 22);
    EXPECT_EQ(TrainDB[t].state, stateAtHomeSignal);  // the step decides what follows
}

TEST_F(RouteTest, PlatformlessDepartureRefused) {
    // Platform 2 has length 0. An ordinary departure is refused under both run flags, with an (A)
    // or (M) log entry, and the train's shunt-ban setting is forced off to 51. A "回" departure is
    // routed.
    const struct {
        int runFlg;
        const char* prefix;
        int rc;
        const char* line;
    } cases[] = {
        {0, "普", pathUnreachable, "ホーム長０線発の進路構成不能（Ａ）"},
        {4, "普", pathUnreachable, "ホーム長０線発の進路構成不能（Ｍ）"},
        {0, "回", pathSet, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        station = buildSmallStation();
        gD.loc.platformLength[2] = 0;
        gC.runFlg = static_cast<i16>(c.runFlg);
        const int t = standingTrain(2, 22);
        copyText(TrainDB[t].departureService.prefix, sizeof TrainDB[t].departureService.prefix, c.prefix);
        EXPECT_EQ(setPath(static_cast<i16>(t)), c.rc);
        if (c.line) {
            EXPECT_TRUE(logged(c.line));
            EXPECT_TRUE(logged("当該列車の入換禁止設定を強制解除"));
            EXPECT_EQ(TrainDB[t].shuntPermit(), 51);
            EXPECT_EQ(TrainDB[t].destination, 22);
            EXPECT_EQ(TrainDB[t].state, stateAtPlatform);
        }
    }
}

TEST_F(RouteTest, FacingStepTurnsTrainIntoSiding) {
    const int sd = addSidingBehindPlatform1();
    expectSound();
    const int t = standingTrain(1, 12, 4);
    // Marking the first and last car shows that the car order is reversed when the train turns.
    TrainDB[t].cars[0] = 11;
    TrainDB[t].cars[3] = 14;
    const i16 oldHead = TrainDB[t].headCell, oldTail = TrainDB[t].tailCell;
    ASSERT_EQ(setPath(static_cast<i16>(t)), pathSet);
    const TrainRecord& r = TrainDB[t];
    // Reversing into the siding swaps head and tail and flips the direction to -1. The path starts
    // at the old head, now the tail, and the train stops at sd + 2.
    EXPECT_EQ(r.direction, -1);
    EXPECT_EQ(r.headCell, oldTail);
    EXPECT_EQ(r.tailCell, oldHead);
    EXPECT_EQ(r.cars[0], 14);
    EXPECT_EQ(r.cars[3], 11);
    EXPECT_EQ(r.pS, station.p1);
    EXPECT_EQ(r.path[0], oldHead);  // from the new tail on
    EXPECT_EQ(r.path[r.pathPos], oldTail);
    EXPECT_EQ(r.stopCell, sd + 2);
    EXPECT_EQ(gD.zaisen[1].pairs[0].status, zaisenPresent);
}

TEST_F(RouteTest, ShuntingRequestRegistersPassiveAndTakeOver) {
    addSidingBehindPlatform1();
    const int t = standingTrain(1, 12, 4);
    TrainDB[t].state = stateAwaitingShunt;
    ASSERT_EQ(setPath(static_cast<i16>(t)), pathSet);
    // The request leaves the present pair at platform 1 and adds a present pair on track 12. It
    // also clears platform 1's departure board.
    EXPECT_EQ(gD.zaisen[1].pairs[0].status, zaisenPresent);  // its present pair stays
    EXPECT_EQ(gD.zaisen[12].pairs[0].train, t);
    EXPECT_EQ(gD.zaisen[12].pairs[0].status, zaisenPresent);
    EXPECT_EQ(gD.platformPanels[12].front, t);
    EXPECT_EQ(gD.departureBoards[1].next, -1);
}

TEST_F(RouteTest, SingleLineCounters) {
    // This adds a reverse route from platform 1 back to line end 21, which is single-line working.
    addRoute(1, 21, joinRuns({cellRun(station.p1 + 21, station.p1), cellRun(station.switch1 + 3, station.switch1),
                              cellRun(station.line21 + 29, station.line21)}));
    candidatesFromRoutes();
    expectSound();
    const struct {
        i16 clock;
        i16 countBefore;
        i16 countAfter;
    } cases[] = {{600, -1, 7}, {600, 7, 8}, {1100, 7, 256}, {1100, 150, 151}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock * 1000 + c.countBefore);
        zaisenRemove(everyLocation, 0);
        // Resetting the train count makes every row reuse slot 0.
        gD.trainCount = 0;
        gD.gameClock = c.clock;
        gD.singleLineCount = c.countBefore;
        const int t = standingTrain(1, 21, 4, -1);
        ASSERT_EQ(setPath(static_cast<i16>(t)), pathSet);
        EXPECT_EQ(gD.singleLineCount, c.countAfter);
        // Each departure onto the single line sets the next minute to the clock plus 3 and the
        // direction to -1.
        EXPECT_EQ(gD.singleLineNextMinute, c.clock + 3);
        EXPECT_EQ(gD.singleLineDirection, -1);
        EXPECT_EQ(TrainDB[t].stopCell, station.line21 + 2);
    }
    zaisenRemove(everyLocation, 0);
    gD.gameClock = 700;
    gD.singleLineCount = 9;
    const int u = enteringTrain(2);
    ASSERT_EQ(setPath(static_cast<i16>(u)), pathSet);
    // An entering train moving +1 keeps the count at 9 but still sets minute 703 and direction 1.
    EXPECT_EQ(gD.singleLineCount, 9);
    EXPECT_EQ(gD.singleLineNextMinute, 703);
    EXPECT_EQ(gD.singleLineDirection, 1);
}

TEST_F(RouteTest, TurnbackLinkedService) {
    gD.loc.platformLength[17] = -5;  // a turnback siding with a dwell of 5 minutes
    const struct {
        i16 schedArrival;
        i16 expectedArrival;
        i16 expectedNext;
    } cases[] = {{0, 605, 601}, {700, 700, 696}, {608, 608, 601}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schedArrival);
        station = buildSmallStation();
        gD.loc.platformLength[17] = -5;
        gD.gameClock = 600;
        TrainSpec next;
        next.state = stateScheduled;
        next.location = 17;
        next.trainNo = 55;
        const int k = addTrain(next);
        TrainDB[k].schedArrival = c.schedArrival;
        const int t = enteringTrain(1);
        TrainDB[t].linkedTrain() = static_cast<i16>(k);
        TrainDB[t].turnbackTrack() = 17;
        ASSERT_EQ(setPath(static_cast<i16>(t)), pathSet);
        EXPECT_EQ(TrainDB[k].schedArrival, c.expectedArrival);
        EXPECT_EQ(TrainDB[k].nextTime, c.expectedNext);
        // The linked train is registered on the turnback siding and heads its panel, as the
        // special-handling log line records.
        EXPECT_EQ(gD.zaisen[17].pairs[0].train, k);
        EXPECT_EQ(gD.platformPanels[17].front, k);
        EXPECT_TRUE(logged("● 特別処理 ● 在線登録 17　折返：0  rc：0"));
    }
    // With the turnback siding taken the request waits, destination untouched.
    const int u = enteringTrain(anyFreePlatform);
    TrainDB[u].linkedTrain() = 0;
    TrainDB[u].turnbackTrack() = 17;
    // Siding 17 is held by train 0, so a request linked to it waits as a busy track.
    EXPECT_EQ(setPath(static_cast<i16>(u)), pathTrackBusy);
    EXPECT_EQ(TrainDB[u].destination, anyFreePlatform);
}

TEST_F(RouteTest, BadIndexesFromDataAreRefusedOrSkipped) {
    // Destination 300, location 77 and train indexes -1 and 1024 each return `pathUndecided`; the
    // out-of-range destination and location are logged.
    const int t = enteringTrain(300);
    EXPECT_EQ(setPath(static_cast<i16>(t)), pathUndecided);
    EXPECT_TRUE(logged("destination=300"));
    TrainDB[t].location = 77;
    TrainDB[t].destination = 1;
    EXPECT_EQ(setPath(static_cast<i16>(t)), pathUndecided);
    EXPECT_TRUE(logged("location=77"));
    EXPECT_EQ(setPath(-1), pathUndecided);
    EXPECT_EQ(setPath(1024), pathUndecided);

    // A candidate outside 0..29 and a route cell outside the diagram are passed over.
    TrainDB[t].location = 21;
    TrainDB[t].destination = anyFreePlatform;
    // Candidate 45 and route cell 5000 are each logged and skipped, and the search ends with no
    // clear route.
    setCandidates(21, {45, 2, 1});
    gD.routes.routeCells[station.to2][3] = 5000;
    ASSERT_EQ(setPath(static_cast<i16>(t)), pathNoClearRoute);
    EXPECT_TRUE(logged("candidateTracks=45"));
    EXPECT_TRUE(logged("routeCells=5000"));

    // A linked train outside the table is logged and left alone.
    TrainDB[t].destination = 1;
    // Linked train 5000 is logged and left alone, and the path is still set.
    TrainDB[t].linkedTrain() = 5000;
    TrainDB[t].turnbackTrack() = 17;
    EXPECT_EQ(setPath(static_cast<i16>(t)), pathSet);
    EXPECT_TRUE(logged("linkedTrain=5000"));
}

}  // namespace
