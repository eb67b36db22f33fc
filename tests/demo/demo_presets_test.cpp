// The start presets: written by running the demo day, each at its start
// minute, and each loads and runs to the end of the day like U0.
#include "demo_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "data/game_file.h"
#include "demo_day.h"
#include "demo_presets.h"
#include "platform/sys/clock.h"

namespace {

struct PresetCase {
    int preset;  // index into presetTimes
    int runFlg;
    int rinjiOpt;
};

}  // namespace

class DemoPresets : public DemoTest, public ::testing::WithParamInterface<PresetCase> {
protected:
};

TEST_F(DemoPresets, TheGameFolderHoldsTheStartDataTheKeysAndSevenPresets) {
    useGameFolder();
    EXPECT_TRUE(dir.exists("Re2022b-u.bin"));
    EXPECT_TRUE(dir.exists("Re2022k.cnf"));
    EXPECT_FALSE(dir.exists("Re2022Userx.log"));
    for (const PresetTime& p : presetTimes) EXPECT_TRUE(dir.exists(std::string("user/Re2022User") + p.name + ".bin"));
}

TEST_F(DemoPresets, EachPresetHoldsTheDayAtItsStartMinute) {
    useGameFolder();
    for (const PresetTime& p : presetTimes) {
        ClockLoopState loop;
        Messages messages;
        ASSERT_EQ(loadGameFolderDay(p.name, 0, 0, &loop, messages), 0) << p.name << joined(messages);
        EXPECT_EQ(gD.gameClock, p.minute) << p.name;
        int scheduled = 0, later = 0;
        for (int t = 0; t < gD.trainCount; ++t) {
            if (TrainDB[t].state == stateScheduled) ++scheduled;
            if (TrainDB[t].state == stateScheduled && TrainDB[t].schedArrival < p.minute) ++later;
        }
        EXPECT_GT(scheduled, 0) << p.name;
        EXPECT_EQ(later, 0) << p.name << ": trains due before the start minute have not appeared";
    }
}

TEST_P(DemoPresets, LoadsAndRunsToTheEndOfTheDay) {
    useGameFolder();
    const PresetCase c = GetParam();
    const PresetTime& p = presetTimes[c.preset];
    ClockLoopState loop;
    Messages messages;
    ASSERT_EQ(loadGameFolderDay(p.name, c.runFlg, c.rinjiOpt, &loop, messages), 0) << joined(messages);
    setClockHooks(ClockHooks{nullptr, [](int) {}});
    DayOptions options;
    options.check = true;
    DaySummary s;
    const int result = runDay(loop, options, &s);
    setClockHooks(ClockHooks{nullptr, nullptr});
    std::printf("%s, run mode %d, extra-train level %d: end %02d:%02d (%s), appeared %d, arrived %d, left %d\n", p.name,
                c.runFlg, c.rinjiOpt, s.endMinute / 60, s.endMinute % 60, dayEndText(s.reason), s.appeared, s.arrived,
                s.left);
    EXPECT_EQ(result, 0) << s.invariants.first;
    EXPECT_EQ(s.invariants.breaches, 0) << s.invariants.first;
    EXPECT_EQ(s.reason, DayEnd::noTrainLeft);
    EXPECT_GT(s.endMinute, 28 * 60);
    EXPECT_EQ(s.stuckWaiting, 0);
    EXPECT_EQ(s.stuckStill, 0);
    EXPECT_GT(s.arrived, 0);
    EXPECT_FALSE(dir.exists("Re2022Userx.log") &&
                 dir.read("Re2022Userx.log").find(cp932(u8"ＤＢ異常")) != std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Presets, DemoPresets,
                         ::testing::Values(PresetCase{1, 0, 0}, PresetCase{2, 1, 3}, PresetCase{3, 0, 2},
                                           PresetCase{4, 1, 1}, PresetCase{5, 0, 3}, PresetCase{6, 1, 0},
                                           PresetCase{1, 1, 2}, PresetCase{4, 0, 1}, PresetCase{5, 1, 0}),
                         [](const ::testing::TestParamInfo<PresetCase>& info) {
                             return std::string(presetTimes[info.param.preset].name) + "Mode" +
                                    std::to_string(info.param.runFlg) + "Level" + std::to_string(info.param.rinjiOpt);
                         });
