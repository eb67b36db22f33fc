// The input room's reads of the kit: the key array through play's key
// decoder in the program's phase, and the pointer with the button queue
// through play's game-screen mouse decoding.
#include "input/kit_input.h"

#include "platform/kit/backend.h"
#include "platform/kit/input.h"
#include "play/operation_codes.h"
#include "play/play_state.h"
#include "tables/global_data.h"
#include "tables/names.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class KitInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        editionYear = 2022;
        platformCount = defaultPlatformCount;
        std::memset(static_cast<void*>(&gD), 0, sizeof gD);
        for (i16& k : gD.loc.trackKeyCode) k = -1;
        clearInput();
    }
    void TearDown() override {
        clearInput();
        programPhase = 0;
    }
    static void clearInput() {
        kitReleaseAllKeys();
        while (PopMouseEvent(nullptr, nullptr, nullptr, nullptr) == 0) {
        }
        kitMouseMove(0, 0);
    }
};

TEST_F(KitInputTest, KeysAreReadFromTheKitsKeyArrayInTheProgramsPhase) {
    programPhase = phaseMenu;
    kitKeyEvent(12, 1);
    EXPECT_EQ(getKeyOperation(keyModeTitle), 10);
    programPhase = phaseGame;
    EXPECT_EQ(getKeyOperation(keyModeGame), 11);
    kitKeyEvent(12, 0);
    EXPECT_EQ(getKeyOperation(keyModeGame), -1);
}

TEST_F(KitInputTest, TheMouseIsReadFromTheKitsPointerAndQueue) {
    gD.boardBoxes[3] = BoardBox{300, 50, 80, 40, 0};
    kitMouseMove(320, 70);
    EXPECT_EQ(getMouseOperation(), -1);
    EXPECT_EQ(trackHover[3], 1);
    kitMouseButton(mouseButtonLeft, 320, 70, 0);
    kitMouseButton(mouseButtonLeft, 320, 70, 1);
    EXPECT_EQ(getMouseOperation(), 3 + wholeClickOffset);
    EXPECT_EQ(getMouseOperation(), -1);  // the queue was drained
}

}  // namespace
