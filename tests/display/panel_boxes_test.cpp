// The boxes the panels and boards fill, drawn with the built sprites: each
// panel fills exactly the box the layout check knows it by, its background
// picture lies round it, each light of a board fills its named box, a
// siding's panel lights under the pointer only while its own
// instruction row is enabled, and the editions before 2016 show no turnback
// panel for siding 16.
#include "atlas_fixture.h"

#include "display/board_draw.h"
#include "display/display_state.h"
#include "display/panel_geometry.h"
#include "display/panel_draw.h"
#include "display/sprites.h"
#include "platform/kit/image.h"
#include "tables/global_data.h"
#include "tables/names.h"
#include "tables/settings_record.h"
#include "tables/train_record.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

std::uint32_t pixel(int x, int y) { return screenPixels()[y * kitScreenWidth + x] & 0xFFFFFFu; }

namespace geo = panelGeometry;

// The box shows `colour` at its four corners and the screen just outside
// them does not: the fill covers the box and stops at its edges.
void expectFilledExactly(const geo::Rect& box, std::uint32_t colour) {
    const int left = box.x, top = box.y, right = box.x + box.w - 1, bottom = box.y + box.h - 1;
    const int corners[4][4] = {{left, top, -1, -1}, {right, top, 1, -1}, {left, bottom, -1, 1}, {right, bottom, 1, 1}};
    for (const auto& c : corners) {
        EXPECT_EQ(pixel(c[0], c[1]), colour) << "inside at (" << c[0] << ", " << c[1] << ")";
        EXPECT_NE(pixel(c[0] + c[2], c[1]), colour) << "beside (" << c[0] << ", " << c[1] << ")";
        EXPECT_NE(pixel(c[0], c[1] + c[3]), colour) << "beyond (" << c[0] << ", " << c[1] << ")";
    }
}

// The picture drawn at `place` shows its own pixels in the middle of each
// side of its border (where it is opaque).
void expectBorderOf(const geo::Rect& place, int picture) {
    int w = 0, h = 0;
    ASSERT_EQ(GetImageSize(picture, &w, &h), 0);
    std::vector<unsigned> px(static_cast<std::size_t>(w) * h);
    ASSERT_EQ(readImagePixels(picture, px.data(), w, h), 0);
    const int points[4][2] = {{1, h / 2}, {w - 2, h / 2}, {w / 2, 1}, {w / 2, h - 2}};
    for (const auto& p : points) {
        const unsigned own = px[static_cast<std::size_t>(p[1]) * w + p[0]];
        ASSERT_EQ(own >> 24, 0xFFu) << "the picture's border at (" << p[0] << ", " << p[1] << ")";
        EXPECT_EQ(pixel(place.x + p[0], place.y + p[1]), own & 0xFFFFFFu) << "the picture's (" << p[0] << ", " << p[1] << ")";
    }
}

// An empty day with no panel or board: each test places the boxes it draws.
class PanelBoxes : public AtlasTest {
protected:
    void SetUp() override {
        AtlasTest::SetUp();
        if (skip) return;
        std::memset(&gD, 0, sizeof gD);
        std::memset(TrainDB, 0, sizeof TrainDB);
        std::memset(&gC, 0, sizeof gC);
        resetDisplayState();
    }
    void TearDown() override {
        platformCount = keptPlatformCount_;
        editionYear = keptEdition_;
        AtlasTest::TearDown();
    }

private:
    const int keptPlatformCount_ = platformCount;
    const int keptEdition_ = editionYear;
};

