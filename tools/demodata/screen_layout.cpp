#include "demo_sources.h"

#include "display/display_state.h"
#include "platform/kit/image.h"
#include "play/day_layout.h"
#include "play/play_state.h"
#include "stationkit/diagram_geometry.h"
#include "stationkit/panel_geometry.h"
#include "tables/button_words.h"
#include "tables/global_data.h"
#include "tables/sidings.h"

#include <vector>

using panelGeometry::Rect;

namespace {

// Panels keep this far from every cell, so that the train on it, its head
// mark and the diagram drawn round the track stay in sight.
constexpr int carReach = 22;

// One thing the game screen draws: `owner` names the panel, board or area it
// belongs to, `what` the part of it.
struct Item {
    std::string owner;
    std::string what;
    Rect r;
    bool background = false;  // the panel's own box; its parts lie on it
};

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool onScreen(const Rect& r) {
    return r.x >= 0 && r.y >= 0 && r.x + r.w <= kitScreenWidth && r.y + r.h <= kitScreenHeight;
}

std::string describe(const Item& i) { return i.what.empty() ? i.owner : i.what + " of the " + i.owner; }

void add(std::vector<Item>& items, const std::string& owner, const std::string& what, Rect r, bool background = false) {
    items.push_back({owner, what, r, background});
}

// What the game draws wherever the station puts its panels: the clock, the
// name board, the ticker and the prompt panel (in the instruction panel's
// frame) at the layout words, the statistics board and the speed and volume figures at fixed places.
void addFixedAreas(std::vector<Item>& items) {
    namespace g = panelGeometry;
    const LayoutWords& l = gD.layout;
    add(items, "clock", "", g::clockBox(l.clockBoxPos[0], l.clockBoxPos[1]));
    add(items, "name board", "", g::nameBoard(l.platePos[0], l.platePos[1]));
    add(items, "ticker", "", g::tickerPanel(l.tickerPanelPos[0], l.tickerPanelPos[1]));
    add(items, "ticker", "continuation", g::tickerContinuation(l.tickerPanelPos[0], l.tickerPanelPos[1]));
    add(items, "statistics board", "", g::statisticsBoard);
    add(items, "speed buttons", "", {10, 898, 80, 94});
    add(items, "volume buttons", "", {1830, 859, 80, 144});
    const int px = l.promptPos[0], py = l.promptPos[1];
    add(items, "prompt panel", "", g::promptBackground(px, py), true);
    add(items, "prompt panel", "frame", g::instructionFrame(px, py), true);
    add(items, "prompt panel", "header", g::promptHeader(px, py));
    add(items, "prompt panel", "text line", g::promptTextLine(px, py));
    add(items, "prompt panel", "yes button", g::promptYes(px, py));
    add(items, "prompt panel", "no button", g::promptNo(px, py));
}

void addPanel(std::vector<Item>& items, int l, const TrackPanelBox& b) {
    namespace g = panelGeometry;
    const std::string owner = "panel of " + std::to_string(l);
    const int x = b.x, y = b.y;
    bool tall = false;
    if (l >= 1 && l <= platformCount) {
        add(items, owner, "", g::platformRow(x, y));
        return;
    }
    if (l >= 20) {
        tall = true;
        add(items, owner, "", g::approachBackground(x, y), true);
        add(items, owner, "text", g::approachText(x, y));
        add(items, owner, "car-count plate", g::approachCarCount(x, y));
        add(items, owner, "next-stop plate", g::approachNextStop(x, y));
        add(items, owner, "arrival plate", g::approachArrival(x, y));
    } else if (gD.loc.platformLength[l] < -1) {
        add(items, owner, "", g::turnbackBackground(x, y), true);
        add(items, owner, "arrival time", g::turnbackTime(x, y));
        add(items, owner, "train number", g::turnbackNumber(x, y));
        add(items, owner, "car-count plate", g::turnbackCarCount(x, y));
    } else {
        add(items, owner, "", g::sideTrackBackground(x, y), true);
        add(items, owner, "text", g::sideTrackLine(x, y, 0));
        add(items, owner, "car-count plate", g::sideTrackCarCount(x, y));
        add(items, owner, "destination plate", g::sideTrackDestination(x, y));
        add(items, owner, "next-stop plate", g::sideTrackNextStop(x, y));
    }
    // By table, not by ?:, as the two widths are the same today.
    constexpr int labelW[2] = {g::shortLabelW, g::tallLabelW};
    constexpr int labelH[2] = {g::shortLabelH, g::tallLabelH};
    if (b.plateX != 0) add(items, owner, "label", {b.plateX, b.plateY, labelW[tall], labelH[tall]});
}

// The instruction panel's buttons as the game will set them up from the
// packed positions, or its built-in buttons when the station gives none.
void addInstructionButtons(std::vector<Item>& items) {
    const LayoutWords& l = gD.layout;
    const bool given = buttonWordsGiven(l);
    for (int row = 0; row < sidingButtonRows; ++row) {
        const InstructionButton b = given ? buttonFromWord(l, row) : instructionButtons[row];
        if (b.x < 0) continue;
        add(items, "button of siding " + std::to_string(buttonRowSiding(row)), "",
            {b.x, b.y, instructionButtonW, instructionButtonH});
    }
}

// Given buttons replace the built-in ones, "yes" and "no" too; their click
// areas must then lie where the prompt panel draws them.
int checkYesNo(Messages& messages) {
    const LayoutWords& l = gD.layout;
    if (!buttonWordsGiven(l)) return 0;
    int breaches = 0;
    const int px = l.promptPos[0], py = l.promptPos[1];
    const Rect drawn[2] = {panelGeometry::promptYes(px, py), panelGeometry::promptNo(px, py)};
    const int rows[2] = {yesButtonRow, noButtonRow};
    for (int k = 0; k < 2; ++k) {
        const InstructionButton b = buttonFromWord(l, rows[k]);
        const Rect& d = drawn[k];
        if (b.w < 0 || b.x != d.x || b.y != d.y) {
            messages.push_back(std::string("screen: the ") + (k == 0 ? "yes" : "no") + " button's click area is not at (" +
                               std::to_string(d.x) + ", " + std::to_string(d.y) + "), where the prompt panel draws it");
            ++breaches;
        }
    }
    return breaches;
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// A click goes to the first board or panel whose click area holds it, so
// each click area must keep to what is drawn for it (edges included).
int checkClickAreas(Messages& messages) {
    namespace g = panelGeometry;
    int breaches = 0;
    for (int l = platformCount + 1; l < locationCount; ++l) {
        const TrackPanelBox& b = gD.trackPanelBoxes[l];
        if (b.x == 0) continue;
        Rect drawn = g::sideTrackBackground(b.x, b.y);
        if (l >= 20) drawn = g::approachBackground(b.x, b.y);
        else if (gD.loc.platformLength[l] < -1) drawn = g::turnbackBackground(b.x, b.y);
        if (b.w < 0 || b.h < 0 || !inside({b.x, b.y, b.w + 1, b.h + 1}, drawn)) {
            messages.push_back("screen: the click area of the panel of " + std::to_string(l) + " reaches beyond the panel");
            ++breaches;
        }
    }
    for (int k = 0; k < boardCount; ++k) {
        const BoardBox& b = gD.boardBoxes[k];
        if (b.x == 0) continue;
        if (b.w < 0 || b.h < b.top || !inside({b.x, b.y + b.top, b.w + 1, b.h - b.top + 1}, g::boardHousing(b.x, b.y))) {
            messages.push_back("screen: the click area of the board of platform " + std::to_string(platformOfBoard(k)) +
                               " reaches beyond the board");
            ++breaches;
        }
    }
    return breaches;
}

// Cells whose cars may touch: those of one train, a few cells apart on one
// run (runs are numbered in order) or on one route.
constexpr int sameTrainReach = 4;

std::vector<bool> sameTrainPairs() {
    const int n = gD.zahyo.cellCount;
    std::vector<bool> joined(static_cast<std::size_t>(n) * n, false);
    auto join = [&](int a, int b) {
        if (a < 0 || b < 0 || a >= n || b >= n) return;
        joined[static_cast<std::size_t>(a) * n + b] = joined[static_cast<std::size_t>(b) * n + a] = true;
    };
    for (int a = 0; a < n; ++a)
        for (int b = a; b < n && b <= a + sameTrainReach; ++b) join(a, b);
    const RouteTable& rt = gD.routes;
    for (int r = 0; r < rt.routeCount && r < routeMax; ++r)
        for (int j = 0; j < routeCellMax && rt.routeCells[r][j] != -1; ++j)
            for (int k = j + 1; k <= j + sameTrainReach && k < routeCellMax && rt.routeCells[r][k] != -1; ++k)
                join(rt.routeCells[r][j], rt.routeCells[r][k]);
    return joined;
}

// Cars of two tracks side by side must not cover each other: every pair of
// cells whose cars would touch belongs to one train. One message per cell.
int checkCarClearance(Messages& messages) {
    const int n = gD.zahyo.cellCount;
    if (n <= 0 || n > cellMax) return 0;
    const std::vector<bool> joined = sameTrainPairs();
    std::vector<Rect> box(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) box[c] = diagramGeometry::carBox(c);
    int breaches = 0;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            if (joined[static_cast<std::size_t>(a) * n + b] || !overlaps(box[a], box[b])) continue;
            const Zahyo& z = gD.zahyo;
            messages.push_back("screen: cars on cell " + std::to_string(a) + " at (" + std::to_string(z.cellX[a]) + ", " +
                               std::to_string(z.cellY[a]) + ") and cell " + std::to_string(b) + " at (" +
                               std::to_string(z.cellX[b]) + ", " + std::to_string(z.cellY[b]) + ") would overlap");
            ++breaches;
            break;
        }
    return breaches;
}

// Each platform's number plates, at both ends of its track: on the screen
// and clear of every panel, board and fixed area, and of every car (no train
// passes over them).
int checkPlatformNumbers(const std::vector<Item>& items, Messages& messages) {
    int breaches = 0;
    for (int p = 1; p <= platformCount; ++p) {
        Rect places[2];
        if (!diagramGeometry::platformNumberPlaces(p, places)) continue;
        for (const Rect& r : places) {
            const std::string what = "number " + std::to_string(p) + " at (" + std::to_string(r.x + r.w / 2) + ", " +
                                     std::to_string(r.y + r.h / 2) + ")";
            if (!onScreen(r)) {
                messages.push_back("screen: the platform " + what + " reaches outside the 1920 x 1024 screen");
                ++breaches;
                continue;
            }
            for (const Item& a : items)
                if (overlaps(r, a.r)) {
                    messages.push_back("screen: the platform " + what + " lies under the " + describe(a));
                    ++breaches;
                    break;
                }
            for (int c = 0; c < gD.zahyo.cellCount && c < cellMax; ++c)
                if (overlaps(r, diagramGeometry::carBox(c))) {
                    messages.push_back("screen: the platform " + what + " lies under the car on cell " + std::to_string(c));
                    ++breaches;
                    break;
                }
        }
    }
    return breaches;
}

bool isButton(const Item& i) { return i.owner.rfind("button of siding", 0) == 0; }

// Two items may share pixels when they are parts of one panel lying on its
// box, or when a button lies on the prompt panel's box or frame.
bool mayOverlap(const Item& a, const Item& b) {
    if (a.owner == b.owner) return a.background || b.background;
    if (isButton(a) && b.owner == "prompt panel" && b.background) return true;
    if (isButton(b) && a.owner == "prompt panel" && a.background) return true;
    return false;
}

}  // namespace

