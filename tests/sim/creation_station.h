// The small station of station_fixture.h with what coupling and turnback
// need: siding 12 leading onto the west end of platform 1, and turnback
// siding 15 beyond the east end of platform 2, through which a deadhead runs
// on to line end 23 while the continuing service enters from line end 24.
#pragma once
#include "platform/sys/text.h"
#include "station_fixture.h"

struct CreationStation {
    SmallStation base;
    int s12, fan12, fan15, t15, l23, l24;
    int s12Head() const { return s12 + 25; }
};

constexpr int turnbackDwell = 6;

inline CreationStation buildCreationStation() {
    using namespace stationkit;
    CreationStation c{};
    c.base = buildSmallStation();
    const SmallStation& b = c.base;
    c.s12 = layCells(30, 0, 420, 10, 0);
    c.fan12 = layCells(4, 300, 440, 10, 5, 30);
    setTrack(12, c.s12, c.s12 + 29, 0);
    addRoute(12, 1, joinRuns({cellRun(c.s12, c.s12 + 29), cellRun(c.fan12, c.fan12 + 3), cellRun(b.p1, b.p1 + 21)}));

    c.fan15 = layCells(4, 560, 560, 10, 5, 30);
    c.t15 = layCells(20, 600, 580, 10, 0);
    c.l23 = layCells(30, 800, 580, 10, 0);
    c.l24 = layCells(30, 800, 620, 10, 0);
    setTrack(15, c.t15, c.t15 + 19, -turnbackDwell, 10, -1);
    gD.loc.exitCell[15] = 23;        // the deadhead runs on to line end 23
    gD.loc.entryHeadCell[15] = 24;   // the continuing service enters from line end 24
    gD.loc.homeSignalCell[15] = 5;   // destination name row of the siding
    copyText(gD.destinationNames[5], nameRowBytes, "霧浜折返線");
    setLineEnd(23, -1, c.l23 + 20, c.l23 + 5, c.l23 + 20, 12);
    setLineEnd(24, -1, c.l24 + 9, c.l24 + 5, c.l24 + 2, 12);
    addRoute(2, 23, joinRuns({cellRun(b.p2, b.p2 + 21), cellRun(c.fan15, c.fan15 + 3), cellRun(c.t15, c.t15 + 19),
                              cellRun(c.l23, c.l23 + 29)}));
    addRoute(24, 2, joinRuns({cellRun(c.l24 + 29, c.l24), cellRun(c.t15 + 19, c.t15), cellRun(c.fan15 + 3, c.fan15),
                              cellRun(b.p2 + 21, b.p2)}));
    candidatesFromRoutes();
    return c;
}
