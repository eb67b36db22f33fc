// Mouse decoding of the menu screens: title-menu pages with their offsets and
// the delay-recovery restriction, the pause menu's row, the ending buttons.
#include <gtest/gtest.h>

#include "operation_fixture.h"
#include "shell/input_menu.h"
#include "play/operation_codes.h"

namespace {

class MenuMouseTest : public OperationTest {
protected:
    static int whole(int item) { return item < 0 ? -1 : item + wholeClickOffset; }
    static int hovered(int item) { return item < 0 ? -1 : item + hoverOffset; }
    void SetUp() override {
        OperationTest::SetUp();
        menuRestriction = 0;
        resetResultPointer();
    }
    void TearDown() override {
        menuRestriction = 0;
        OperationTest::TearDown();
    }
};

TEST_F(MenuMouseTest, PagesHitTestTheirRowsShiftedByTheirOrigin) {
    struct Case {
        int page, x, y, want;
    };
    const Case cases[] = {
        {0, 174, 602, 58},                 // start button, top-left edge
        {0, 558, 682, 58},                 // bottom-right edge
        {0, 559, 682, -1},
        {0, 1330, 700, 26},                // speed 1
        {0, 640 + 19, 192 + 112, -1},      // a list row is not on the main page
        {2, 640 + 748, 192 + 50, 84},      // back button of the save list
        {2, 640 + 757, 192 + 536, 95},     // slot 11
        {4, 640 + 19, 192 + 112, 101},     // log slot 1
        {4, 640 + 757 + 244, 192 + 536 + 210, 111},
        {3, 336 + 1220, 32 + 16, 98},      // back button of the information page
        {3, 640 + 748, 192 + 50, -1},
        {1, 174, 602, -1},                 // no page 1
    };
    for (const Case& c : cases) {
        kitMouseMove(0, 0);
        OperationTest::click(c.x, c.y);
        // Press and release queued together are one whole click; the next
        // call finds the queue empty and the pointer resting on the item.
        EXPECT_EQ(getMenuSelection(c.page), whole(c.want)) << c.page << ": " << c.x << "," << c.y;
        EXPECT_EQ(getMenuSelection(c.page), hovered(c.want)) << c.page << ": " << c.x << "," << c.y;
    }
}

TEST_F(MenuMouseTest, HoverWithoutAClickAddsAThousand) {
    kitMouseMove(1163, 250);
    EXPECT_EQ(getMenuSelection(0), 1000);
    OperationTest::click(174, 700);  // a click elsewhere wins over the hover
    EXPECT_EQ(getMenuSelection(0), whole(59));
    kitMouseMove(5, 5);
    EXPECT_EQ(getMenuSelection(0), -1);  // nothing stays queued
    // Pressed on one item, released on another: the release's item, not whole.
    kitMouseButton(mouseButtonLeft, 174, 602, 0);
    kitMouseButton(mouseButtonLeft, 174, 700, 1);
    kitMouseMove(5, 5);
    EXPECT_EQ(getMenuSelection(0), 59);
    // A click left of a list page's origin counts as none.
    kitMouseButton(mouseButtonLeft, 600, 192 + 112, 1);
    kitMouseMove(640 + 19, 192 + 112);
    EXPECT_EQ(getMenuSelection(2), 1085);
}

TEST_F(MenuMouseTest, DelayRecoverySkipsItemsFiveAndSix) {
    menuRestriction = 2;
    OperationTest::click(1400, 330);  // item 5
    EXPECT_EQ(getMenuSelection(0), -1);
    EXPECT_EQ(getMenuSelection(0), -1);
    OperationTest::click(1640, 330);  // item 6 ...
    kitMouseMove(1162, 330);          // ... and item 4 under the pointer
    EXPECT_EQ(getMenuSelection(0), 1004);
    EXPECT_EQ(getMenuSelection(0), 1004);
    menuRestriction = 0;
    OperationTest::click(1640, 330);
    EXPECT_EQ(getMenuSelection(0), whole(6));
    EXPECT_EQ(getMenuSelection(0), hovered(6));
}

TEST_F(MenuMouseTest, PauseRowButtons) {
    struct Case {
        int x, y, want;
    };
    const Case cases[] = {{690, 484, 1}, {1110, 540, 1}, {1111, 500, -1}, {1160, 500, 2},
                          {1580, 500, 2}, {1630, 500, 3}, {1870, 540, 3}, {1871, 500, -1}, {700, 541, -1}};
    for (const Case& c : cases) {
        kitMouseMove(0, 0);
        OperationTest::click(c.x, c.y);
        EXPECT_EQ(getChoiceSelection(), whole(c.want)) << c.x << "," << c.y;
        EXPECT_EQ(getChoiceSelection(), hovered(c.want)) << c.x << "," << c.y;
    }
    kitMouseMove(1700, 520);
    EXPECT_EQ(getChoiceSelection(), 1003);
}

TEST_F(MenuMouseTest, EndingButtonsAndThePointerMoving) {
    struct Case {
        int x, y, want;
    };
    for (const Case& c : {Case{1496, 726, opSaveResultLog}, Case{1880, 906, opEscape}, Case{1700, 1006, opQuit}}) {
        OperationTest::click(c.x, c.y);
        EXPECT_EQ(getResultButton(), whole(c.want));
        EXPECT_EQ(getResultButton(), hovered(c.want));
    }
    // The pointer stands still over empty space: nothing; moved: 1250 once per call.
    kitMouseMove(100, 100);
    EXPECT_EQ(getResultButton(), 1250);
    EXPECT_EQ(getResultButton(), -1);
    kitMouseMove(101, 100);
    EXPECT_EQ(getResultButton(), 1250);
    kitMouseMove(1500, 850);
    EXPECT_EQ(getResultButton(), 1255);
    // During a replay the save-log area gives nothing.
    replayState = 1;
    OperationTest::click(1500, 750);
    EXPECT_EQ(getResultButton(), 1250);
    EXPECT_EQ(getResultButton(), -1);
    replayState = 0;
}

}  // namespace
