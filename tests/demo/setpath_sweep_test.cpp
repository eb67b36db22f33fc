// Every pair of the candidate lists takes a route on the empty demo station,
// for every train length the two tracks allow.
#include "demo_fixture.h"

#include <algorithm>

#include "sim/route_setting.h"
#include "stationkit/builder.h"

namespace {

bool isLineEnd(int l) { return l > 20; }
bool isTurnback(int l) { return l < 20 && gD.loc.platformLength[l] < -1; }

int firstRoute(int from, int to) {
    for (int r = 0; r < gD.routes.routeCount; ++r)
        if (gD.routes.routeFrom[r] == from && (to < 0 || gD.routes.routeTo[r] == to)) return r;
    return -1;
}

// Running direction of route r along track l (+1 or -1).
int directionAlong(int r, int l) {
    const int lo = gD.loc.trackEndMinus[l], hi = gD.loc.trackEndPlus[l];
    int previous = -1;
    for (int j = 0; j < routeCellMax && gD.routes.routeCells[r][j] != -1; ++j) {
        const int c = gD.routes.routeCells[r][j];
        if (c < lo || c > hi) continue;
        if (previous >= 0) return c > previous ? 1 : -1;
        previous = c;
    }
    return 0;
}

int stopCell(int l, int direction, int n) {
    const int entry = n > 12 ? 0 : n;
    return direction > 0 ? gD.loc.stopCellPlus[l][entry] : gD.loc.stopCellMinus[l][entry];
}

int longestTrain(int from, int to) {
    int n = std::min(gD.loc.maxLength[from], gD.loc.maxLength[to]);
    if (isLineEnd(from) && to <= platformCount) n = std::min<int>(n, gD.loc.platformLength[to]);
    return n;
}

struct Case {
    int from, to, cars, facing;  // facing: +1 along the route, -1 against it
};

std::string describe(const Case& c) {
    return std::to_string(c.from) + "->" + std::to_string(c.to) + " with " + std::to_string(c.cars) + " cars" +
           (c.facing < 0 ? ", standing the other way" : "");
}

}  // namespace

class SetPathSweep : public DemoTest {
protected:
    // Places one train for the case and asks for its route. Returns setPath's result.
    int request(const Case& c, TrainRecord** out) {
        restoreStation();
        const int route = firstRoute(c.from, isLineEnd(c.from) ? -1 : c.to);
        EXPECT_GE(route, 0) << describe(c);
        if (route < 0) return -100;
        stationkit::TrainSpec spec;
        spec.location = static_cast<i16>(c.from);
        spec.destination = static_cast<i16>(c.to);
        spec.cars = c.cars;
        spec.exitLine = static_cast<i16>(isLineEnd(c.to) ? c.to : 23);
        spec.arrivalPrefix = spec.departurePrefix = "普";
        int head;
        if (isLineEnd(c.from)) {
            spec.state = stateAtHomeSignal;
            spec.direction = gD.loc.entryDirection[c.from];
            head = gD.loc.homeSignalCell[c.from];
        } else {
            const int along = directionAlong(route, c.from);
            spec.state = (c.to > platformCount && c.to < 20) || c.from > platformCount ? stateAwaitingShunt
                                                                                        : stateAtPlatform;
            spec.direction = static_cast<i16>(along * c.facing);
            head = stopCell(c.from, along, c.cars);
            // Standing the other way: the same cells, the head at the other end.
            if (c.facing < 0) head -= 2 * (c.cars - 1) * along;
        }
        const int t = stationkit::addTrain(spec);
        // The path runs the way the train faces: the route, or the route backwards.
        std::vector<i16> cells;
        for (int j = 0; j < routeCellMax && gD.routes.routeCells[route][j] != -1; ++j)
            cells.push_back(gD.routes.routeCells[route][j]);
        if (c.facing < 0) std::reverse(cells.begin(), cells.end());
        stationkit::placeTrain(t, cells, head);
        TrainRecord& tr = TrainDB[t];
        zaisenRegisterForTest(c.from, t);
        *out = &tr;
        return setPath(static_cast<i16>(t));
    }
    static void zaisenRegisterForTest(int location, int t) {
        ZaisenEntry& e = gD.zaisen[location];
        e.count = 1;
        e.pairs[0] = {static_cast<i16>(t), 1};
    }
};

