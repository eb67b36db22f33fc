// The station's track diagram, drawn into the backgrounds from the station
// in gD: a dark board under the tracks, ballast and rails along every route,
// points where routes part, platform faces with the platforms' numbers at
// both ends of each platform track (in the layer over the cell marks), and
// the names of the sidings and of the lines at their open ends. The game
// draws the cell marks, cars and head marks over it at the cells' places.
#include "pictures.h"

#include "platform/sys/text.h"
#include "stationkit/diagram_geometry.h"
#include "tables/global_data.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

using diagramGeometry::Rect;

const Argb boardInk = rgb(16, 22, 20);
const Argb ballast = rgb(58, 60, 56);
const Argb rail = rgb(150, 154, 150);
const Argb face = rgb(196, 190, 170);
const Argb faceEdge = rgb(235, 205, 70);
const Argb labelInk = rgb(236, 240, 226);
const Argb numberInk = rgb(20, 38, 86);

bool cellOk(int c) { return c >= 0 && c < gD.zahyo.cellCount && c < cellMax; }
int cx(int c) { return gD.zahyo.cellX[c]; }
int cy(int c) { return gD.zahyo.cellY[c]; }

// Every pair of cells that follow each other on some route: the track.
std::set<std::pair<int, int>> trackSegments() {
    std::set<std::pair<int, int>> segments;
    const RouteTable& rt = gD.routes;
    for (int r = 0; r < rt.routeCount && r < routeMax; ++r)
        for (int j = 0; j + 1 < routeCellMax && cellOk(rt.routeCells[r][j]) && cellOk(rt.routeCells[r][j + 1]); ++j) {
            const int a = rt.routeCells[r][j], b = rt.routeCells[r][j + 1];
            segments.insert({std::min(a, b), std::max(a, b)});
        }
    return segments;
}

// Where the routes' first and last cells lie: the open ends of the diagram
// (line ends and buffer stops), unless some route runs on through the cell.
std::vector<bool> openEnds() {
    std::vector<bool> end(cellMax, false), through(cellMax, false);
    const RouteTable& rt = gD.routes;
    for (int r = 0; r < rt.routeCount && r < routeMax; ++r) {
        int n = 0;
        while (n < routeCellMax && cellOk(rt.routeCells[r][n])) ++n;
        if (n == 0) continue;
        end[rt.routeCells[r][0]] = end[rt.routeCells[r][n - 1]] = true;
        for (int j = 1; j + 1 < n; ++j) through[rt.routeCells[r][j]] = true;
    }
    for (int c = 0; c < cellMax; ++c) end[c] = end[c] && !through[c];
    return end;
}

