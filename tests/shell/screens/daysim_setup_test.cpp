// daysim sets the day up as the game does. After the game's own set-up from
// its title menu, and after daysim's (openGameFolder, then setUpDay) of the
// same choice, the instruction buttons, the layout words and the state hash
// are the same.
#include "game_fixture.h"

#include "play/day_run.h"
#include "play/day_setup.h"
#include "play/pass_start.h"
#include "play/play_state.h"
#include "shell/game_setup.h"
#include "shell/screens/title_menu.h"
#include "tables/global_data.h"
#include "tables/menu_items.h"
#include "tables/names.h"
#include "tables/settings_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

struct SetUpDay {
    InstructionButton buttons[instructionButtonRows];
    LayoutWords layout;
    std::uint64_t hash;
};

SetUpDay setUpNow() {
    SetUpDay d;
    std::memcpy(d.buttons, instructionButtons, sizeof d.buttons);
    d.layout = gD.layout;
    d.hash = simulationStateHash();
    return d;
}

// The choice daysim is given for the day the game chose.
DayChoice choiceOfTheGame() {
    DayChoice c;
    c.runFlg = gC.runFlg;
    c.rinjiOpt = gC.rinjiOpt;
    c.amaiFlg = gC.amaiFlg;
    for (int p = 1; p < 12; ++p) c.closed[p] = gC.platformClosed[p] != 0;
    c.chienTime = gC.chienTime;
    c.preset = recordedPreset(gC.sdataFlg);
    return c;
}

class DaysimSetUp : public GameTest, public ::testing::WithParamInterface<int> {};

TEST_P(DaysimSetUp, IsTheGames) {
    if (GetParam() >= 0) menuItemFlags[GetParam()] = 1;
    ASSERT_EQ(start(), gameSetUpDone);
    const SetUpDay game = setUpNow();
    const DayChoice choice = choiceOfTheGame();
    EXPECT_EQ(choice.preset, GetParam() < 0 ? 0 : GetParam());

    // Nothing of the game's is left for daysim's set-up to find.
    for (InstructionButton& b : instructionButtons) b = InstructionButton{1, 2, 3, 4, 5, 6, 7, 8};
    std::memset(&gD.layout, 0, sizeof gD.layout);
    char error[256] = {};
    ASSERT_EQ(openGameFolder("test", editionYear, 0, error, sizeof error), 0) << error;
    ClockLoopState loop;
    ASSERT_EQ(setUpDay(choice, &loop, error, sizeof error), 0) << error;
    const SetUpDay daysim = setUpNow();

    for (int row = 0; row < instructionButtonRows; ++row) {
        EXPECT_EQ(daysim.buttons[row].x, game.buttons[row].x) << "row " << row;
        EXPECT_EQ(daysim.buttons[row].y, game.buttons[row].y) << "row " << row;
        EXPECT_EQ(std::memcmp(&daysim.buttons[row], &game.buttons[row], sizeof game.buttons[row]), 0) << "row " << row;
    }
    EXPECT_EQ(std::memcmp(&daysim.layout, &game.layout, sizeof game.layout), 0);
    EXPECT_EQ(daysim.hash, game.hash);
}

// The start as the menu opens (U0), and 08:00 (U1).
INSTANTIATE_TEST_SUITE_P(Starts, DaysimSetUp, ::testing::Values(-1, startChoices[1].item),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param < 0 ? std::string("AsTheMenuOpens") : "StartItem" + std::to_string(info.param);
                         });

}  // namespace
