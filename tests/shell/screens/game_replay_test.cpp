// The game and daysim run the same pass: an operation log recorded by daysim's
// scripted player, replayed by the game from its title menu with drawing and
// pacing, gives daysim's state hash at every game minute.
#include "game_fixture.h"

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

}  // namespace
