// The three full-screen layers of the game screen, drawn from the station's
// boxes in gD: behind the panels the platform list's names and the
// instruction panel's frame (B-Before); over the trains the board housings
// and the labelled controls (B-After); between the boards' coloured boxes
// and their cells the boards' platform numbers (B-LastN), so that a board
// still names its platform while it is lit for a choice.
#include "pictures.h"

#include "display/display_state.h"
#include "platform/kit/image.h"
#include "platform/sys/text.h"
#include "stationkit/panel_geometry.h"
#include "tables/global_data.h"

namespace {

namespace g = panelGeometry;

constexpr int screenW = kitScreenWidth;
constexpr int screenH = kitScreenHeight;
const Argb navy = rgb(20, 38, 86);
const Argb white = rgb(255, 255, 255);
const Argb signWhite = rgb(246, 246, 240);
const Argb housing = rgb(22, 24, 28);
const Argb controlPanel = withAlpha(rgb(16, 24, 32), 215);
const Argb labelInk = rgb(226, 232, 238);

std::string fmt(const char* f, int v) {
    char buf[64];
    formatText(buf, sizeof buf, f, v);
    return buf;
}

// A station's platform sign: white plate, dark figures.
void platformSign(Canvas& c, int x, int y, int w, int h, int platform, int size) {
    c.roundRect(x, y, w, h, 5, rgb(40, 44, 52));
    c.roundRect(x + 1, y + 1, w - 2, h - 2, 4, signWhite);
    c.textInBox(x + 2, y, w - 4, h, fmt("%d番線", platform), {Face::gothic, size, navy, false});
}

// The housing of every board, so that a board without a train still shows
// where it hangs, and its digits never sit on a lit background.
void boardHousings(Canvas& c) {
    for (int b = 0; b < boardCount; ++b) {
        const BoardBox& box = gD.boardBoxes[b];
        if (box.x == 0) continue;
        const g::Rect r = g::boardHousing(box.x, box.y);
        c.roundRect(r.x, r.y, r.w, r.h, 6, rgb(58, 62, 70));
        c.roundRect(r.x + 2, r.y + 2, r.w - 4, r.h - 4, 5, housing);
        // Unlit rows where the service strip and the destination plate go.
        for (const g::Rect& row : {g::boardStrip(box.x, box.y), g::boardPlate(box.x, box.y)})
            c.fill(row.x, row.y, row.w, row.h, rgb(34, 37, 42));
    }
}

// The platform's number at the left of a board's number row, clear of the
// service strip, the service number (from x + 48), the time and the plate.
constexpr int boardSignW = 47;

void boardNumbers(Canvas& c) {
    for (int b = 0; b < boardCount; ++b) {
        const BoardBox& box = gD.boardBoxes[b];
        if (box.x == 0) continue;
        const int x = box.x + g::boardCellX, y = box.y + g::boardNumberY;
        platformSign(c, x, y, boardSignW, g::boardCellH, platformOfBoard(b), 21);
    }
}

// Each row of the platform list names its platform after the status plate.
void platformRowNames(Canvas& c) {
    for (int p = 1; p <= platformCount; ++p) {
        const TrackPanelBox& box = gD.trackPanelBoxes[p];
        if (box.x == 0) continue;
        const g::Rect r = g::platformLabel(box.x, box.y);
        platformSign(c, r.x, r.y, r.w, r.h, p, 16);
    }
}

// The instruction panel's frame round the prompt panel, which holds every
// instruction button; the prompt's own background is drawn on it.
void instructionFrame(Canvas& c) {
    const g::Rect f = g::instructionFrame(gD.layout.promptPos[0], gD.layout.promptPos[1]);
    const int b = g::instructionFrameBorder;
    c.roundRect(f.x, f.y, f.w, f.h, 8, rgb(40, 60, 90));
    c.roundRect(f.x + b, f.y + b, f.w - 2 * b, f.h - 2 * b, 5, rgb(176, 190, 212));
}

// A key or button cap with its sign.
void cap(Canvas& c, int x, int y, int w, int h, const std::string& sign, int size) {
    c.roundRect(x, y, w, h, 5, rgb(50, 60, 76));
    c.gradient(x + 2, y + 2, w - 4, h - 4, rgb(246, 246, 246), rgb(188, 196, 206));
    c.textInBox(x + 1, y, w - 2, h, sign, {Face::gothic, size, navy, false});
}

void caption(Canvas& c, int x, int y, int w, int h, const std::string& text, int size) {
    c.textInBox(x, y, w, h, text, {Face::gothic, size, labelInk, false});
}

// A dark well behind a figure the game draws (22 x 32 digits).
void figureWell(Canvas& c, int x, int y) {
    c.roundRect(x - 2, y - 1, 26, 34, 4, rgb(6, 8, 10));
}

// The controls the game screen answers at fixed places: speed (- / +) and
// the pause key at the bottom left, mute and the two volumes at the bottom
// right; their figures are drawn by the game into the wells. F1 switches
// between the automatic and the manual run modes; the screen shows no mode of
// its own, so its key is listed with the modes it switches between.
void controls(Canvas& c) {
    // Bottom left: run mode key, speed (202 at 10, 201 at 64, figure at 39),
    // pause (255 at 10, 966).
    c.roundRect(6, 826, 95, 176, 8, controlPanel);
    cap(c, 10, 831, 26, 22, "F1", 13);
    caption(c, 38, 831, 60, 22, "運転切替", 13);
    caption(c, 8, 854, 91, 18, "自動 ⇔ 手動", 13);
    c.fill(12, 875, 83, 1, withAlpha(labelInk, 90));
    caption(c, 8, 877, 91, 20, "速度", 15);
    cap(c, 10, 901, 26, 26, "−", 20);
    cap(c, 64, 901, 26, 26, "＋", 20);
    figureWell(c, 39, 898);
    caption(c, 10, 930, 26, 16, "L", 12);
    caption(c, 64, 930, 26, 16, "H", 12);
    c.fill(12, 955, 83, 1, withAlpha(labelInk, 90));
    cap(c, 10, 966, 30, 26, "Esc", 13);
    caption(c, 42, 966, 57, 26, "一時停止", 13);

    // Bottom right: mute (209 at 1830, 859; the game draws its struck-through
    // mark over this one while muted), music (204, 203; figure at 1859, 912),
    // effects (208, 207; figure at 1859, 974).
    c.roundRect(1824, 852, 92, 154, 8, controlPanel);
    c.roundRect(1830, 859, 26, 26, 5, rgb(50, 60, 76));
    c.fill(1832, 861, 22, 22, rgb(30, 38, 50));
    const double speaker[] = {1833.0, 868.0, 1838.0, 868.0, 1844.0, 862.0, 1844.0, 882.0, 1838.0, 876.0, 1833.0, 876.0};
    c.ring(1845, 872, 6, 1.6, rgb(240, 240, 240));  // its left half lies under the cone
    c.polygon(speaker, 6, rgb(240, 240, 240));
    caption(c, 1858, 859, 54, 26, "消音 M", 13);
    caption(c, 1828, 890, 86, 22, "音楽 ↓↑", 14);
    cap(c, 1830, 915, 26, 26, "−", 20);
    cap(c, 1884, 915, 26, 26, "＋", 20);
    figureWell(c, 1859, 912);
    caption(c, 1828, 952, 86, 22, "効果音 ←→", 14);
    cap(c, 1830, 977, 26, 26, "−", 20);
    cap(c, 1884, 977, 26, 26, "＋", 20);
    figureWell(c, 1859, 974);
}

}  // namespace

