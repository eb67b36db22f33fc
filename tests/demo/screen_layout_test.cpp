// The demo's screen-layout check: panels, labels, plates, boards and the
// instruction panel's buttons on the screen and clear of each other.
#include "demo_fixture.h"

#include "stationkit/builder.h"

namespace {

// A small screen: one approach panel, one side track, one turnback siding
// and one board, laid out cleanly, with the usual layout words.
void cleanScreen() {
    // Every fault case calls cleanScreen first, so the station is begun afresh here and each
    // change is measured against this same layout.
    stationkit::beginStation();
    gD.layout.clockBoxPos[0] = 280, gD.layout.clockBoxPos[1] = 570;
    gD.layout.platePos[0] = 480, gD.layout.platePos[1] = 11;
    gD.layout.promptPos[0] = 749, gD.layout.promptPos[1] = 753;
    gD.layout.tickerPanelPos[0] = 1224, gD.layout.tickerPanelPos[1] = 15;
    gD.loc.platformLength[16] = -15;  // a turnback siding
    gD.trackPanelBoxes[22] = {24, 214, 402, 226, 420, 120};
    gD.trackPanelBoxes[12] = {108, 844, 486, 844, 420, 64};
    gD.trackPanelBoxes[16] = {988, 930, 1188, 930, 192, 64};
    gD.boardBoxes[7] = {535, 615, 146, 93, -70};
    const int px = 749, py = 753;
    // A button is stored as one number: its offset from the prompt panel at (749, 753), each axis
    // biased by 1000, with x times 10000 plus y. The yes button at (994, 778) packs to 1245 *
    // 10000 + 1025.
    auto pack = [&](int x, int y) { return (x - px + 1000) * 10000 + (y - py + 1000); };
    // Slot 0 holds siding 12's button, and slots 8 and 9 hold the yes and no buttons, as the JSON
    // test below shows.
    gD.layout.packedButtonPos[0] = pack(541, 736);
    gD.layout.packedButtonPos[8] = pack(994, 778);
    gD.layout.packedButtonPos[9] = pack(1100, 778);
    // Two platform tracks 25 px apart, six cells each, and a two-cell ladder
    // west of them (drawn east-west, as the demo's are) that routes from line
    // 22 take to both: cars of one train touch where the ladder meets a track.
    stationkit::layCells(6, 700, 300, 7, 0);             // cells 0..5: platform 1
    stationkit::layCells(6, 700, 325, 7, 0);             // cells 6..11: platform 2
    stationkit::layCells(2, 688, 300, 0, 25, 90);        // cells 12, 13: the ladder
    stationkit::setTrack(1, 0, 5, 3);
    stationkit::setTrack(2, 6, 11, 3);
    stationkit::addRoute(22, 1, stationkit::joinRuns({{13, 12}, stationkit::cellRun(0, 5)}));
    stationkit::addRoute(22, 2, stationkit::joinRuns({{13}, stationkit::cellRun(6, 11)}));
}

}  // namespace

using ScreenLayout = DemoTest;

// The clean screen must pass too, or the fault cases could not tell their one change from faults
// already there.
TEST_F(ScreenLayout, TheDemoStationAndACleanLayoutPass) {
    Messages messages;
    EXPECT_EQ(loadedDemo().faults, 0) << joined(loadedDemo().messages);
    EXPECT_EQ(checkScreenLayout(messages), 0) << joined(messages);
    cleanScreen();
    EXPECT_EQ(checkScreenLayout(messages), 0) << joined(messages);
}