// A train on each kind of panel: the panel fills the box the check knows it
// by, and its background picture lies round the box, its border showing.
TEST_F(PanelBoxes, EachPanelFillsItsNamedBoxInsideItsBackground) {
    struct Case {
        const char* what;
        int location;
        std::function<geo::Rect(int, int)> box, background;
        int pictureTable, pictureEntry;  // the background's; table -1: none
        std::uint32_t fill;
        void (*draw)(const PanelPointer&);
    };
    const std::uint32_t cream = rgb(253, 250, 212);
    const auto none = [](int, int) { return geo::Rect{}; };
    const std::vector<Case> cases = {
        {"approach panel", 22, geo::approachBox, geo::approachBackground, tablePanelImage, panelApproach, cream,
         drawApproachPanels},
        {"side-track panel", 12, geo::sideTrackBox, geo::sideTrackBackground, tablePanelImage, panelSideTrack, cream,
         drawPlatformPanels},
        {"turnback panel", 16, geo::turnbackBox, geo::turnbackBackground, tableButtonImage, buttonTurnbackPanel, cream,
         drawPlatformPanels},
        {"platform row's destination", 3, geo::platformDestination, none, -1, 0, rgb(240, 240, 240),
         drawPlatformPanels},
    };
    constexpr int x = 300, y = 500;
    platformCount = defaultPlatformCount;
    editionYear = editionYearDefault;
    TrainDB[0].state = stateAtPlatform;
    TrainDB[0].exitLine = 30;  // no next-stop plate
    TrainDB[0].carCount = 4;
    gD.trainCount = 1;
    gD.loc.platformLength[16] = -15;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(gD.trackPanelBoxes, 0, sizeof gD.trackPanelBoxes);
        gD.trackPanelBoxes[c.location] = TrackPanelBox{x, y, 0, 0, 100, 20};
        i16& front = c.location >= firstApproachTrack ? gD.approachQueues[c.location - firstApproachTrack].front
                                                      : gD.platformPanels[c.location].front;
        front = 0;
        if (c.location < panelLocations) {
            PanelRecord& record = gD.panelRecords[c.location][0];
            record.plate = record.kind = 0xFF;  // neither a plate nor an icon over the box
        }
        ClearScreen();
        c.draw(PanelPointer{});
        expectFilledExactly(c.box(x, y), c.fill);
        if (c.pictureTable >= 0) expectBorderOf(c.background(x, y), sprite(c.pictureTable, c.pictureEntry));
        front = noTrain;
    }
}

// Each background picture is as large as the box it lies round; the
// instruction panel's header, the ticker, the name board and the statistics
// board as their places; a board's strip and plate pictures as their rows.
TEST_F(PanelBoxes, EachPictureIsTheSizeOfItsPlace) {
    struct Case {
        const char* what;
        int table, entry;
        geo::Rect place;
    };
    const Case cases[] = {
        {"approach panel", tablePanelImage, panelApproach, geo::approachBackground(0, 0)},
        {"side-track panel", tablePanelImage, panelSideTrack, geo::sideTrackBackground(0, 0)},
        {"turnback panel", tableButtonImage, buttonTurnbackPanel, geo::turnbackBackground(0, 0)},
        {"prompt panel", tablePanelImage, panelPrompt, geo::promptBackground(0, 0)},
        {"ticker", tablePanelImage, panelTicker, geo::tickerPanel(0, 0)},
        {"name board", tablePanelImage, panelCorner, geo::nameBoard(0, 0)},
        {"statistics board", tablePanelImage, panelStatistics, geo::statisticsBoard},
        {"statistics board of a delay-recovery run", tablePanelImage, panelStatisticsRecovery, geo::statisticsBoard},
        {"instruction panel's header", tableButtonImage, buttonPromptHeader, geo::promptHeader(0, 0)},
        {"board's strip", tableBoardStrip, 0, geo::boardStrip(0, 0)},
        {"board's plate", tableBoardPlate, 0, geo::boardPlate(0, 0)},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        ASSERT_EQ(GetImageSize(sprite(c.table, c.entry), &w, &h), 0) << c.what;
        EXPECT_EQ(w, c.place.w) << c.what;
        EXPECT_EQ(h, c.place.h) << c.what;
    }
}

