// The station diagram on the game screen at 08:00: each platform's number
// plates at both ends of its track, and cars that lie along their tracks,
// leaving the space between two tracks clear.
#include "game_fixture.h"

#include "display/sprites.h"
#include "platform/kit/image.h"
#include "shell/game_screen.h"
#include "shell/game_setup.h"
#include "shell/screens/title_menu.h"
#include "stationkit/diagram_geometry.h"
#include "tables/global_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using diagramGeometry::Rect;

// A picture's pixels, alpha dropped, read once.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned> px;
    explicit Picture(int image) {
        if (GetImageSize(image, &w, &h) != 0 || w <= 0 || h <= 0) return;
        px.resize(static_cast<std::size_t>(w) * h);
        if (readImagePixels(image, px.data(), w, h) != 0) w = h = 0;
    }
    std::uint32_t at(int x, int y) const {
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : px[static_cast<std::size_t>(y) * w + x] & 0xFFFFFFu;
    }
};

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Something is drawn on the cell beyond the picture under the diagram: a
// car, a head mark or a closed-platform label.
bool cellDrawn(int c) {
    const int code = gD.zahyo.cellState[c];
    return (code >= 1 && code <= 199) || (code >= 201 && code <= 245);
}

bool coveredByTrain(const Rect& r) {
    for (int c = 0; c < gD.zahyo.cellCount; ++c)
        if (cellDrawn(c) && overlaps(r, diagramGeometry::carBox(c))) return true;
    return false;
}

// The plate's light face shows within its box: at least half of it.
bool numberPlateShown(const Rect& r) {
    int light = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (GameTest::pixel(x, y) == rgb(250, 250, 240)) ++light;
    return 2 * light >= r.w * r.h / 2;
}

// A car cell on a track that runs east-west, away from the number plates.
bool plainHorizontalCarCell(int c) {
    const int code = gD.zahyo.cellState[c];
    if (code < 1 || code > 199 || gD.zahyo.cellAngle[c] != 90) return false;
    for (int p = 1; p <= platformCount; ++p) {
        Rect places[2];
        if (diagramGeometry::platformNumberPlaces(p, places) &&
            (overlaps(places[0], diagramGeometry::carBox(c)) || overlaps(places[1], diagramGeometry::carBox(c))))
            return false;
    }
    return true;
}

TEST_F(GameTest, TheDiagramShowsPlatformNumbersAndCarsAlongTheirTracks) {
    menuItemFlags[1] = 1;  // 08:00
    ASSERT_EQ(start(), gameSetUpDone);
    int passes = 0;
    int carsSeen = 0, platesCrossed = 0, platesHidden = 0;
    run([&] {
        ++passes;
        // Every plate shows in every pass of the first minutes of the rush,
        // while trains run in and out over the platforms' ends.
        for (int p = 1; p <= platformCount; ++p) {
            Rect places[2];
            const bool placed = diagramGeometry::platformNumberPlaces(p, places);
            EXPECT_TRUE(placed) << "platform " << p;
            if (!placed) continue;
            for (const Rect& r : places) {
                platesCrossed += coveredByTrain(r) ? 1 : 0;
                if (!numberPlateShown(r)) {
                    if (++platesHidden <= 3)
                        ADD_FAILURE() << "pass " << passes << ": number plate of platform " << p << " at " << r.x
                                      << ", " << r.y << " is hidden";
                }
            }
        }
        if (passes != 33) return passes < 33 * 4;  // a minute in: trains stand and run
        const Picture under(background.current);
        for (int c = 0; c < gD.zahyo.cellCount; ++c) {
            if (!plainHorizontalCarCell(c)) continue;
            ++carsSeen;
            const int x = gD.zahyo.cellX[c], y = gD.zahyo.cellY[c];
            // Along the track the car covers the picture under it; across it
            // the car ends before the middle between two tracks.
            EXPECT_NE(pixel(x + 5, y), under.at(x + 5, y)) << "car on cell " << c;
            EXPECT_NE(pixel(x - 5, y), under.at(x - 5, y)) << "car on cell " << c;
            for (int dy : {-8, 8})
                EXPECT_EQ(pixel(x, y + dy), under.at(x, y + dy)) << "car on cell " << c << " reaches " << dy << " across";
        }
        keepFrame("diagram-0801");
        return true;
    });
    EXPECT_EQ(passes, 33 * 4);
    EXPECT_EQ(platesCrossed, 0);
    EXPECT_EQ(platesHidden, 0);
    EXPECT_GT(carsSeen, 0);
}

}  // namespace
