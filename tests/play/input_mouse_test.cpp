// Mouse decoding of the game screen: box edges, the order of the hit tests,
// board 0 as platform 11, the right button, and the hover flags.
#include <gtest/gtest.h>

#include "operation_fixture.h"
#include "shell/input_mouse.h"
#include "play/operation_codes.h"

namespace {

class GameMouseTest : public OperationTest {
protected:
    void SetUp() override {
        OperationTest::SetUp();
        gD.boardBoxes[0] = BoardBox{100, 50, 80, 40, 10};   // hit x 100..180, y 60..90
        gD.boardBoxes[3] = BoardBox{300, 50, 80, 40, 0};
        gD.boardBoxes[11] = BoardBox{500, 50, 80, 40, 0};  // no board 11: never tested
        gD.trackPanelBoxes[23] = TrackPanelBox{600, 200, 0, 0, 50, 30};
        gD.trackPanelBoxes[14] = TrackPanelBox{700, 200, 0, 0, 50, 30};
        gD.trackPanelBoxes[5] = TrackPanelBox{800, 200, 0, 0, 50, 30};  // a platform: not a panel hit
    }
    // A tap: press and release queued before one pass are read one a pass;
    // the second report, when it equals the first, is what the game acts on.
    static int clickOn(int x, int y, int button = mouseButtonLeft) {
        kitMouseButton(button, x, y, 0);
        kitMouseButton(button, x, y, 1);
        const int press = getMouseOperation();
        const int release = getMouseOperation();
        EXPECT_EQ(getMouseOperation(), -1) << "the tap left events queued";
        return press == release ? release : -2;
    }
};

TEST_F(GameMouseTest, BoxesIncludeBothEdges) {
    struct Case {
        int x, y, want;
    };
    const Case cases[] = {
        {100, 60, 11}, {180, 90, 11}, {99, 70, -1}, {181, 70, -1}, {140, 59, -1}, {140, 91, -1},  // board 0
        {300, 50, 3},  {380, 90, 3},                                                            // board 3, top 0
        {500, 60, -1},                                                                          // board 11
        {600, 200, 23}, {650, 230, 23}, {651, 230, -1},                                         // approach panel
        {700, 215, 14},                                                                         // side-track panel
        {825, 215, -1},                                                                         // platform panel
        {1830, 859, opMute}, {1856, 885, opMute}, {1857, 885, -1},
        {1884, 915, opMusicUp}, {1830, 915, opMusicDown}, {1884, 977, opEffectsUp}, {1830, 977, opEffectsDown},
        {10, 901, opSpeedDown}, {64, 901, opSpeedUp}, {40, 992, opEscape}, {41, 992, -1},
        {994, 778, opYes}, {1196, 814, opNo},
        {865, 778, 12},     // instruction row 0: siding 12
        {1408, 776, 18},    // the corner of row 6 (1312, 740): siding 18
    };
    for (const Case& c : cases) EXPECT_EQ(clickOn(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST_F(GameMouseTest, NoButtonComesFromTheScreenRowBeforeTheInstructionRows) {
    // Row 9 of the instruction buttons lies on the no button of the screen row.
    instructionButtons[9] = InstructionButton{1100, 778, 96, 36, -1, -1, 0, 1};
    EXPECT_EQ(clickOn(1100, 778), opNo);
    // Moved away from the screen row, the instruction row still answers 206.
    instructionButtons[9] = InstructionButton{1500, 600, 96, 36, -1, -1, 0, 1};
    EXPECT_EQ(clickOn(1500, 600), opNo);
    instructionButtons[8] = InstructionButton{1500, 700, 96, 36, -1, -1, 0, 1};
    EXPECT_EQ(clickOn(1596, 736), opYes);
    instructionButtons[8] = InstructionButton{994, 778, 96, 36, -1, -1, 0, 0};
    instructionButtons[9] = InstructionButton{1100, 778, 96, 36, -1, -1, 0, 0};
}

TEST_F(GameMouseTest, LeftButtonEventsAreReadOneAPassInOrder) {
    kitMouseButton(mouseButtonRight, 600, 200, 0);  // a right-button event first
    kitMouseButton(mouseButtonLeft, 100, 60, 0);    // board 0 ...
    kitMouseButton(mouseButtonLeft, 300, 60, 1);    // ... released over board 3
    kitMouseButton(mouseButtonRight, 600, 200, 1);  // a right-button event later
    EXPECT_EQ(getMouseOperation(), 11);
    EXPECT_EQ(getMouseOperation(), 3);
    EXPECT_EQ(getMouseOperation(), -1);  // the right button's release is passed over
    EXPECT_EQ(clickOn(600, 200, mouseButtonRight), -1);
    EXPECT_EQ(clickOn(600, 200, mouseButtonLeft | mouseButtonRight), 23);
}

TEST_F(GameMouseTest, HoverFlagsFollowThePointerInEveryCall) {
    kitMouseMove(120, 70);
    EXPECT_EQ(getMouseOperation(), -1);
    EXPECT_EQ(trackHover[11], 1);
    EXPECT_EQ(trackHover[0], 0);
    kitMouseMove(610, 210);
    getMouseOperation();
    EXPECT_EQ(trackHover[11], 0);
    EXPECT_EQ(trackHover[23], 1);
    kitMouseMove(830, 210);  // the box of platform 5 is no panel hit area
    getMouseOperation();
    EXPECT_EQ(trackHover[5], 0);
    kitMouseMove(870, 780);
    getMouseOperation();
    EXPECT_EQ(instructionButtonHover[0], 1);
    for (int t = 0; t < locationCount; ++t) EXPECT_EQ(trackHover[t], 0) << t;
}

}  // namespace
