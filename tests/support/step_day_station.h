// A double-track through station for whole-day runs: trains from the west
// enter at line end 23 and leave east by 24; trains from the east enter at 26
// and leave west by 25; every platform is reached from both sides. Optional
// sidings hold stabled trains. Built with the station kit; used by the day
// tests and the step benchmark.
#pragma once
#include <cstring>

#include "tables/global_data.h"
#include "stationkit/builder.h"

struct DayStationPlan {
    int platforms = 4;        // 1..11
    int sidingsStabled = 0;   // sidings 12..19 each holding this many stabled trains (0..6); the
                              // occupancy table lists the first four, the others are standing stock
};

struct DayStation {
    int westIn, westOut, eastIn, eastOut;  // first cells of the line runs
};

inline DayStation buildDayStation(const DayStationPlan& plan) {
    using namespace stationkit;
    beginStation();
    DayStation s{};
    s.westIn = layCells(30, 0, 100, 10, 0);
    s.westOut = layCells(30, 0, 140, 10, 0);
    s.eastIn = layCells(30, 700, 100, 10, 0);
    s.eastOut = layCells(30, 700, 140, 10, 0);
    // West in: enter facing +1. West out: a westbound train leaves facing -1.
    setLineEnd(23, 1, s.westIn + 20, s.westIn + 24, s.westIn + 27, 12);
    setLineEnd(25, -1, s.westOut + 9, s.westOut + 5, s.westOut + 2, 12);
    setLineEnd(26, -1, s.eastIn + 9, s.eastIn + 5, s.eastIn + 2, 12);
    setLineEnd(24, 1, s.eastOut + 20, s.eastOut + 24, s.eastOut + 27, 12);
    for (int p = 1; p <= plan.platforms; ++p) {
        const int y = 200 + 40 * p;
        const int fanWestIn = layCells(4, 300, y, 10, 0);
        const int fanWestOut = layCells(4, 300, y + 10, 10, 0);
        const int track = layCells(26, 340, y, 10, 0);
        const int fanEastOut = layCells(4, 600, y, 10, 0);
        const int fanEastIn = layCells(4, 600, y + 10, 10, 0);
        setTrack(p, track, track + 25, 12);
        addRoute(23, p, joinRuns({cellRun(s.westIn, s.westIn + 29), cellRun(fanWestIn, fanWestIn + 3),
                                  cellRun(track, track + 25)}));
        addRoute(26, p, joinRuns({cellRun(s.eastIn + 29, s.eastIn), cellRun(fanEastIn + 3, fanEastIn),
                                  cellRun(track + 25, track)}));
        addRoute(p, 24, joinRuns({cellRun(track, track + 25), cellRun(fanEastOut, fanEastOut + 3),
                                  cellRun(s.eastOut, s.eastOut + 29)}));
        addRoute(p, 25, joinRuns({cellRun(track + 25, track), cellRun(fanWestOut + 3, fanWestOut),
                                  cellRun(s.westOut + 29, s.westOut)}));
    }
    candidatesFromRoutes();
    gD.singleLineCount = 100;
    gD.dataVersion = 1510;  // current-format data: set-up converts nothing
    for (int k = 0; k < 16; ++k) gD.trainKinds()[k].category = 0;
    // Sidings with stabled trains (4 cars each, one behind the other).
    for (int siding = 12; plan.sidingsStabled > 0 && siding <= 19; ++siding) {
        const int track = layCells(64, 100 + 80 * (siding - 12), 800, 1, 0);
        setTrack(siding, track, track + 63, 0);
        for (int k = 0; k < plan.sidingsStabled && k < 6; ++k) {
            TrainSpec spec;
            spec.state = stateStabled;
            spec.location = static_cast<i16>(siding);
            spec.destination = static_cast<i16>(siding);
            spec.trainNo = static_cast<u16>(20000 + siding * 10 + k);
            const int t = addTrain(spec);
            std::vector<i16> cells = cellRun(track, track + 63);
            placeTrain(t, cells, track + 8 + 10 * k);
            TrainDB[t].nextTime = 14400;
            if (k >= 4) continue;
            ZaisenEntry& e = gD.zaisen[siding];
            e.pairs[e.count].train = static_cast<i16>(t);
            e.pairs[e.count].status = 2;
            ++e.count;
        }
    }
    return s;
}

// A through train: eastbound (from 23 to 24) or westbound (from 26 to 25).
inline int addThroughTrain(bool eastbound, int platform, int arrival, int dwell, u16 number, i16 kind = 0,
                           int cars = 6) {
    using namespace stationkit;
    TrainSpec spec;
    spec.state = stateScheduled;
    spec.location = 0;
    spec.destination = static_cast<i16>(platform);
    spec.trainNo = number;
    spec.direction = eastbound ? 1 : -1;
    spec.cars = cars;
    spec.exitLine = eastbound ? 24 : 25;
    const int t = addTrain(spec);
    TrainRecord& r = TrainDB[t];
    r.entryLocation = eastbound ? 23 : 26;
    r.schedArrival = static_cast<i16>(arrival);
    r.schedDeparture = static_cast<i16>(arrival + dwell);
    r.nextTime = static_cast<i16>(arrival - 4);
    r.arrivalService.kind = kind;
    r.departureService.kind = kind;
    r.departureService.number = static_cast<u16>(number + 1);
    return t;
}

// The fixture day: `count` trains from 05:00 on, every `headway` minutes,
// alternating directions and platforms.
inline void addDayTimetable(int count, int headway, int platforms, int dwell = 4) {
    for (int i = 0; i < count; ++i) {
        const bool east = i % 2 == 0;
        const int platform = 1 + (i / 2) % platforms;
        addThroughTrain(east, platform, 300 + headway * i, dwell, static_cast<u16>(100 + 2 * i),
                        static_cast<i16>(i % 4));
    }
}
