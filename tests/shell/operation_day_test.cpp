// A manual day played by daysim's scripted player on the fixture station:
// every train is given its platform through the decoders and pollOperation,
// the day ends with nothing stuck, and replaying the written operation log
// gives the same state hash at every minute.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "data/game_file.h"
#include "data/key_file.h"
#include "platform/sys/paths.h"
#include "play/day_setup.h"
#include "play/pass_start.h"
#include "step_day_station.h"
#include "tables/names.h"
#include "tables/settings_record.h"
#include "tables/table_locks.h"
#include "sim/train_table.h"
#include "start_data_fixture.h"
#include "temp_dir.h"
#include "tool_run.h"

namespace {

// The state-hash lines of a daysim output.
std::string hashLines(const std::string& out) {
    std::string lines;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.size() > 6 && line[2] == ':' && line[5] == ' ') lines += line + "\n";
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

// Siding 12 beyond the east end of platform 1, reached from and left for
// platform 1 only.
void addSidingBeyondPlatform1() {
    using namespace stationkit;
    std::vector<i16> platform1;
    for (int r = 0; r < gD.routes.routeCount; ++r)
        if (gD.routes.routeFrom[r] == 1 && gD.routes.routeTo[r] == 24)
            platform1.assign(gD.routes.routeCells[r], gD.routes.routeCells[r] + 26);
    ASSERT_EQ(platform1.size(), 26u);
    const int fan = layCells(4, 600, 230, 10, -5, -30);
    const int siding = layCells(20, 640, 210, 10, 0);
    setTrack(12, siding, siding + 19, 0, 12);
    std::vector<i16> out = platform1;
    for (i16 c : joinRuns({cellRun(fan, fan + 3), cellRun(siding, siding + 19)})) out.push_back(c);
    addRoute(1, 12, out);
    std::vector<i16> back(out.rbegin(), out.rend());
    addRoute(12, 1, back);
    candidatesFromRoutes();
    gD.trackPanelBoxes[12] = TrackPanelBox{300, 300, 0, 0, 60, 40};
}

class ManualDay : public ::testing::Test {
protected:
    void SetUp() override { buildDay(false); }
    void buildDay(bool withSiding) {
        ASSERT_NE(std::getenv("KH_BIN_DIR"), nullptr);
        std::strcpy(filePrefix, "TestUser");
        gC = SettingsRecord{};
        platformCount = defaultPlatformCount;
        createTableLocks();
        resetTrainTable();
        gD.trainCount = 0;
        buildDayStation(DayStationPlan{4, 0});
        addDayTimetable(24, 30, 4);
        if (withSiding) {
            addSidingBeyondPlatform1();
            stationkit::setItinerary(0, {12});  // the first train of the day calls at the siding
        }
        gD.gameClock = 200;
        // The approach panels and two boards are clicked; platforms 3 and 4 are keys.
        gD.trackPanelBoxes[23] = TrackPanelBox{100, 300, 0, 0, 60, 90};
        gD.trackPanelBoxes[26] = TrackPanelBox{200, 300, 0, 0, 60, 90};
        gD.boardBoxes[1] = BoardBox{400, 100, 200, 60, 20};
        gD.boardBoxes[2] = BoardBox{400, 200, 200, 60, 20};
        std::vector<TrainRecord> trains(TrainDB, TrainDB + gD.trainCount);
        // One evening train comes in the deferred block.
        addThroughTrain(false, 2, 1200, 5, 900);
        std::vector<TrainRecord> deferred(TrainDB + gD.trainCount - 1, TrainDB + gD.trainCount);
        gD.trainCount = static_cast<i16>(trains.size());
        const KeyTexts keys = makeTestKeys(5);
        writeStartDataFiles(makeStartDataFile(recordBytes(trains), recordBytes(deferred), globalDataBytes(gD), keys),
                            keys);
        writePresetU0();
    }
    // The start preset U0: the day at its start, as the game starts a plain
    // day and the replay of its log.
    static void writePresetU0() {
        char error[256];
        ASSERT_EQ(openGameFolder("test", editionYearDefault, 0, error, sizeof error), 0) << error;
        DayChoice choice;
        choice.preset = -1;
        ClockLoopState loop;
        ASSERT_EQ(setUpDay(choice, &loop, error, sizeof error), 0) << error;
        makeFolder("user");
        ASSERT_EQ(saveStartPreset("U0", ""), 0);
        clearKeyTexts(&keyTexts);
    }
    TempDir dir;
};

TEST_F(ManualDay, ThePlayerHandlesEveryTrainAndTheReplayMatches) {
    const ToolRun played = runDaysim("--preset U0 --mode 3 --player --check --hash --log-out 03 " + dir.path());
    ASSERT_EQ(played.status, 0) << played.out;
    EXPECT_NE(played.out.find("(no train left to run)"), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("appeared 25, arrived 25, departed 25, left 25"), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("stuck: waiting for a platform 0, not moved for 60 minutes 0"), std::string::npos)
        << played.out;
    // One platform choice and one track pick for each train.
    EXPECT_NE(played.out.find("operations recorded 50,"), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("operation log 03: written"), std::string::npos);
    {
        std::ofstream hashes(dir.path() + "/recorded.txt");
        hashes << hashLines(played.out);
    }

    const ToolRun replayed = runDaysim("--replay 03 --check --hash --expect " + dir.path() + "/recorded.txt " +
                                       dir.path());
    EXPECT_EQ(replayed.status, 0) << replayed.out;
    EXPECT_NE(replayed.out.find("replay: state hashes equal at every minute"), std::string::npos) << replayed.out;
    EXPECT_NE(replayed.out.find("replay finished"), std::string::npos) << replayed.out;
    EXPECT_EQ(hashLines(replayed.out), hashLines(played.out));
}

TEST_F(ManualDay, SidingOrdersWhereTheTimetableAsks) {
    std::remove((dir.path() + "/Re2022b-u.bin").c_str());
    buildDay(true);
    const ToolRun played = runDaysim("--preset U0 --mode 3 --player --check --hash --log-out 05 " + dir.path());
    ASSERT_EQ(played.status, 0) << played.out;
    EXPECT_NE(played.out.find("siding orders 1"), std::string::npos) << played.out;
    // The order (the train, then the siding), then the train at the siding and its platform.
    EXPECT_NE(played.out.find("operations recorded 54,"), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("left 25"), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("stuck: waiting for a platform 0, not moved for 60 minutes 0"), std::string::npos)
        << played.out;
    {
        std::ofstream hashes(dir.path() + "/recorded.txt");
        hashes << hashLines(played.out);
    }
    const ToolRun replayed = runDaysim("--replay 05 --check --expect " + dir.path() + "/recorded.txt " + dir.path());
    EXPECT_EQ(replayed.status, 0) << replayed.out;
    EXPECT_NE(replayed.out.find("replay: state hashes equal at every minute"), std::string::npos) << replayed.out;
    EXPECT_EQ(daysimSidingOrders(replayed.out), 1) << "the replay counts the orders it carried out: " << replayed.out;
}

TEST_F(ManualDay, AChangedLogIsReportedAtItsFirstDifferingMinute) {
    const ToolRun played = runDaysim("--preset U0 --mode 3 --player --hash --log-out 04 " + dir.path());
    ASSERT_EQ(played.status, 0) << played.out;
    std::string recorded = hashLines(played.out);
    // Alter the recording from 10:00 on: the replay must name that minute.
    const std::size_t at = recorded.find("10:00 ");
    ASSERT_NE(at, std::string::npos);
    recorded[at + 6] = recorded[at + 6] == '0' ? '1' : '0';
    {
        std::ofstream hashes(dir.path() + "/recorded.txt");
        hashes << recorded;
    }
    const ToolRun replayed = runDaysim("--replay 04 --expect " + dir.path() + "/recorded.txt " + dir.path());
    EXPECT_EQ(replayed.status, 1) << replayed.out;
    EXPECT_NE(replayed.out.find("replay: state hashes differ first at 10:00"), std::string::npos) << replayed.out;
}

TEST_F(ManualDay, WithoutThePlayerTrainsWaitAndOptionsAreChecked) {
    EXPECT_EQ(runDaysim("--player " + dir.path()).status, 2);                 // automatic run
    EXPECT_EQ(runDaysim("--mode 3 --player --replay 01 " + dir.path()).status, 2);
    EXPECT_EQ(runDaysim("--replay 09 " + dir.path()).status, 2);               // no such log
    EXPECT_EQ(runDaysim("--mode 3 --expect /nonexistent " + dir.path()).status, 2);
    // A log names the start preset of its day: none names the start data alone.
    const ToolRun noPreset = runDaysim("--mode 3 --player --log-out 02 " + dir.path());
    EXPECT_EQ(noPreset.status, 2);
    EXPECT_NE(noPreset.out.find("--log-out needs --preset or --save"), std::string::npos) << noPreset.out;
}

}  // namespace