TEST_F(ScreenLayout, FaultsOfTheLayoutAreNamed) {
    struct Case {
        const char* fault;
        void (*change)();
        const char* message;
    } cases[] = {
        {"approach panel running off the right edge", [] { gD.trackPanelBoxes[22] = {1600, 214, 1978, 226, 420, 120}; },
         "the panel of 22 reaches outside the 1920 x 1024 screen"},
        {"label where the car-count plate lies", [] { gD.trackPanelBoxes[22].plateX = 364; },
         "the label of the panel of 22 covers the car-count plate of the panel of 22"},
        {"side-track label under its next-stop plate", [] { gD.trackPanelBoxes[12].plateX = 108 + 340; },
         "the label of the panel of 12 covers the next-stop plate of the panel of 12"},
        {"turnback panel on top of the side-track panel beside it",
         [] { gD.trackPanelBoxes[16] = {520, 900, 720, 900, 192, 64}; },
         "the panel of 16 covers the panel of 12"},
        {"car-count plate of a turnback over the board below", [] { gD.trackPanelBoxes[16] = {420, 520, 620, 520, 192, 64}; },
         "the board of platform 7 covers the car-count plate of the panel of 16"},
        {"label over the volume buttons", [] { gD.trackPanelBoxes[16].plateX = 1840; },
         "the label of the panel of 16 covers the volume buttons"},
        {"turnback panel under the instruction panel's frame, left of the prompt panel",
         [] { gD.trackPanelBoxes[16] = {540, 760, 0, 0, 192, 64}; },
         "the panel of 16 covers the frame of the prompt panel"},
        {"board under the ticker", [] { gD.boardBoxes[7] = {1300, 75, 146, 93, -70}; },
         "the board of platform 7 covers the ticker"},
        {"siding button over the instruction panel's header",
         [] { gD.layout.packedButtonPos[0] = (1206 - 749 + 1000) * 10000 + (740 - 753 + 1000); },
         "the button of siding 12 covers the header of the prompt panel"},
        {"built-in buttons, one of them over the header", [] {
             // With every slot zero, the buttons take their built-in places, and in this layout
             // siding 13's place overlaps the prompt panel's header.
             for (i32& v : gD.layout.packedButtonPos) v = 0;
         },
         "the button of siding 13 covers the header of the prompt panel"},
        {"yes button's click area away from its picture", [] { gD.layout.packedButtonPos[8] += 10000; },
         "the yes button's click area is not at (994, 778)"},
        {"click area of a side-track panel larger than the panel", [] { gD.trackPanelBoxes[12].w = 500; },
         "the click area of the panel of 12 reaches beyond the panel"},
        {"click area of a board reaching below it", [] { gD.boardBoxes[7].h = 120; },
         "the click area of the board of platform 7 reaches beyond the board"},
        {"track under a label", [] {
             // Only cell 0 is left, moved to (1240, 960), where the expected message puts it under
             // panel 16's label.
             gD.zahyo.cellCount = 1;
             gD.zahyo.cellX[0] = 1240;
             gD.zahyo.cellY[0] = 960;
         },
         "cell 0 at (1240, 960) lies under the label of the panel of 16"},
        {"second platform track too close beside the first", [] {
             // Platform 2 moves from 25 px to 10 px below platform 1, and the first overlapping
             // pair reported is cell 0 with cell 6.
             for (int c = 6; c < 12; ++c) gD.zahyo.cellY[c] = 310;
         },
         "cars on cell 0 at (700, 300) and cell 6 at (700, 310) would overlap"},
        {"platform number off the left edge", [] {
             // Platform 1's cells now start at x 4, and its number is expected at (-3, 288), which
             // is 7 px left of cell 0 and 12 px above its y of 300.
             for (int c = 0; c < 6; ++c) gD.zahyo.cellX[c] = static_cast<i16>(4 + 7 * c);
         },
         "the platform number 1 at (-3, 288) reaches outside the 1920 x 1024 screen"},
        {"platform number under the board beside the track's end", [] {
             // The board is moved next to where platform 2's number is drawn, at (742, 313).
             gD.boardBoxes[7] = {750, 380, 146, 93, -70};
         },
         "the platform number 2 at (742, 313) lies under the board of platform 7"},
        {"platform number where the cars of another track run", [] {
             // Platform 1's cells move to y 312, one pixel above the row of platform 2's number.
             // The expected message stops at "cell", so it matches whichever cell the checker
             // names.
             for (int c = 0; c < 6; ++c) gD.zahyo.cellY[c] = 312;
         },
         "the platform number 2 at (742, 313) lies under the car on cell"},
    };
    // Each case rebuilds the clean screen and applies one change. It then needs a fault count
    // above zero and its own message among those reported, matched as a substring.
    for (const Case& c : cases) {
        cleanScreen();
        c.change();
        Messages messages;
        EXPECT_GT(checkScreenLayout(messages), 0) << c.fault;
        EXPECT_NE(joined(messages).find(c.message), std::string::npos) << c.fault << ":\n" << joined(messages);
    }
}

// The siding 12 button at (749, 711) is 0 px right of the prompt and 42 px above it, so it packs
// to 1000 * 10000 + 958.
TEST_F(ScreenLayout, InstructionButtonsAreStoredAsOffsetsFromThePromptPanel) {
    const std::string layout = R"({"layout": {"clockBox": [280, 570], "plate": [480, 11], "prompt": [749, 753],
        "ticker": [1224, 15], "instructionButtons": {"12": [749, 711], "yes": [994, 778], "no": [1100, 778]}}})";
    Messages messages;
    ASSERT_EQ(buildStation(layout, messages), 0) << joined(messages);
    EXPECT_EQ(gD.layout.packedButtonPos[0], 1000 * 10000 + 958);
    EXPECT_EQ(gD.layout.packedButtonPos[8], 1245 * 10000 + 1025);
    EXPECT_EQ(gD.layout.packedButtonPos[9], 1351 * 10000 + 1025);
    // Slots of sidings the JSON does not name are left 0.
    for (int row = 1; row < 8; ++row) EXPECT_EQ(gD.layout.packedButtonPos[row], 0) << row;

    struct Case {
        const char* buttons;
        const char* message;
    } cases[] = {
        {R"({"20": [800, 711], "yes": [994, 778], "no": [1100, 778]})", "instruction button 20: buttons belong to sidings"},
        {R"({"12": [800], "yes": [994, 778], "no": [1100, 778]})", "instruction button 12: must be [x, y]"},
        {R"({"12": [20000, 711], "yes": [994, 778], "no": [1100, 778]})", "instruction button 12: too far"},
        {R"({"12": [800, 711], "yes": [994, 778]})", "has no \"no\" button"},
    };
    // Each case is a whole layout with one bad instructionButtons object: a number that is not a
    // siding, a single coordinate, an x far past the screen, or no "no" button. buildStation must
    // report a fault carrying that case's message.
    for (const Case& c : cases) {
        Messages faults;
        const std::string station = std::string(R"({"layout": {"clockBox": [280, 570], "plate": [480, 11],
            "prompt": [749, 753], "ticker": [1224, 15], "instructionButtons": )") + c.buttons + "}}";
        EXPECT_GT(buildStation(station, faults), 0) << c.buttons;
        EXPECT_NE(joined(faults).find(c.message), std::string::npos) << joined(faults);
    }
}
