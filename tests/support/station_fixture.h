// Fixture for the cell, occupancy, admission and route tests: a fresh log
// folder, default settings, the named locks, and a small station built with
// the station kit.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tables/names.h"
#include "tables/settings_record.h"
#include "tables/table_locks.h"
#include "tables/global_data.h"
#include "stationkit/builder.h"
#include "temp_dir.h"

// Line end 21 (west, trains enter facing +1) -> platforms 1 and 2 -> line end 22 (east).
struct SmallStation {
    int line21, switch1, switch2, p1, p2, out1, out2, line22;  // first cell of each run
    int to1, to2, from1, from2;                                 // routes
    int home21() const { return line21 + 24; }
    int entryHead21() const { return line21 + 20; }
};

inline SmallStation buildSmallStation() {
    using namespace stationkit;
    SmallStation s{};
    beginStation();
    s.line21 = layCells(30, 0, 500, 10, 0);
    s.switch1 = layCells(4, 300, 490, 10, -5, -30);
    s.switch2 = layCells(4, 300, 510, 10, 5, 30);
    s.p1 = layCells(22, 340, 470, 10, 0);
    s.p2 = layCells(22, 340, 530, 10, 0);
    s.out1 = layCells(4, 560, 470, 10, 5, 30);
    s.out2 = layCells(4, 560, 530, 10, -5, -30);
    s.line22 = layCells(30, 600, 500, 10, 0);
    setTrack(1, s.p1, s.p1 + 21, 10);
    setTrack(2, s.p2, s.p2 + 21, 8, 10);
    setLineEnd(21, 1, s.line21 + 20, s.line21 + 24, s.line21 + 2, 10);
    setLineEnd(22, 1, s.line22 + 10, s.line22 + 2, s.line22 + 20, 10);
    s.to1 = addRoute(21, 1, joinRuns({cellRun(s.line21, s.line21 + 29), cellRun(s.switch1, s.switch1 + 3),
                                      cellRun(s.p1, s.p1 + 21)}));
    s.to2 = addRoute(21, 2, joinRuns({cellRun(s.line21, s.line21 + 29), cellRun(s.switch2, s.switch2 + 3),
                                      cellRun(s.p2, s.p2 + 21)}));
    s.from1 = addRoute(1, 22, joinRuns({cellRun(s.p1, s.p1 + 21), cellRun(s.out1, s.out1 + 3),
                                        cellRun(s.line22, s.line22 + 29)}));
    s.from2 = addRoute(2, 22, joinRuns({cellRun(s.p2, s.p2 + 21), cellRun(s.out2, s.out2 + 3),
                                        cellRun(s.line22, s.line22 + 29)}));
    candidatesFromRoutes();
    return s;
}

class StationTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::strcpy(filePrefix, "TestUser");
        gC = SettingsRecord{};
        gC.logLevel = 2;
        platformCount = defaultPlatformCount;
        createTableLocks();
        station = buildSmallStation();
    }
    // The log so far (CP932, like the narrow literals of the tests).
    std::string log() const { return dir.exists("TestUserx.log") ? dir.read("TestUserx.log") : std::string(); }
    bool logged(const char* text) const { return log().find(text) != std::string::npos; }

    TempDir dir;
    SmallStation station{};
};