TEST_F(SetPathSweep, EveryCandidatePairTakesARouteOnTheEmptyStation) {
    int cases = 0;
    std::string failures;
    for (int from = 1; from < locationCount; ++from) {
        for (int k = 0; k < candidateSlots && gD.candidateTracks[from][k] != -1; ++k) {
            const int to = gD.candidateTracks[from][k];
            if (isTurnback(to)) continue;  // the turnback split sends the train to the line end instead
            for (int cars = 1; cars <= longestTrain(from, to); ++cars) {
                for (int facing : {1, -1}) {
                    if (facing < 0 && (isLineEnd(from) || gD.loc.standDirection[to] == 0)) continue;
                    const Case c{from, to, cars, facing};
                    TrainRecord* t = nullptr;
                    const int r = request(c, &t);
                    ++cases;
                    if (r != 0) {
                        failures += describe(c) + ": setPath " + std::to_string(r) + "\n";
                        continue;
                    }
                    // The route holds the train and runs to its stop cell and two cells beyond.
                    bool stopFound = false;
                    for (int j = 0; j + 2 < routeCellMax; ++j)
                        stopFound = stopFound || (t->path[j] == t->stopCell && t->path[j + 2] != -1);
                    if (t->destination != to || t->path[t->pathPos] != t->headCell || !stopFound)
                        failures += describe(c) + ": the route does not hold the train or its stop\n";
                    if (gD.loc.standDirection[to] != 0 && to > 20 && t->direction != gD.loc.standDirection[to])
                        failures += describe(c) + ": the train does not face the way of the line\n";
                }
            }
        }
    }
    EXPECT_EQ(failures.substr(0, 3000), "");
    EXPECT_GT(cases, 1000);
}

TEST_F(SetPathSweep, TheSecondTrainOfAPullOutSidingStopsBehindTheFirst) {
    // Two trains of 5 and 4 cars from platforms 3 and 4 into siding 12.
    for (int pair : {0, 1}) {
        restoreStation();
        TrainRecord* first = nullptr;
        ASSERT_EQ(request(Case{3, 12, 5, 1}, &first), 0);
        // The first train arrives: it stands at its stop cell, registered at 12.
        const int firstIndex = static_cast<int>(first - TrainDB);
        first->state = stateAwaitingShunt;
        first->location = 12;
        gD.zaisen[3] = ZaisenEntry{};
        for (ZaisenPair& p : gD.zaisen[3].pairs) p = {-1, 0};
        first->pathPos = 0;
        while (first->path[first->pathPos] != first->stopCell) ++first->pathPos;
        first->headCell = first->stopCell;
        updateEndCells(*first);
        gD.zaisen[12].pairs[0] = {static_cast<i16>(firstIndex), 1};
        gD.zaisen[12].count = 1;
        gD.pullOutCars[12] = 5;
        for (int j = 0; j < first->effectiveLength; ++j) {
            const int cell = first->path[first->pathPos - 2 * j];
            gD.zahyo.cellState[cell] = 1;
            gD.zahyo.cellTrain[cell] = static_cast<i16>(firstIndex);
        }
        stationkit::TrainSpec spec;
        spec.state = stateAwaitingShunt;
        spec.location = 4;
        spec.destination = 12;
        spec.cars = pair == 0 ? 4 : 5;
        spec.direction = -1;
        spec.trainNo = 2;
        const int second = stationkit::addTrain(spec);
        const int route = firstRoute(4, 12);
        stationkit::placeTrainOnRoute(second, route, gD.loc.stopCellMinus[4][spec.cars]);
        const int r = setPath(static_cast<i16>(second));
        if (pair == 1) {
            EXPECT_EQ(r, -8) << "5 + 5 cars do not fit the 9 places";
            continue;
        }
        ASSERT_EQ(r, 0);
        // Its stop leaves a free cell and the head mark's cell before the first train's last car.
        EXPECT_GT(TrainDB[second].stopCell - 2, first->tailCell);
    }
}
