// daysim on a game folder made from the fixture station: the day ends by the
// end test with nothing stuck, the deferred train block is merged on the way,
// and two runs print the same state hashes.
#include "step_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "start_data_fixture.h"
#include "step_day_station.h"
#include "tool_run.h"

namespace {

class StepDaysim : public StepTest {
protected:
    void SetUp() override {
        StepTest::SetUp();
        ASSERT_NE(std::getenv("KH_BIN_DIR"), nullptr);
        buildDayStation(DayStationPlan{4, 1});
        addDayTimetable(32, 30, 4);
        gD.gameClock = 200;
        std::vector<TrainRecord> placed(TrainDB, TrainDB + gD.trainCount);
        // One train of the evening comes in the deferred block.
        addThroughTrain(true, 2, 1200, 5, 900);
        std::vector<TrainRecord> deferred(TrainDB + gD.trainCount - 1, TrainDB + gD.trainCount);
        gD.trainCount = static_cast<i16>(placed.size());
        const KeyTexts keys = makeTestKeys(7);
        writeStartDataFiles(makeStartDataFile(recordBytes(placed), recordBytes(deferred), globalDataBytes(gD), keys),
                            keys);
    }
};

TEST_F(StepDaysim, WholeDayEndsCleanlyAndRepeats) {
    const ToolRun first = runDaysim("--check --hash " + dir.path());
    EXPECT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("(no train left to run)"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("appeared 33, arrived 33, departed 33, left 33"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("stuck: waiting for a platform 0, not moved for 60 minutes 0"), std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find("\n05:00 "), std::string::npos);
    EXPECT_NE(first.out.find("\nbusiest hour "), std::string::npos) << first.out;
    const ToolRun second = runDaysim("--check --hash " + dir.path());
    EXPECT_EQ(first.out, second.out);
}

TEST_F(StepDaysim, AutomaticTwoChoosesPlatforms) {
    const ToolRun run = runDaysim("--mode 1 --check " + dir.path());
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("left 33"), std::string::npos) << run.out;
}

TEST_F(StepDaysim, SavesAtTheGivenMinute) {
    const ToolRun run = runDaysim("--save-at 10:00 --save-slot 04 " + dir.path());
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("save 04 at 10:00: written"), std::string::npos) << run.out;
    EXPECT_TRUE(dir.exists("SaveData/Re2022UsersU04.bin"));
}

TEST_F(StepDaysim, RefusesBadOptionsAndMissingFiles) {
    EXPECT_EQ(runDaysim("--mode 7 " + dir.path()).status, 2);
    // Only the editions a game pass runs.
    EXPECT_EQ(runDaysim("--edition 1993 " + dir.path()).status, 2);
    EXPECT_EQ(runDaysim("--edition 2051 " + dir.path()).status, 2);
    EXPECT_EQ(runDaysim("--preset U3 --save 02 " + dir.path()).status, 2);
    EXPECT_EQ(runDaysim("").status, 2);
    EXPECT_EQ(runDaysim(dir.path() + "/missing").status, 2);
    EXPECT_EQ(runDaysim("--save 05 " + dir.path()).status, 2);  // no such save
}

}  // namespace
