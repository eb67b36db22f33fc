#include "demo_sources.h"

#include <nlohmann/json.hpp>

#include "tables/global_data.h"

using nlohmann::json;

namespace {

constexpr int screenWidth = 1920;
constexpr int screenHeight = 1024;
constexpr int cellRadius = 5;  // half the drawn size of a cell mark at scale 1

struct Area {
    std::string name;
    int x0, y0, x1, y1;  // inclusive..exclusive
};

bool overlaps(const Area& a, const Area& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

// What a panel of location l covers as drawn (background and fills).
Area panelArea(int l, const TrackPanelBox& b) {
    const std::string name = "panel of " + std::to_string(l);
    if (l >= 1 && l <= platformCount) return {name, b.x - 2, b.y - 1, b.x + 300, b.y + 27};
    if (l >= 20) return {name, b.x - 4, b.y - 4, b.x + 424, b.y + 124};
    if (gD.loc.platformLength[l] < -1) return {name, b.x - 4, b.y - 4, b.x + 196, b.y + 68};
    return {name, b.x - 4, b.y - 4, b.x + 424, b.y + 68};
}

Area boardArea(int board, const BoardBox& b) {
    return {"board of platform " + std::to_string(board == 0 ? 11 : board), b.x - 5, b.y - 70, b.x + 150, b.y + 94};
}

}  // namespace

int checkScreenLayout(const std::string& stationJson, Messages& messages) {
    int breaches = 0;
    std::vector<Area> areas;
    json station = json::parse(stationJson, nullptr, false);
    if (!station.is_discarded())
        for (const json& a : station.value("screenAreas", json::array())) {
            const int x = a.value("x", 0), y = a.value("y", 0);
            areas.push_back({a.value("name", std::string("area")), x, y, x + a.value("w", 0), y + a.value("h", 0)});
        }
    const std::size_t fixedAreas = areas.size();
    for (int l = 0; l < locationCount; ++l)
        if (gD.trackPanelBoxes[l].x != 0) areas.push_back(panelArea(l, gD.trackPanelBoxes[l]));
    for (int b = 0; b < 11; ++b)
        if (gD.boardBoxes[b].x != 0) areas.push_back(boardArea(b, gD.boardBoxes[b]));

    for (std::size_t i = fixedAreas; i < areas.size(); ++i) {
        const Area& a = areas[i];
        if (a.x0 < 0 || a.y0 < 0 || a.x1 > screenWidth || a.y1 > screenHeight) {
            messages.push_back("screen: the " + a.name + " reaches outside the 1920 x 1024 screen");
            ++breaches;
        }
        for (std::size_t j = 0; j < i; ++j)
            if (overlaps(a, areas[j])) {
                messages.push_back("screen: the " + a.name + " overlaps the " + areas[j].name);
                ++breaches;
            }
    }
    for (int c = 0; c < gD.zahyo.cellCount; ++c) {
        const int x = gD.zahyo.cellX[c], y = gD.zahyo.cellY[c];
        const Area cell{"cell", x - cellRadius, y - cellRadius, x + cellRadius + 1, y + cellRadius + 1};
        if (cell.x0 < 0 || cell.y0 < 0 || cell.x1 > screenWidth || cell.y1 > screenHeight) {
            messages.push_back("screen: cell " + std::to_string(c) + " lies off the screen");
            ++breaches;
            continue;
        }
        for (const Area& a : areas)
            if (overlaps(cell, a)) {
                messages.push_back("screen: cell " + std::to_string(c) + " at (" + std::to_string(x) + ", " +
                                   std::to_string(y) + ") lies under the " + a.name);
                ++breaches;
                break;
            }
    }
    return breaches;
}
