// The demo day runs from its first start time (preset U0) to its end in the automatic
// run modes at every extra-train level: no stuck train, no broken invariant,
// no data-error line in the log, and in run mode 0 the arrivals on time.
#include "demo_fixture.h"

#include <cstdio>

#include "demo_day.h"

namespace {

struct DayCase {
    int runFlg;
    int rinjiOpt;
};

std::string printable(const DayCase& c) {
    return "run mode " + std::to_string(c.runFlg) + ", extra-train level " + std::to_string(c.rinjiOpt);
}

}  // namespace

class DemoDay : public DemoTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DemoDay, EndsByTheEndTestWithNothingStuck) {
    const DayCase c = GetParam();
    useGameFolder();
    ClockLoopState loop;
    Messages messages;
    ASSERT_EQ(loadGameFolderDay("U0", c.runFlg, c.rinjiOpt, &loop, messages), 0) << joined(messages);
    const DemoDayRun run = runDemoDay(loop);
    const DaySummary& s = run.summary;
    std::printf("%s: end %02d:%02d (%s), appeared %d, arrived %d, departed %d, left %d, stabled %d, peak %d, "
                "on time %d, late %d\n",
                printable(c).c_str(), s.endMinute / 60, s.endMinute % 60, dayEndText(s.reason), s.appeared, s.arrived,
                s.departed, s.left, s.stabled, s.peakInArea, run.onTimeArrivals, run.lateArrivals);
    EXPECT_EQ(run.result, 0) << s.invariants.first;
    EXPECT_EQ(s.invariants.breaches, 0) << s.invariants.first;
    EXPECT_TRUE(s.reason == DayEnd::noTrainLeft || s.reason == DayEnd::pastLastMinute) << dayEndText(s.reason);
    EXPECT_EQ(s.stuckWaiting, 0);
    EXPECT_EQ(s.stuckStill, 0);
    EXPECT_GT(s.arrived, 100);
    EXPECT_FALSE(dir.exists("Re2022Userx.log") && dir.read("Re2022Userx.log").find(cp932(u8"ＤＢ異常")) != std::string::npos)
        << "a data-error line in the log";
    if (c.runFlg == 0) {
        EXPECT_GE(run.onTimeArrivals * 100, 95 * (run.onTimeArrivals + run.lateArrivals));
    }
}

INSTANTIATE_TEST_SUITE_P(RunModesAndLevels, DemoDay,
                         ::testing::Values(DayCase{0, 0}, DayCase{0, 1}, DayCase{0, 2}, DayCase{0, 3}, DayCase{1, 0},
                                           DayCase{1, 1}, DayCase{1, 2}, DayCase{1, 3}),
                         [](const ::testing::TestParamInfo<DayCase>& info) {
                             return "Mode" + std::to_string(info.param.runFlg) + "Level" +
                                    std::to_string(info.param.rinjiOpt);
                         });