// A board's lights over an empty screen (the layer over the boards left
// out): the mark of a platform picked for an instruction, the flash bar,
// and the whole box for a train waiting for the player.
TEST_F(PanelBoxes, EachBoardLightFillsItsNamedBox) {
    struct Case {
        const char* what;
        i16 highlight, flash;
        bool waiting;
        std::function<geo::Rect(int, int)> box;
        std::uint32_t colour;
    };
    const std::vector<Case> cases = {
        {"mark of an instruction", highlightInstruction, 0, false, geo::boardMarkBox, rgb(108, 114, 196)},
        {"flash bar, due", 0, 1, false, geo::boardFlashBar, rgb(225, 168, 85)},
        {"flash bar, held", 0, -1, false, geo::boardFlashBar, rgb(250, 90, 90)},
        {"train waiting for the player", 0, 0, true, geo::boardBox, rgb(240, 112, 112)},
    };
    constexpr int board = 3, x = 300, y = 500;
    gD.boardBoxes[board] = BoardBox{x, y, 146, 93, -70};
    TrainDB[0].state = stateAwaitingChoice;
    gD.trainCount = 1;
    const int layer = layerHandles[layerLast];
    layerHandles[layerLast] = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gD.trackHighlight[platformOfBoard(board)] = c.highlight;
        gD.departureBoards[board].flash = c.flash;
        gD.departureBoards[board].current = c.waiting ? 0 : noTrain;
        ClearScreen();
        drawDepartureBoards(nullptr);
        expectFilledExactly(c.box(x, y), c.colour);
    }
    layerHandles[layerLast] = layer;
}

// With a train picked for an instruction, the pointer over a siding's panel
// lights it when the prompt enables that siding's button: the rows belong to
// the sidings after the last platform, in order, whatever their number.
TEST_F(PanelBoxes, ASidingLightsUnderThePointerOnlyWhileItsOwnRowIsEnabled) {
    struct Case {
        int platforms, siding, enabledRow;
        bool lit;
    };
    const Case cases[] = {
        {11, 12, 0, true}, {11, 12, 1, false}, {11, 19, 7, true}, {11, 19, 6, false},
        {9, 10, 0, true},  {9, 12, 2, true},   {9, 12, 0, false}, {9, 17, 7, true},
    };
    const std::uint32_t hoverFill = rgb(255, 199, 149);
    constexpr int x = 300, y = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.platforms) + " platforms, siding " + std::to_string(c.siding) + ", row " +
                     std::to_string(c.enabledRow) + " enabled");
        std::memset(gD.trackPanelBoxes, 0, sizeof gD.trackPanelBoxes);
        gD.trackPanelBoxes[c.siding] = TrackPanelBox{x, y, 0, 0, 420, 64};
        platformCount = c.platforms;
        gD.selection = -105;
        int hover[locationCount] = {};
        hover[c.siding] = 1;
        PanelPointer pointer;
        pointer.trackHover = hover;
        pointer.sidingEnabled[c.enabledRow] = true;
        ClearScreen();
        drawPlatformPanels(pointer);
        EXPECT_EQ(pixel(x, y) == hoverFill, c.lit);
        EXPECT_EQ(pixel(x + 419, y + 63) == hoverFill, c.lit);
    }
}

// A siding with a train standing on it: its panel shows the cream fill,
// unless the edition lacks it.
TEST_F(PanelBoxes, EditionsBefore2016ShowNoTurnbackPanelForSiding16) {
    struct Case {
        int edition, siding;
        bool turnback, shown;
    };
    const Case cases[] = {
        {2015, 16, true, false}, {2016, 16, true, true}, {2015, 15, true, true}, {2015, 16, false, true},
    };
    const std::uint32_t cream = rgb(253, 250, 212);
    constexpr int x = 300, y = 500;
    platformCount = defaultPlatformCount;
    TrainDB[0].state = stateAtPlatform;
    gD.trainCount = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE("edition " + std::to_string(c.edition) + ", siding " + std::to_string(c.siding) +
                     (c.turnback ? ", turnback" : ", side track"));
        editionYear = c.edition;
        std::memset(gD.trackPanelBoxes, 0, sizeof gD.trackPanelBoxes);
        gD.trackPanelBoxes[c.siding] = TrackPanelBox{x, y, 0, 0, 192, 64};
        for (i16& length : gD.loc.platformLength) length = 0;
        gD.loc.platformLength[c.siding] = c.turnback ? -15 : 10;
        gD.platformPanels[c.siding].front = 0;
        ClearScreen();
        const std::uint32_t cleared = pixel(x, y);
        drawPlatformPanels(PanelPointer{});
        EXPECT_EQ(pixel(x, y), c.shown ? cream : cleared);
        EXPECT_EQ(pixel(x - 2, y + 30) != cleared, c.shown) << "the panel's background";
        gD.platformPanels[c.siding].front = noTrain;
    }
}

}  // namespace
