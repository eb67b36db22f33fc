// The demo day runs from its first start time (preset U0) to its end in the automatic
// run modes at every extra-train level: no stuck train, no broken invariant,
// no data-error line in the log, and in run mode 0 the arrivals on time.
#include "demo_fixture.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "demo_cars.h"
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

namespace {

// Arrivals at each platform by hour of the day, watched pass by pass.
struct PlatformUse {
    i16 seen[trainTableSlots];
    bool live[trainTableSlots];
    int byHour[30][12];
};

void watchPlatformUse(void* context, long) {
    PlatformUse& u = *static_cast<PlatformUse*>(context);
    for (int t = 0; t < gD.trainCount; ++t) {
        const TrainRecord& r = TrainDB[t];
        if (r.state == stateFree) {
            u.live[t] = false;
            continue;
        }
        if (!u.live[t]) {
            u.live[t] = true;
            u.seen[t] = r.actualArrival;
        }
        if (r.actualArrival == u.seen[t]) continue;
        u.seen[t] = r.actualArrival;
        const int hour = gD.gameClock / 60;
        if (r.location >= 1 && r.location <= 11 && hour >= 0 && hour < 30) ++u.byHour[hour][r.location];
    }
}

int busiestOf(const DaySummary& s, int fromHour, int toHour) {
    int most = 0;
    for (int h = fromHour; h <= toHour; ++h) most = std::max(most, s.arrivalsByHour[h]);
    return most;
}

int mostAtOnceOf(const DaySummary& s, int fromHour, int toHour) {
    int most = 0;
    for (int h = fromHour; h <= toHour; ++h) most = std::max(most, s.peakInAreaByHour[h]);
    return most;
}

}  // namespace

// The shape of the day: two rush hours with every platform at work, a
// quieter midday and night, and the station area full at the peaks.
TEST_F(DemoTest, TheDayHasItsRushHoursAndQuieterHours) {
    useGameFolder();
    ClockLoopState loop;
    Messages messages;
    ASSERT_EQ(loadGameFolderDay("U0", 0, 0, &loop, messages), 0) << joined(messages);
    static PlatformUse use;
    use = PlatformUse{};
    for (int t = 0; t < trainTableSlots; ++t) {
        use.seen[t] = TrainDB[t].actualArrival;
        use.live[t] = TrainDB[t].state != stateFree;
    }
    DayOptions options;
    options.onPass = watchPlatformUse;
    options.context = &use;
    DaySummary s;
    ASSERT_EQ(runDayWithoutWaits(loop, options, &s), 0);
    const int morning = busiestOf(s, 6, 9), evening = busiestOf(s, 16, 19);
    const int midday = busiestOf(s, 11, 14), night = busiestOf(s, 22, 23);
    std::printf("appeared %d, most at once %d, busiest hour %d; morning %d, evening %d, midday %d, night %d\n",
                s.appeared, s.peakInArea, s.arrivalsByHour[std::max(0, busiestHour(s))], morning, evening, midday,
                night);
    std::printf("arrivals by hour:");
    for (int h = 4; h < 26; ++h) std::printf(" %02d:%d", h, s.arrivalsByHour[h]);
    std::printf("\nmost at once by hour:");
    for (int h = 4; h < 26; ++h) std::printf(" %02d:%d", h, s.peakInAreaByHour[h]);
    std::printf("\n");
    EXPECT_GE(s.appeared, 600);
    EXPECT_GE(mostAtOnceOf(s, 6, 9), 20) << "morning rush";
    EXPECT_GE(mostAtOnceOf(s, 16, 19), 20) << "evening rush";
    EXPECT_GE(morning, 36);
    EXPECT_GE(evening, 36);
    EXPECT_LT(midday + 4, evening);
    EXPECT_LT(night + 8, midday);
    for (int hour : {7, 8, 16, 17, 18})
        for (int p = 1; p <= 11; ++p) EXPECT_GT(use.byHour[hour][p], 0) << "platform " << p << " at " << hour << ":00";
}

namespace {

// Every train under way, minute by minute: the records checked, the split-off
// parts among them, and the first fault of each train whose cars show
// another kind than it runs as.
struct CarWatch {
    std::set<std::pair<int, int>> checked;  // slot and train number
    int splitParts = 0;
    std::map<int, std::string> faults;      // by train number
};

void watchCars(void* context, int) {
    CarWatch& w = *static_cast<CarWatch*>(context);
    for (int t = 0; t < gD.trainCount; ++t) {
        const TrainRecord& r = TrainDB[t];
        if (r.state == stateFree || r.state == stateScheduled) continue;
        if (w.checked.insert({t, r.trainNo}).second && r.parentNumber != -1 && r.entryLocation == 99) ++w.splitParts;
        const std::string shown = carsShowingOtherKind(r);
        if (!shown.empty()) w.faults.emplace(r.trainNo, shown);
    }
}

}  // namespace

// Every train of the day, extra trains, split-off parts, turnback services and
// coupled sets among them, shows the kind it runs as (the timetable is refused
// otherwise; this watches what the day makes of it).
TEST_F(DemoTest, EveryTrainsCarsShowTheKindItRunsAs) {
    useGameFolder();
    ClockLoopState loop;
    Messages messages;
    ASSERT_EQ(loadGameFolderDay("U0", 0, -1, &loop, messages), 0) << joined(messages);
    static CarWatch watch;
    watch = CarWatch{};
    DayOptions options;
    options.onMinute = watchCars;
    options.context = &watch;
    DaySummary s;
    ASSERT_EQ(runDayWithoutWaits(loop, options, &s), 0);
    std::string faults;
    for (const auto& [number, text] : watch.faults) faults += std::to_string(number) + ": " + text + "\n";
    EXPECT_TRUE(watch.faults.empty()) << watch.faults.size() << " trains:\n" << faults;
    EXPECT_GE(static_cast<int>(watch.checked.size()), 600);
    EXPECT_GT(watch.splitParts, 0);
}