int checkScreenLayout(Messages& messages) {
    int breaches = 0;
    std::vector<Item> items;
    addFixedAreas(items);
    for (int l = 0; l < locationCount; ++l)
        if (gD.trackPanelBoxes[l].x != 0) addPanel(items, l, gD.trackPanelBoxes[l]);
    for (int b = 0; b < boardCount; ++b)
        if (gD.boardBoxes[b].x != 0)
            add(items, "board of platform " + std::to_string(platformOfBoard(b)), "",
                panelGeometry::boardHousing(gD.boardBoxes[b].x, gD.boardBoxes[b].y));
    addInstructionButtons(items);
    breaches += checkYesNo(messages);
    breaches += checkClickAreas(messages);

    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& a = items[i];
        if (!onScreen(a.r)) {
            messages.push_back("screen: the " + describe(a) + " reaches outside the 1920 x 1024 screen");
            ++breaches;
        }
        for (std::size_t j = 0; j < i; ++j)
            if (overlaps(a.r, items[j].r) && !mayOverlap(a, items[j])) {
                messages.push_back("screen: the " + describe(a) + " covers the " + describe(items[j]));
                ++breaches;
            }
    }
    for (int c = 0; c < gD.zahyo.cellCount; ++c) {
        const int x = gD.zahyo.cellX[c], y = gD.zahyo.cellY[c];
        const Rect cell{x - carReach, y - carReach, 2 * carReach + 1, 2 * carReach + 1};
        if (!onScreen(cell)) {
            messages.push_back("screen: cell " + std::to_string(c) + " lies off the screen");
            ++breaches;
            continue;
        }
        for (const Item& a : items)
            if (overlaps(cell, a.r)) {
                messages.push_back("screen: cell " + std::to_string(c) + " at (" + std::to_string(x) + ", " +
                                   std::to_string(y) + ") lies under the " + describe(a));
                ++breaches;
                break;
            }
    }
    breaches += checkCarClearance(messages);
    breaches += checkPlatformNumbers(items, messages);
    return breaches;
}
