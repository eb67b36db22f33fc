// The boxes the panels fill, drawn with the built sprites: a siding's panel
// lights under the pointer only while its own instruction row is enabled,
// and the editions before 2016 show no turnback panel for siding 16.
#include "atlas_fixture.h"

#include "display/display_state.h"
#include "display/panel_draw.h"
#include "platform/kit/image.h"
#include "tables/global_data.h"
#include "tables/names.h"
#include "tables/train_record.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint32_t rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

std::uint32_t pixel(int x, int y) { return screenPixels()[y * kitScreenWidth + x] & 0xFFFFFFu; }

// An empty day with no panel or board: each test places the boxes it draws.
class PanelBoxes : public AtlasTest {
protected:
    void SetUp() override {
        AtlasTest::SetUp();
        if (skip) return;
        std::memset(&gD, 0, sizeof gD);
        std::memset(TrainDB, 0, sizeof TrainDB);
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
