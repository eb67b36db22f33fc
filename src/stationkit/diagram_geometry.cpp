/*
 * Turns the cell diagram and location table in gD into screen rectangles, reading them only.
 * carBox boxes the turned half-size car on one cell. platformNumberPlaces calls
 * platformNumberCentre once for each end of a platform track and centres a plate on the point it
 * returns.
 */
#include "stationkit/diagram_geometry.h"

#include "tables/global_data.h"

#include <cmath>

namespace diagramGeometry {

namespace {

bool cellOk(int c) { return c >= 0 && c < gD.zahyo.cellCount && c < cellMax; }

}  // namespace

Rect carBox(int cell) {
    if (!cellOk(cell)) return {0, 0, 0, 0};
    const double a = gD.zahyo.cellAngle[cell] * 3.14159265358979323846 / 180.0;
    const double hw = carArtW / 4.0, hh = carArtH / 4.0;  // half of the half-size car
    // These are the half-extents of the box round a hw by hh rectangle turned by the angle. At
    // angle 0 they are 5 and 6.5, so a cell at (100, 200) gives x 95..105 and y 194..206, an 11 by
    // 13 box.
    const double ex = std::fabs(std::cos(a)) * hw + std::fabs(std::sin(a)) * hh;
    const double ey = std::fabs(std::sin(a)) * hw + std::fabs(std::cos(a)) * hh;
    const int x0 = static_cast<int>(std::floor(gD.zahyo.cellX[cell] - ex + 0.5));
    const int y0 = static_cast<int>(std::floor(gD.zahyo.cellY[cell] - ey + 0.5));
    const int x1 = static_cast<int>(std::ceil(gD.zahyo.cellX[cell] + ex - 0.5));
    const int y1 = static_cast<int>(std::ceil(gD.zahyo.cellY[cell] + ey - 0.5));
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void platformNumberCentre(int cell, int other, int* x, int* y) {
    const double dx = gD.zahyo.cellX[cell] - gD.zahyo.cellX[other], dy = gD.zahyo.cellY[cell] - gD.zahyo.cellY[other];
    const double len = std::hypot(dx, dy);
    // The unit vector points from the other end toward this one, so the plate lies beyond the
    // track's end; coinciding cells fall back to (-1, 0).
    const double ux = len > 0 ? dx / len : -1.0, uy = len > 0 ? dy / len : 0.0;
    // Across the track: the side toward the top of the screen (the left for
    // a track that runs straight up and down).
    double px = uy, py = -ux;
    // For example, a level track's right end has (ux, uy) = (1, 0), giving (px, py) = (0, -1), so
    // the plate sits 7 pixels right and 12 up.
    if (py > 0 || (py == 0 && px > 0)) px = -px, py = -py;
    *x = static_cast<int>(std::lround(gD.zahyo.cellX[cell] + ux * platformNumberAlong + px * platformNumberAcross));
    *y = static_cast<int>(std::lround(gD.zahyo.cellY[cell] + uy * platformNumberAlong + py * platformNumberAcross));
}

bool platformNumberPlaces(int platform, Rect out[2]) {
    if (platform < 1 || platform > platformCount) return false;
    const int a = gD.loc.trackEndMinus[platform], b = gD.loc.trackEndPlus[platform];
    if (gD.loc.platformLength[platform] <= 0 || !cellOk(a) || !cellOk(b) || a == b) return false;
    const int ends[2][2] = {{a, b}, {b, a}};
    for (int k = 0; k < 2; ++k) {
        int x = 0, y = 0;
        platformNumberCentre(ends[k][0], ends[k][1], &x, &y);
        out[k] = {x - platformNumberW / 2, y - platformNumberH / 2, platformNumberW, platformNumberH};
    }
    return true;
}

}  // namespace diagramGeometry
