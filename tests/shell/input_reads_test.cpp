// The screens' reads of the kit's input: the key array through play's key
// decoder in the program's phase, and the pointer with the button queue
// through play's game-screen mouse decoding.
#include <gtest/gtest.h>

#include "operation_fixture.h"
#include "play/operation_codes.h"
#include "shell/input_keys.h"
#include "shell/input_mouse.h"

namespace {

using InputReadsTest = OperationTest;

TEST_F(InputReadsTest, KeysAreReadFromTheKitsKeyArrayInTheProgramsPhase) {
    programPhase = phaseMenu;
    kitKeyEvent(12, 1);
    EXPECT_EQ(getKeyOperation(keyModeTitle), 10);
    programPhase = phaseGame;
    EXPECT_EQ(getKeyOperation(keyModeGame), 11);
    kitKeyEvent(12, 0);
    EXPECT_EQ(getKeyOperation(keyModeGame), -1);
}

TEST_F(InputReadsTest, TheMouseIsReadFromTheKitsPointerAndQueue) {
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
