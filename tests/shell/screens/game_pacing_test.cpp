// The pacing of the game loop on the headless backend's virtual clock: full
// passes every period of the speed setting, idle passes polling input in
// between while 60 ms or more of the period remain, and a forced full pass.
#include "menu_fixture.h"

#include "platform/backend/headless/headless.h"
#include "platform/sys/clock.h"
#include "play/commands.h"
#include "play/operation_codes.h"
#include "play/play_state.h"
#include "shell/game_loop.h"
#include "tables/settings_record.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int fullPassWork = 5;  // virtual ms a full pass takes

struct PacingCase {
    const char* name;
    int speed;
    int debugSpeed;
    int period;
    int idlePasses;  // idle passes after each full pass
};

// Runs `fullPasses` full passes with pacing; returns the virtual start time
// of every pass and whether it was full.
struct PassTrace {
    std::vector<int> start;
    std::vector<bool> full;
};

PassTrace runPasses(int fullPasses) {
    PassTrace t;
    idlePass = 0;
    forceFullPass = 0;
    gamePacing.passStart = GetMillisecondCount();
    gamePacing.periodElapsed = 0;
    int full = 0;
    while (full < fullPasses) {
        t.start.push_back(GetMillisecondCount());
        t.full.push_back(idlePass == 0);
        if (idlePass == 0) {
            ++full;
            WaitMilliseconds(fullPassWork);
        }
        EXPECT_FALSE(pacePass(gamePacing));
    }
    return t;
}

class GamePacing : public MenuTest, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(GamePacing, FullPassesKeepThePeriod) {
    const PacingCase& c = GetParam();
    openWindow();
    gamePacing = Pacing{};
    gamePacing.passPeriod = speedPeriod(c.speed, c.debugSpeed, 66);
    EXPECT_EQ(gamePacing.passPeriod, c.period);
    const PassTrace t = runPasses(6);
    std::vector<int> fullStarts;
    for (std::size_t i = 0; i < t.start.size(); ++i)
        if (t.full[i]) fullStarts.push_back(t.start[i]);
    // After the first full pass, every period holds one full pass.
    for (std::size_t i = 2; i < fullStarts.size(); ++i)
        EXPECT_NEAR(fullStarts[i] - fullStarts[i - 1], c.period, 2) << "full pass " << i;
    int idle = 0;
    for (std::size_t i = 0; i < t.full.size(); ++i) {
        if (!t.full[i]) {
            ++idle;
            EXPECT_NEAR(t.start[i] - t.start[i - 1], i >= 1 && t.full[i - 1] ? fullPassWork + 31 : 31, 1)
                << "idle passes poll about every 30 ms";
        }
    }
    EXPECT_EQ(idle, c.idlePasses * 5)
        << "idle passes between the six full passes";
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, GamePacing,
    ::testing::Values(PacingCase{"Speed1", 1, 0, 167, 4}, PacingCase{"Speed5", 5, 0, 83, 1},
                      PacingCase{"Speed8", 8, 0, 44, 0}, PacingCase{"Speed9", 9, 0, 33, 0},
                      PacingCase{"Speed9Debug", 9, 1, 11, 0}),
    [](const ::testing::TestParamInfo<PacingCase>& info) { return std::string(info.param.name); });

TEST(GameSpeedPeriod, OutsideTheRangeKeepsThePeriod) {
    EXPECT_EQ(speedPeriod(0, 0, 66), 66);
    EXPECT_EQ(speedPeriod(10, 1, 83), 83);
    EXPECT_EQ(speedPeriod(8, 1, 66), 44) << "only speed 9 has the debug period";
}

TEST_F(MenuTest, ForcedFullPassComesAtOnce) {
    openWindow();
    gamePacing = Pacing{};
    gamePacing.passPeriod = speedPeriod(1, 0, 66);
    gamePacing.passStart = GetMillisecondCount();
    idlePass = 0;
    gC.runFlg = 3;
    dispatchCommand(opToggleManual);  // a run-mode switch asks for a full pass
    EXPECT_EQ(forceFullPass, 1);
    EXPECT_FALSE(pacePass(gamePacing));
    EXPECT_EQ(idlePass, 0) << "the next pass is a full one although the period has 166 ms left";
    EXPECT_EQ(forceFullPass, 0);
}

TEST_F(MenuTest, LongFullPassWaitsNothing) {
    openWindow();
    gamePacing = Pacing{};
    gamePacing.passPeriod = speedPeriod(9, 0, 66);
    gamePacing.passStart = GetMillisecondCount();
    idlePass = 0;
    forceFullPass = 0;
    WaitMilliseconds(120);  // a pass longer than its period
    const int before = GetMillisecondCount();
    EXPECT_FALSE(pacePass(gamePacing));
    EXPECT_EQ(GetMillisecondCount() - before, 1) << "only the pass's 1 ms wait";
    EXPECT_EQ(idlePass, 0);
    EXPECT_EQ(gamePacing.periodElapsed, 0);
}

TEST_F(MenuTest, ClosedWindowIsSeenDuringTheWait) {
    openWindow();
    gamePacing = Pacing{};
    gamePacing.passPeriod = speedPeriod(1, 0, 66);
    gamePacing.passStart = GetMillisecondCount();
    idlePass = 0;
    forceFullPass = 1;  // a full pass next: the whole rest of the period is waited
    const int before = headlessNow();
    headlessClose(before + 20);
    EXPECT_TRUE(pacePass(gamePacing));
    EXPECT_LT(headlessNow() - before, 60) << "the wait ends once the window has closed";
}

}  // namespace