Rect cellBounds() {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -(1 << 20), y1 = -(1 << 20);
    for (int c = 0; c < gD.zahyo.cellCount && c < cellMax; ++c) {
        x0 = std::min(x0, cx(c));
        y0 = std::min(y0, cy(c));
        x1 = std::max(x1, cx(c));
        y1 = std::max(y1, cy(c));
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A text box clear of every car of the diagram.
bool clearOfCars(const Rect& r) {
    for (int c = 0; c < gD.zahyo.cellCount && c < cellMax; ++c)
        if (overlaps(r, diagramGeometry::carBox(c))) return false;
    return true;
}

// Platform faces: islands between two platform tracks side by side, a side
// face below a platform with none beside it.
void platformFaces(Canvas& c) {
    auto span = [](int p, int* x0, int* x1, int* y) {
        const int a = gD.loc.trackEndMinus[p], b = gD.loc.trackEndPlus[p];
        if (gD.loc.platformLength[p] <= 0 || !cellOk(a) || !cellOk(b)) return false;
        *x0 = std::min(cx(a), cx(b)) - 4;
        *x1 = std::max(cx(a), cx(b)) + 4;
        *y = cy(a);
        return true;
    };
    const int gap = diagramGeometry::carArtW / 4 + 2;
    for (int p = 1; p <= platformCount; p += 2) {
        int x0, x1, y, nx0, nx1, ny;
        if (!span(p, &x0, &x1, &y)) continue;
        int top = y + gap, bottom = y + gap + 10;
        if (p + 1 <= platformCount && span(p + 1, &nx0, &nx1, &ny) && ny > y && ny - y <= 40) {
            x0 = std::min(x0, nx0);
            x1 = std::max(x1, nx1);
            bottom = ny - gap;
        }
        if (bottom - top < 3) continue;
        c.fill(x0, top, x1 - x0 + 1, bottom - top, face);
        c.fill(x0, top, x1 - x0 + 1, 1, faceEdge);
        c.fill(x0, bottom - 1, x1 - x0 + 1, 1, faceEdge);
    }
}

}  // namespace

void drawPlatformNumbers(Canvas& c) {
    std::string digits;
    for (int p = 1; p <= platformCount; ++p) {
        Rect places[2];
        if (!diagramGeometry::platformNumberPlaces(p, places)) continue;
        char text[8];
        formatText(text, sizeof text, "%d", p);
        for (const Rect& r : places) {
            c.roundRect(r.x, r.y, r.w, r.h, 4, rgb(10, 16, 30));
            c.roundRect(r.x + 1, r.y + 1, r.w - 2, r.h - 2, 3, rgb(250, 250, 240));
            c.textInBox(r.x + 1, r.y, r.w - 2, r.h, text, {Face::sans, 11, numberInk, false});
        }
    }
}

namespace {

// A name beside an open end: before a west end, after an east end, on the
// track's own line when that is clear, else just above or below it.
void endLabel(Canvas& c, int cell, int inner, const std::string& text, int size) {
    const int w = textWidth(text, {Face::gothic, size, labelInk, false}), h = size + 4;
    const bool west = cx(cell) <= cx(inner);
    const int x = west ? cx(cell) - 10 - w : cx(cell) + 10;
    const int along = west ? cx(cell) - 4 - w : cx(cell) + 4;
    const Rect tries[] = {{x, cy(cell) - h / 2, w, h}, {along, cy(cell) - 7 - h, w, h}, {along, cy(cell) + 7, w, h}};
    for (const Rect& r : tries) {
        if (r.x < 0 || r.x + r.w > c.width() || !clearOfCars(r)) continue;
        c.roundRect(r.x - 3, r.y, r.w + 6, r.h, 4, withAlpha(rgb(0, 0, 0), 150));
        c.text(r.x, r.y + 1, text, {Face::gothic, size, labelInk, false});
        return;
    }
}

// The cell next to an end cell inside the diagram.
int innerNeighbour(int cell, const std::set<std::pair<int, int>>& segments) {
    for (const auto& [a, b] : segments) {
        if (a == cell) return b;
        if (b == cell) return a;
    }
    return cell;
}

void sidingNames(Canvas& c, const StationNames& names, const std::vector<bool>& open,
                 const std::set<std::pair<int, int>>& segments) {
    for (int s = platformCount + 1; s < 20; ++s) {
        const int a = gD.loc.trackEndMinus[s], b = gD.loc.trackEndPlus[s];
        if (gD.loc.platformLength[s] > 0 || gD.loc.maxLength[s] <= 0 || !cellOk(a) || !cellOk(b)) continue;
        for (int end : {a, b}) {
            if (!open[end]) continue;
            // A buffer stop across the track.
            const int inner = innerNeighbour(end, segments);
            const int bx = cx(end) + (cx(end) <= cx(inner) ? -6 : 6);
            c.fill(bx - 1, cy(end) - 6, 3, 13, rgb(220, 60, 50));
            endLabel(c, end, inner, names.location[s], 14);
        }
    }
}

// A line's open end: the first cell of the routes from it, or the last cell
// of the routes to it. `arriving`: trains come in by it.
int lineEndCell(int line, bool* arriving) {
    const RouteTable& rt = gD.routes;
    int end = -1;
    *arriving = false;
    for (int r = 0; r < rt.routeCount && r < routeMax; ++r) {
        int n = 0;
        while (n < routeCellMax && cellOk(rt.routeCells[r][n])) ++n;
        if (n == 0) continue;
        if (rt.routeFrom[r] == line) {
            *arriving = true;
            end = rt.routeCells[r][0];
        } else if (rt.routeTo[r] == line && end < 0) {
            end = rt.routeCells[r][n - 1];
        }
    }
    return end;
}

// An arrowhead beyond each line's open end, the way its trains run, and one
// name for the lines that share it, above the topmost of them or below the
// lowest, wherever no car comes.
void lineNames(Canvas& c, const StationNames& names, const std::set<std::pair<int, int>>& segments) {
    struct Group {
        std::string name;
        bool west;
        int top, bottom, x;  // cells: topmost and lowest open end; x of the ends
    };
    std::vector<Group> groups;
    for (int l = 20; l < locationCount; ++l) {
        bool arriving = false;
        const int end = lineEndCell(l, &arriving);
        if (end < 0 || names.location[l].empty()) continue;
        const int inner = innerNeighbour(end, segments);
        const bool west = cx(end) <= cx(inner);
        const double tip = (arriving == west) ? 1.0 : -1.0;  // +1 east
        const double ax = cx(end) + (west ? -13.0 : 13.0), ay = cy(end);
        const double head[] = {ax + 5 * tip, ay, ax - 4 * tip, ay - 5, ax - 4 * tip, ay + 5};
        c.polygon(head, 3, labelInk);
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const Group& x) { return x.name == names.location[l] && x.west == west; });
        if (g == groups.end()) {
            groups.push_back({names.location[l], west, end, end, cx(end)});
            continue;
        }
        if (cy(end) < cy(g->top)) g->top = end;
        if (cy(end) > cy(g->bottom)) g->bottom = end;
        g->x = west ? std::min(g->x, cx(end)) : std::max(g->x, cx(end));
    }
    const TextStyle style{Face::gothic, 14, labelInk, false};
    for (const Group& g : groups) {
        const int w = textWidth(g.name, style), h = 18;
        const int x = g.west ? g.x - 4 : g.x + 4 - w;
        const Rect tries[] = {{x, cy(g.top) - 8 - h, w, h}, {x, cy(g.bottom) + 8, w, h}};
        for (const Rect& r : tries) {
            if (!clearOfCars(r)) continue;
            c.roundRect(r.x - 4, r.y, r.w + 8, r.h, 4, withAlpha(rgb(40, 60, 90), 220));
            c.text(r.x, r.y + 1, g.name, style);
            break;
        }
    }
}

}  // namespace

void drawStationDiagram(Canvas& c, const StationNames& names) {
    if (gD.zahyo.cellCount <= 0) return;
    const Rect b = cellBounds();
    c.roundRect(b.x - 24, b.y - 20, b.w + 48, b.h + 40, 12, withAlpha(boardInk, 235));
    const std::set<std::pair<int, int>> segments = trackSegments();
    for (const auto& [a, e] : segments) c.line(cx(a), cy(a), cx(e), cy(e), 9, ballast);
    platformFaces(c);
    for (const auto& [a, e] : segments) c.line(cx(a), cy(a), cx(e), cy(e), 2, rail);
    // Points: a cell joined to more than two others.
    std::vector<int> degree(cellMax, 0);
    for (const auto& [a, e] : segments) ++degree[a], ++degree[e];
    for (int k = 0; k < gD.zahyo.cellCount && k < cellMax; ++k)
        if (degree[k] > 2) c.disc(cx(k), cy(k), 3.0, rgb(230, 230, 220));
    const std::vector<bool> open = openEnds();
    sidingNames(c, names, open, segments);
    lineNames(c, names, segments);
}
