// Mouse decoding of the game screen: box edges, the order of the hit tests,
// board 0 as platform 11, the drained queue with its whole clicks, the right
// button, and the hover flags.
#include <gtest/gtest.h>

#include <vector>

#include "operation_fixture.h"
#include "input/kit_input.h"
#include "play/input_mouse.h"
#include "play/operation_codes.h"
#include "play/play_state.h"
#include "tables/sidings.h"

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
    // A tap: press and release queued before one pass are one whole click,
    // reported in that pass (+ 2000); nothing stays queued.
    static int clickOn(int x, int y, int button = mouseButtonLeft) {
        kitMouseButton(button, x, y, 0);
        kitMouseButton(button, x, y, 1);
        const int report = getMouseOperation();
        EXPECT_EQ(getMouseOperation(), -1) << "the tap left events queued";
        if (report == -1) return -1;
        return report >= wholeClickOffset ? report - wholeClickOffset : -2;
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

// Where a player clicks an element (daysim's scripted player and playscript
// take these points) decodes as that element; an element without a click
// area has no point.
TEST_F(GameMouseTest, ClickPointsDecodeAsTheirElements) {
    struct Case {
        bool (*point)(int, ScreenPoint*);
        int element;
        int want;
    };
    const Case cases[] = {
        {boardClickPoint, 11, 11},       {boardClickPoint, 3, 3},         {trackPanelClickPoint, 23, 23},
        {trackPanelClickPoint, 14, 14},  {instructionClickPoint, 0, 12},  {instructionClickPoint, 6, 18},
        {instructionClickPoint, 8, opYes}, {instructionClickPoint, 9, opNo},
    };
    for (const Case& c : cases) {
        ScreenPoint p{-1, -1};
        ASSERT_TRUE(c.point(c.element, &p)) << c.element;
        EXPECT_EQ(clickOn(p.x, p.y), c.want) << c.element << " at " << p.x << "," << p.y;
    }
    const Case none[] = {
        {boardClickPoint, 1, 0},         {boardClickPoint, 12, 0},          {trackPanelClickPoint, 5, 0},
        {trackPanelClickPoint, 12, 0},   {trackPanelClickPoint, 30, 0},     {instructionClickPoint, 2, 0},
        {instructionClickPoint, 10, 0},
    };
    for (const Case& c : none) {
        ScreenPoint p;
        EXPECT_FALSE(c.point(c.element, &p)) << c.element;
    }
}

// A siding's instruction row answers with the siding.
TEST_F(GameMouseTest, ASidingsRowAnswersWithItsSiding) {
    ScreenPoint p;
    ASSERT_TRUE(instructionClickPoint(sidingButtonRow(12), &p));
    EXPECT_EQ(clickOn(p.x, p.y), 12);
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

TEST_F(GameMouseTest, EveryPassDrainsTheQueueAndItsLastLeftButtonEventCounts) {
    struct Event {
        int button, x, y, released;
    };
    struct Case {
        const char* what;
        std::vector<Event> events;
        int report;
    };
    const int left = mouseButtonLeft, right = mouseButtonRight;
    const Case cases[] = {
        {"pressed on board 0, released over board 3, right-button events around",
         {{right, 600, 200, 0}, {left, 100, 60, 0}, {left, 300, 60, 1}, {right, 600, 200, 1}}, 3},
        {"a press alone", {{left, 300, 60, 0}}, 3},
        {"a release alone", {{left, 300, 60, 1}}, 3},
        {"a double click on board 3: one whole click", {{left, 300, 60, 0}, {left, 300, 60, 1}, {left, 300, 60, 0},
                                                       {left, 300, 60, 1}}, 3 + wholeClickOffset},
        {"a release, then a new press on board 0", {{left, 300, 60, 1}, {left, 100, 60, 0}}, 11},
        {"a tap beside every element", {{left, 50, 500, 0}, {left, 50, 500, 1}}, -1},
        {"the right button only", {{right, 600, 200, 0}, {right, 600, 200, 1}}, -1},
    };
    for (const Case& c : cases) {
        for (const Event& e : c.events) kitMouseButton(e.button, e.x, e.y, e.released);
        EXPECT_EQ(getMouseOperation(), c.report) << c.what;
        EXPECT_EQ(getMouseOperation(), -1) << c.what << ": nothing stays queued";
    }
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
