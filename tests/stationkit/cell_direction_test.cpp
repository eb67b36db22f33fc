// Cells point the way their run is laid, and a route's cells carry 0 or 180
// for the way the route runs over them, so that cars and head marks drawn
// for angle 0 pointing up turn to the track and the train's way.
#include "stationkit/builder.h"
#include "stationkit/diagram_geometry.h"
#include "tables/global_data.h"

#include <gtest/gtest.h>

namespace {

using namespace stationkit;

TEST(CellDirection, AnglesFollowTheRun) {
    const struct {
        int dx, dy, angle;
    } cases[] = {
        {0, -10, 0}, {7, 0, 90}, {0, 25, 180}, {-6, 0, 270}, {5, 5, 135}, {-5, -5, 315}, {0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(directionAngle(c.dx, c.dy), c.angle) << c.dx << ", " << c.dy;
        beginStation();
        const int first = layCells(3, 500, 300, c.dx, c.dy);
        ASSERT_EQ(first, 0);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(gD.zahyo.cellAngle[k], c.angle) << c.dx << ", " << c.dy;
    }
    beginStation();
    layCells(2, 500, 300, 0, 25, 90);
    EXPECT_EQ(gD.zahyo.cellAngle[1], 90) << "a written angle stays";
}

// Line (cells 0..3, laid east), a ladder (4..6, laid down, drawn east) and
// two tracks (7..9 at the ladder's top, 10..12 at its bottom, both laid east).
void ladderStation() {
    beginStation();
    layCells(4, 100, 325, 6, 0);
    layCells(3, 130, 300, 0, 25, 90);
    layCells(3, 142, 300, 7, 0);
    layCells(3, 142, 350, 7, 0);
}

std::vector<int> attrs(int r, int n) {
    std::vector<int> a;
    for (int j = 0; j < n; ++j) a.push_back(gD.routes.routeAttr[r][j]);
    return a;
}

TEST(CellDirection, RouteCellsTellTheWayTheTrainRuns) {
    const struct {
        const char* route;
        std::vector<i16> cells;
        std::vector<int> attr;
    } cases[] = {
        {"east along the line, up the ladder, east along the top track",
         joinRuns({cellRun(0, 3), {5, 4}, cellRun(7, 9)}), {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"east along the line, down the ladder, east along the bottom track",
         joinRuns({cellRun(0, 3), {5, 6}, cellRun(10, 12)}), {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"west from the top track, down the ladder, west along the line",
         joinRuns({cellRun(9, 7), {4, 5}, cellRun(3, 0)}), {180, 180, 180, 180, 180, 180, 180, 180, 180}},
        {"west from the bottom track, up the ladder, west along the line",
         joinRuns({cellRun(12, 10), {6, 5}, cellRun(3, 0)}), {180, 180, 180, 180, 180, 180, 180, 180, 180}},
    };
    for (const auto& c : cases) {
        ladderStation();
        const int r = addRoute(1, 2, c.cells);
        ASSERT_EQ(r, 0);
        orientRoute(r);
        EXPECT_EQ(attrs(r, static_cast<int>(c.cells.size())), c.attr) << c.route;
    }
}

TEST(CellDirection, CarBoxTurnsWithTheCell) {
    beginStation();
    layCells(1, 500, 300, 7, 0);
    layCells(1, 600, 300, 0, 7);
    const diagramGeometry::Rect along = diagramGeometry::carBox(0), up = diagramGeometry::carBox(1);
    EXPECT_GT(along.w, along.h) << "a car on a track laid east lies east-west";
    EXPECT_GT(up.h, up.w);
    EXPECT_EQ(along.w, up.h);
    EXPECT_LE(along.h, 11) << "narrow enough for tracks 25 px apart";
}

}  // namespace
