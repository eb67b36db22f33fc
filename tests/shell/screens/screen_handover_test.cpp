// A click belongs to the screen it was given on: what the player clicks on
// the title menu or the loading screen does not reach the game.
#include "game_fixture.h"

#include "data/log.h"
#include "platform/backend/headless/headless.h"
#include "platform/kit/window.h"
#include "play/play_state.h"
#include "shell/game_setup.h"
#include "shell/screens/title_menu.h"
#include "tables/menu_boxes.h"
#include "tables/settings_record.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

void tapAt(int at, int x, int y) {
    headlessMouseMove(at, x, y);
    headlessMouseButton(at, 1, x, y, 0);
    headlessMouseButton(at, 1, x, y, 1);
}

// A double click on the start button spread over two frames or more: the
// first click starts the day, the second was given in the menu's last frame
// or on the loading screen. The game's button "no" is laid under the start
// button, so that a click reaching the game would be recorded (and logged).
TEST_F(GameTest, TheSecondHalfOfADoubleClickOnStartReachesNoPass) {
    const MenuItemBox& button = menuItemBoxes[itemStart];
    const int x = button.hitX + button.hitW / 2, y = button.hitY + button.hitH / 2;
    const InstructionButton no = instructionButtons[9];
    for (const bool onLoadingScreen : {false, true}) {
        SCOPED_TRACE(onLoadingScreen ? "the second click on the loading screen" : "in the menu's last frame");
        if (!kitRunning()) openPass();
        const int first = headlessNow();
        tapAt(first, x, y);
        if (!onLoadingScreen) tapAt(first + 20, x, y);  // read by no frame of the menu
        int starts = 0;
        for (int f = 0; f < 10 && starts == 0; ++f)
            if (titleMenuFrame() == ScreenOutcome::startGame) ++starts;
        ASSERT_EQ(starts, 1);
        ASSERT_EQ(start(), gameSetUpDone);
        if (onLoadingScreen) tapAt(std::min(first + 200, headlessNow()), x, y);
        gC.logLevel = 2;
        instructionButtons[9] = InstructionButton{x - 50, y - 20, 100, 40, -1, -1, 0, 0};
        int passes = 0;
        run([&] {
            ++passes;
            if (passes == 10) {
                EXPECT_EQ(log().find("操作（206）"), std::string::npos) << "a click reached the game";
                tapAt(headlessNow(), x, y);  // a click of the game's own
            }
            return passes < 20;
        });
        instructionButtons[9] = no;
        EXPECT_NE(log().find("操作（206）"), std::string::npos) << "the game's own click";
        truncateLog();
    }
}

}  // namespace