void addGameLayers(std::vector<NamedPicture>* out) {
    Canvas before(screenW, screenH);
    for (int i = 0; i < 40; ++i) {
        before.fill(i, 0, 1, screenH, withAlpha(rgb(0, 0, 0), 60 - i * 3 / 2));
        before.fill(screenW - 1 - i, 0, 1, screenH, withAlpha(rgb(0, 0, 0), 60 - i * 3 / 2));
    }
    platformRowNames(before);
    instructionFrame(before);
    drawPlatformNumbers(before);
    out->push_back({"B-Before.png", std::move(before)});

    Canvas after(screenW, screenH);
    after.frame(0, 0, screenW, screenH, 4, rgb(40, 44, 40));
    after.frame(4, 4, screenW - 8, screenH - 8, 1, withAlpha(rgb(200, 200, 180), 120));
    for (int x : {12, screenW - 13})
        for (int y : {12, screenH - 13}) after.disc(x, y, 3, rgb(150, 150, 140));
    boardHousings(after);
    controls(after);
    out->push_back({"B-After.png", std::move(after)});

    Canvas last(screenW, screenH);
    last.fill(0, 0, screenW, 3, withAlpha(rgb(255, 200, 90), 90));
    boardNumbers(last);
    out->push_back({"B-LastN.png", std::move(last)});
}
