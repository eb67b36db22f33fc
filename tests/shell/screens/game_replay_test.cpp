// The game and daysim run the same pass: an operation log recorded by daysim's
// scripted player, replayed by the game from its title menu with drawing and
// pacing, gives daysim's state hash at every game minute. The player's own
// keys still reach a replay, however short the stroke.
#include "game_fixture.h"

#include "data/operation_log_file.h"
#include "platform/backend/headless/headless.h"
#include "play/operation_codes.h"
#include "play/operation_replay.h"
#include "tables/settings_record.h"

#include "play/day_run.h"
#include "play/play_state.h"
#include "shell/game_setup.h"
#include "shell/screens/title_menu.h"
#include "tables/global_data.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <map>
#include <sstream>

namespace {

constexpr int minutesCompared = 25;

std::map<int, std::uint64_t> hashListing(const std::string& text) {
    std::map<int, std::uint64_t> m;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        int h = 0, mi = 0;
        std::uint64_t v = 0;
        if (std::sscanf(line.c_str(), "%d:%d %" SCNx64, &h, &mi, &v) == 3) m[h * 60 + mi] = v;
    }
    return m;
}

TEST_F(GameTest, ReplayOfADaysimLogMatchesDaysimEveryMinute) {
    ASSERT_EQ(daysim("--preset U1 --mode 3 --player --log-out 04"), 0);
    std::string listing;
    ASSERT_EQ(daysim("--replay 04 --hash", &listing), 0);
    const std::map<int, std::uint64_t> expected = hashListing(listing);
    ASSERT_GT(expected.size(), static_cast<std::size_t>(minutesCompared));

    chosenLogSlot = 4;
    ASSERT_EQ(start(), gameSetUpDone);
    EXPECT_EQ(replayState, 1);
    const int first = gD.gameClock;
    int minute = first, compared = 0;
    run([&] {
        if (gD.gameClock == minute) return true;
        minute = gD.gameClock;
        const auto e = expected.find(minute);
        EXPECT_NE(e, expected.end()) << "daysim printed no hash at " << minute;
        if (e != expected.end()) {
            EXPECT_EQ(simulationStateHash(), e->second) << "first difference at minute " << minute;
            if (simulationStateHash() != e->second) return false;
        }
        return ++compared < minutesCompared;
    });
    EXPECT_EQ(compared, minutesCompared);
    EXPECT_GT(replayCursor, 0) << "operations of the log were replayed in the minutes compared";
}

// A replayed switch of the run mode (F1) makes the pass after it a full one,
// with no idle pass reading the keys in between. An Esc tap shorter than a
// pass, d ms after the replayed operation's pass, still opens the pause menu
// every time (seen as the menu's frames between two passes); Tab and Enter
// there go back to the replay.
TEST_F(GameTest, AShortEscTapRightAfterAReplayedOperationOpensThePauseMenu) {
    ASSERT_EQ(daysim("--preset U1 --mode 3 --player --log-out 04"), 0);
    const struct {
        int speed, tapMs, stepMs;  // taps at d = 0, step, 2 step, ...
    } cases[] = {{5, 60, 5}, {1, 100, 10}};
    constexpr int tapsPerCase = 8;
    constexpr int escKey = 1, tabKey = 15, enterKey = 28;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        if (&c != cases) openPass();
        chosenLogSlot = 4;
        ASSERT_EQ(start(), gameSetUpDone);
        gC.speedSetting = static_cast<i16>(c.speed);
        // The log's operations from the next minute on become F1, one every two minutes.
        for (int i = 0; i < tapsPerCase + 2; ++i)
            replayLog[i] = OperationLogEntry{static_cast<i16>(gD.gameClock + 1 + 2 * i), 5, opToggleManual};
        ASSERT_EQ(beginReplay(tapsPerCase + 2), 0);
        int taps = 0, opened = 0, cursor = replayCursor, frames = headlessFrameCount();
        int settled = -1;  // virtual time by which the tap has had its chance; -1 none pending
        run([&] {
            const int now = headlessNow();
            const bool menuShown = headlessFrameCount() - frames > 1;  // a pass presents one frame
            frames = headlessFrameCount();
            if (settled >= 0) {
                if (menuShown || now > settled) {
                    opened += menuShown ? 1 : 0;
                    settled = -1;
                }
            } else if (replayCursor != cursor && taps < tapsPerCase) {
                const int at = now + c.stepMs * taps;
                headlessKey(at, escKey, 1);
                headlessKey(at + c.tapMs, escKey, 0);
                const int done = at + c.tapMs;
                headlessKey(done + 300, tabKey, 1);  // the back button
                headlessKey(done + 400, tabKey, 0);
                headlessKey(done + 500, enterKey, 1);
                headlessKey(done + 600, enterKey, 0);
                settled = done + 1000;
                ++taps;
            }
            cursor = replayCursor;
            return replayState == 1 && (taps < tapsPerCase || settled >= 0);
        });
        EXPECT_EQ(taps, tapsPerCase);
        EXPECT_EQ(opened, taps);
    }
}

}  // namespace
