// The sprite atlases of the station displays, drawn cut by cut from the
// table of cuts.
#include "car_colours.h"
#include "pictures.h"

#include "platform/sys/text.h"
#include "stationkit/diagram_geometry.h"
#include "stationkit/panel_geometry.h"
#include "tables/sidings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

const Argb navy = rgb(20, 38, 86);
const Argb cream = rgb(253, 250, 232);
const Argb ledAmber = rgb(255, 170, 40);
const Argb ledGreen = rgb(90, 240, 110);
const Argb ledRed = rgb(255, 70, 60);
const Argb boardBlack = rgb(14, 14, 16);

// The boards draw a number's digits and its mark 20 to 24 px apart, and a
// time's digits and separator 20 to 24 px apart, each from a 32 px cell and
// each over the one drawn before it. So a cell draws nothing but its glyph:
// the ink within 20 px and the dark background within 24 px from 4 px in,
// the rest clear, and a neighbour's cell never covers a glyph.
constexpr int boardGlyphLeft = 4;
constexpr int boardGlyphInk = 20;   // the closest the boards set two glyphs
constexpr int boardGlyphBack = 24;  // the farthest: backgrounds meet without a gap

void boardDigitCell(Canvas& c, const SpriteCut& k, Argb lit) {
    c.fill(k.x + boardGlyphLeft, k.y, boardGlyphBack, k.h, boardBlack);
    ledDigit(c, k.x + boardGlyphLeft, k.y, boardGlyphInk, k.h, k.entry, lit);
}

// The number mark comes last in its row: its background runs to the end of
// the cell, where the board ends.
void boardMarkCell(Canvas& c, const SpriteCut& k, Argb lit) {
    c.fill(k.x + boardGlyphLeft, k.y, k.w - boardGlyphLeft, k.h, boardBlack);
    c.textInBox(k.x + boardGlyphLeft, k.y, k.w - boardGlyphLeft, k.h, "号", {Face::gothic, 22, lit, false});
}

// A panel background's ground inside its border, where the game fills the
// panel's box.
void panelInside(Canvas& c, const SpriteCut& k, Argb ground) {
    const int b = panelGeometry::panelBorder;
    c.fill(k.x + b, k.y + b, k.w - 2 * b, k.h - 2 * b, ground);
}

std::string fmt(const char* f, int v) {
    char buf[64];
    formatText(buf, sizeof buf, f, v);
    return buf;
}

std::string platformName(int n) { return fmt("%d番線", n); }

// Short text of a location 0..29 for plates: platforms, side tracks, lines.
std::string locationName(const StationNames& names, int loc) {
    if (loc >= 1 && loc <= 11) return platformName(loc);
    if (loc >= 12 && loc < 30 && !names.location[loc].empty()) return names.location[loc];
    return fmt("%d", loc);
}

void drawDestPlate(Canvas& c, const SpriteCut& k, const std::string& name) {
    c.roundRect(k.x, k.y, k.w, k.h, 4, navy);
    c.roundRect(k.x + 2, k.y + 2, k.w - 4, k.h - 4, 3, cream);
    if (!name.empty()) c.textInBox(k.x + 5, k.y + 2, k.w - 10, k.h - 4, name, {Face::gothic, 20, navy, false});
}

const Argb smallDigitColours[3] = {rgb(240, 240, 240), rgb(255, 214, 90), rgb(255, 100, 80)};

// The digits' strokes as polylines in a box of 1 x 1, y down.
using Polyline = std::vector<std::pair<double, double>>;

// Points along an ellipse's arc from angle a0 to a1 (degrees, 0 pointing
// right, 90 down), appended to p.
void arc(Polyline& p, double cx, double cy, double rx, double ry, double a0, double a1) {
    constexpr int steps = 32;
    for (int i = 0; i <= steps; ++i) {
        const double a = (a0 + (a1 - a0) * i / steps) * M_PI / 180.0;
        p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
}

std::vector<Polyline> digitStrokes(int digit) {
    Polyline a, b;
    switch (digit) {
    case 0: arc(a, 0.5, 0.5, 0.5, 0.5, 0, 360); return {a};
    case 1: return {{{0.15, 0.22}, {0.58, 0.0}, {0.58, 1.0}}, {{0.1, 1.0}, {1.0, 1.0}}};
    case 2:
        arc(a, 0.5, 0.28, 0.5, 0.28, 190, 375);
        a.push_back({0.0, 1.0});
        a.push_back({1.0, 1.0});
        return {a};
    case 3:
        arc(a, 0.5, 0.25, 0.46, 0.25, 200, 450);
        arc(a, 0.5, 0.74, 0.5, 0.26, 270, 520);
        return {a};
    case 4: return {{{0.74, 1.0}, {0.74, 0.0}, {0.0, 0.68}, {1.0, 0.68}}};
    case 5:
        a = {{0.94, 0.0}, {0.12, 0.0}, {0.06, 0.46}};
        arc(a, 0.5, 0.68, 0.5, 0.32, 215, 500);
        return {a};
    case 6:
        arc(a, 0.5, 0.68, 0.5, 0.32, 0, 360);
        arc(b, 0.64, 0.68, 0.64, 0.68, 180, 292);
        return {a, b};
    case 7: return {{{0.0, 0.0}, {1.0, 0.0}, {0.34, 1.0}}};
    case 8:
        arc(a, 0.5, 0.25, 0.42, 0.25, 0, 360);
        arc(b, 0.5, 0.73, 0.5, 0.27, 0, 360);
        return {a, b};
    case 9:
        arc(a, 0.5, 0.32, 0.5, 0.32, 0, 360);
        arc(b, 0.36, 0.32, 0.64, 0.68, 0, 112);
        return {a, b};
    default: return {};
    }
}

double segmentDistance(double px, double py, double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double len2 = std::max(dx * dx + dy * dy, 1e-9);
    const double u = std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0, 1.0);
    return std::hypot(px - x0 - u * dx, py - y0 - u * dy);
}

// A digit stroked into the box (x, y, w, h): strokes t px thick round the
// box's lines, with a dark edge of 1 px round them, so that it reads on
// the boards' dark ground.
void strokedDigit(Canvas& c, double x, double y, double w, double h, double t, int digit, Argb colour) {
    const std::vector<Polyline> strokes = digitStrokes(digit);
    const int x0 = static_cast<int>(x - t), x1 = static_cast<int>(x + w + t) + 1;
    const int y0 = static_cast<int>(y - t), y1 = static_cast<int>(y + h + t) + 1;
    for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px) {
            double d = 1e9;
            for (const Polyline& p : strokes)
                for (std::size_t i = 0; i + 1 < p.size(); ++i)
                    d = std::min(d, segmentDistance(px + 0.5, py + 0.5, x + p[i].first * w, y + p[i].second * h,
                                                    x + p[i + 1].first * w, y + p[i + 1].second * h));
            const double edge = std::clamp(t / 2 + 1.5 - d, 0.0, 1.0);
            const double ink = std::clamp(t / 2 + 0.5 - d, 0.0, 1.0);
            if (edge > 0) c.blend(px, py, withAlpha(rgb(8, 10, 12), static_cast<int>(230 * edge + 0.5)));
            if (ink > 0) c.blend(px, py, withAlpha(colour, static_cast<int>(255 * ink + 0.5)));
        }
}

// The statistics board's digits, set 16 px apart: stroked to fill the
// pitch, their ink 12 to 14 px wide with the edge, so that the digits of a
// number stand close and 147 reads as one number.
void drawSmallDigit(Canvas& c, const SpriteCut& k, int digit, int style) {
    if (digit >= 10) return;
    constexpr double stroke = 1.9;
    strokedDigit(c, k.x + 3.0, k.y + 2.5, k.w - 6.0, k.h - 5.0, stroke, digit, smallDigitColours[style]);
}

// The results' digits, in cells of 24 px set 18 or 19 px apart: stroked
// like the statistics board's, centred in the cell, their ink 14 to 16 px
// wide with the edge, so that 151 or 1221 reads as one number.
void drawResultDigit(Canvas& c, const SpriteCut& k, int digit, int style) {
    if (digit >= 10) return;
    constexpr double stroke = 2.3, w = 12.0, h = 15.0;
    strokedDigit(c, k.x + (k.w - w) / 2, k.y + (k.h - h) / 2, w, h, stroke, digit, smallDigitColours[style]);
}

void panelCellA(Canvas& c, const SpriteCut& k) {
    const TextStyle label{Face::gothic, 15, rgb(220, 230, 220), false};
    switch (k.entry) {
    case panelTicker: {
        // The lines fill the panel from its top; departures are dark and
        // arrivals blue, so the paper is light. The continuation cut lies
        // beside this one and is drawn beside it on the screen: one panel
        // runs on into it and ends where the screen does; the rest of
        // the continuation stays clear.
        const int w = k.w + panelGeometry::tickerContinuationVisibleW;
        c.panel(k.x, k.y, w, k.h, rgb(28, 36, 32), rgb(12, 16, 14), rgb(90, 110, 96));
        c.fill(k.x + 4, k.y + 4, w - 8, k.h - 8, rgb(236, 238, 228));
        break;
    }
    case panelApproach:
    case panelSideTrack:
        c.roundRect(k.x, k.y, k.w, k.h, 6, rgb(60, 72, 66));
        c.roundRect(k.x + 2, k.y + 2, k.w - 4, k.h - 4, 5, rgb(150, 160, 150));
        panelInside(c, k, rgb(232, 232, 222));
        break;
    case panelPrompt:
        c.roundRect(k.x, k.y, k.w, k.h, 6, rgb(40, 60, 90));
        panelInside(c, k, rgb(226, 234, 244));
        break;
    case panelStatistics:
    case panelStatisticsRecovery: {
        c.panel(k.x, k.y, k.w, k.h, rgb(34, 48, 40), rgb(18, 26, 22), rgb(120, 140, 120));
        c.text(k.x + 8, k.y + 5, k.entry == panelStatistics ? "運転成績" : "遅延回復", {Face::gothic, 15, rgb(250, 230, 150), false});
        c.text(k.x + 390, k.y + 6, "合計", label);
        struct Row {
            int y;
            const char* text;
        };
        static const Row normal[] = {{28, "定刻"}, {50, "遅れ≦５分"}, {66, "　　　　分"}, {85, "遅れ＞５分"}, {101, "　　　　分"}};
        static const Row recovery[] = {{28, "定刻"}, {50, "回復　　分"}, {83, "遅れ　　本"}, {101, "　　　　分"}};
        const Row* rows = k.entry == panelStatistics ? normal : recovery;
        const int count = k.entry == panelStatistics ? 5 : 4;
        for (int i = 0; i < count; ++i) {
            c.fill(k.x + 6, k.y + rows[i].y + 15, k.w - 12, 1, withAlpha(rgb(255, 255, 255), 40));
            c.text(k.x + 10, k.y + rows[i].y - 1, rows[i].text, {Face::gothic, 14, rgb(210, 225, 210), false});
        }
        break;
    }
    case panelRecoveryBadge:
        c.roundRect(k.x, k.y, k.w, k.h, 12, rgb(150, 100, 20));
        c.roundRect(k.x + 3, k.y + 3, k.w - 6, k.h - 6, 10, rgb(250, 210, 90));
        c.textInBox(k.x + 8, k.y + 4, k.w - 16, k.h - 8, "遅延回復達成", {Face::gothic, 26, rgb(110, 40, 10), false});
        break;
    default: break;
    }
}

void buttonCellA(Canvas& c, const SpriteCut& k) {
    switch (k.entry) {
    case buttonTurnbackPanel:
        c.roundRect(k.x, k.y, k.w, k.h, 6, rgb(70, 60, 50));
        panelInside(c, k, rgb(236, 230, 214));
        break;
    case buttonPromptHeader:
        c.roundRect(k.x, k.y, k.w, k.h, 8, rgb(40, 60, 90));
        c.textInBox(k.x, k.y, k.w, k.h, "列車への指示", {Face::gothic, 20, rgb(255, 255, 255), false});
        break;
    case 13:
    case 14:
        c.panel(k.x, k.y, k.w, k.h, rgb(240, 240, 240), rgb(190, 196, 204), rgb(70, 80, 96));
        c.textInBox(k.x, k.y, k.w, k.h, k.entry == 13 ? "了解" : "閉じる", {Face::gothic, 18, navy, false});
        break;
    case buttonMutedMark: {
        // A loudspeaker struck through: sound muted.
        const double xy[] = {k.x + 3.0, k.y + 9.0, k.x + 8.0, k.y + 9.0, k.x + 14.0, k.y + 3.0,
                             k.x + 14.0, k.y + 23.0, k.x + 8.0, k.y + 17.0, k.x + 3.0, k.y + 17.0};
        c.polygon(xy, 6, rgb(240, 240, 240));
        c.line(k.x + 16, k.y + 8, k.x + 24, k.y + 18, 2.5, ledRed);
        c.line(k.x + 24, k.y + 8, k.x + 16, k.y + 18, 2.5, ledRed);
        break;
    }
    default: break;
    }
}

void cellOfAtlasA(Canvas& c, const SpriteCut& k, const StationNames& names) {
    switch (k.table) {
    case tableDestPlate: return drawDestPlate(c, k, names.destination[k.entry]);
    case tableBigDigit:
        // Light with an outline: the game draws them on its dark background,
        // the title menu on light boxes.
        if (k.entry < 10) c.textInBox(k.x, k.y, k.w, k.h, fmt("%d", k.entry), {Face::sans, 30, rgb(250, 250, 240), true});
        return;
    case tableSmallDigit: return drawSmallDigit(c, k, k.entry % digitsPerStyle, k.entry / digitsPerStyle);
    case tableResultDigit: return drawResultDigit(c, k, k.entry % digitsPerStyle, k.entry / digitsPerStyle);
    case tablePanelImage: return panelCellA(c, k);
    case tableButtonImage: return buttonCellA(c, k);
    case tableMarkImage: {
        // Cell marks of the track diagram, a piece of rail pointing up (the
        // game turns it along the track): plain track, then the lit states.
        const int mid = k.x + k.w / 2;
        if (k.entry > 0) c.fill(mid - 2, k.y, 5, k.h, withAlpha(cellMarkColour(k.entry), 110));
        c.fill(mid - 1, k.y, 3, k.h, cellMarkColour(k.entry));
        return;
    }
    default: return;
    }
}

// The width from a cell's left edge up to the first column that another
// cut of its atlas shares (the cell's whole width when none does).
int unsharedWidth(const SpriteCut& k) {
    int w = k.w;
    for (int i = 0; i < spriteCutCount(); ++i) {
        const SpriteCut& o = spriteCuts()[i];
        const bool rowsMeet = o.y < k.y + k.h && k.y < o.y + o.h;
        if (o.picture == k.picture && rowsMeet && o.x > k.x && o.x < k.x + w) w = o.x - k.x;
    }
    return w;
}

// Track plates: tall plates for the lines, short ones for tracks; lit
// plates call for the player. The plates of the last column share their
// right part with the status plates beside them: they are drawn narrower,
// in the part that is theirs alone.
void drawTrackPlate(Canvas& c, const SpriteCut& k, const StationNames& names) {
    int loc = k.entry;
    bool lit = false;
    if (k.entry >= 1 && k.entry <= 10) loc = 20 + k.entry, lit = true;
    if (k.entry >= 31) loc = k.entry - 20, lit = true;
    const Argb body = lit ? rgb(255, 160, 60) : rgb(36, 52, 44);
    const Argb ink = lit ? rgb(60, 20, 0) : cream;
    const int w = unsharedWidth(k);
    c.roundRect(k.x + 1, k.y + 1, w - 2, k.h - 2, 5, rgb(20, 20, 20));
    c.roundRect(k.x + 3, k.y + 3, w - 6, k.h - 6, 4, body);
    std::string text = loc < 30 ? locationName(names, loc) : std::string();
    if (loc >= 1 && loc <= 11) text = fmt("%d", loc);
    // Vertical plates show the line name without its direction.
    const std::size_t space = text.find(' ');
    if (space != std::string::npos) text = text.substr(0, space);
    c.textVertical(k.x + 3, k.y + 5, w - 6, k.h - 10, text, {Face::gothic, 17, ink, false});
}

// A plate of w x h from the top-left of its cell; the rest of the cell stays
// clear, so that the plate keeps to its place in the panels.
void drawStatusPlate(Canvas& c, const SpriteCut& k, int w, int h, const std::string& text, Argb body, Argb ink,
                     int inset = 0) {
    if (text.empty()) return;
    w = std::min<int>(w, k.w - inset);
    h = std::min<int>(h, k.h);
    const int x = k.x + inset;
    c.roundRect(x + 1, k.y + 1, w - 2, h - 2, 4, rgb(40, 40, 40));
    c.roundRect(x + 2, k.y + 2, w - 4, h - 4, 3, body);
    c.textInBox(x + 4, k.y + 1, w - 8, h - 2, text, {Face::gothic, std::min(h - 8, 24), ink, false});
}

void statusPlateCellA(Canvas& c, const SpriteCut& k, const StationNames& names) {
    std::string t;
    Argb body = rgb(230, 236, 240);
    Argb ink = navy;
    switch (k.entry) {
    case 0: break;
    case 1: t = "連結待", body = rgb(255, 230, 150); break;
    case 2: t = "入換", body = rgb(200, 230, 255); break;
    case 5: t = "到着", body = rgb(255, 200, 120); break;
    case 6: t = "停車中"; break;
    case 7: t = "留置", body = rgb(210, 210, 210); break;
    case 29: t = "側線へ", body = rgb(200, 230, 255); break;
    default: t = locationName(names, k.entry); break;
    }
    // Entry 29, the plate of a train bound for a side track, has a larger
    // cell that no other cut shares: it stands at its left, where the
    // other arrival plates of the approach panels stand.
    const int inset = k.entry == 29 ? 0 : panelGeometry::platformPlateInset;
    drawStatusPlate(c, k, panelGeometry::platformPlateW, panelGeometry::platformPlateH, t, body, ink, inset);
}

void statusPlateCellB(Canvas& c, const SpriteCut& k) {
    std::string t;
    Argb body = rgb(236, 240, 230);
    if (k.entry >= 1 && k.entry <= 11) t = platformName(k.entry) + "に到着";
    if (k.entry == 12) t = "到着番線 未定", body = rgb(255, 190, 120);
    if (k.entry == 13 || k.entry == 29) t = "空き番線へ", body = rgb(200, 230, 255);
    const bool carCount = k.entry >= 14 && k.entry <= 28;
    if (carCount) t = fmt("%d両編成", k.entry - 13), body = rgb(250, 246, 220);
    if (carCount)
        drawStatusPlate(c, k, panelGeometry::carCountPlateW, panelGeometry::carCountPlateH, t, body, navy,
                        panelGeometry::carCountPlateInset);
    else
        drawStatusPlate(c, k, panelGeometry::arrivalPlateW, panelGeometry::arrivalPlateH, t, body, navy);
}

void statusPlateCellC(Canvas& c, const SpriteCut& k, const StationNames& names) {
    std::string t;
    if (k.entry >= 1 && k.entry < 29) t = "次は " + locationName(names, k.entry);
    if (k.entry == 29) t = "行先 未定";
    drawStatusPlate(c, k, panelGeometry::nextStopPlateW, panelGeometry::nextStopPlateH, t,
                    k.entry == 29 ? rgb(255, 190, 120) : rgb(226, 238, 226), rgb(20, 60, 30));
}

void panelCellB(Canvas& c, const SpriteCut& k) {
    if (k.entry == panelCorner) {
        // The signal box's name board.
        c.roundRect(k.x, k.y, k.w, k.h, 10, rgb(70, 50, 30));
        c.roundRect(k.x + 5, k.y + 5, k.w - 10, k.h - 10, 8, rgb(245, 240, 225));
        c.textInBox(k.x + 10, k.y + 12, k.w - 20, 64, "霧浜駅", {Face::mincho, 56, rgb(30, 30, 30), false});
        c.fill(k.x + 20, k.y + 80, k.w - 40, 2, rgb(120, 100, 80));
        c.textInBox(k.x + 10, k.y + 86, k.w - 20, 36, "信号扱所", {Face::mincho, 26, rgb(60, 50, 40), false});
    } else if (k.entry == panelStrip1) {
        c.roundRect(k.x, k.y, k.w, k.h, 8, withAlpha(rgb(12, 30, 60), 220));
        c.textInBox(k.x + 8, k.y, k.w - 16, k.h, "KIRIHAMA STATION", {Face::sans, 30, rgb(220, 230, 255), false});
    }
}

void cellOfAtlasB(Canvas& c, const SpriteCut& k, const StationNames& names) {
    switch (k.table) {
    case tableTrackPlate: return drawTrackPlate(c, k, names);
    case tableStatusPlateA: return statusPlateCellA(c, k, names);
    case tableStatusPlateB: return statusPlateCellB(c, k);
    case tableStatusPlateC: return statusPlateCellC(c, k, names);
    case tablePanelImage: return panelCellB(c, k);
    default: return;
    }
}

constexpr int minHeadingSize = 13;

// The largest size up to `size` at which `text` needs no more than a fifth
// squeezed off to fit `w`; below minHeadingSize when none does.
TextStyle headingFit(const std::string& text, int w, int size) {
    TextStyle style{Face::gothic, size, rgb(255, 255, 255), true};
    while (style.size >= minHeadingSize && textWidth(text, style) * 4 > w * 5) --style.size;
    return style;
}

// The first character of each "・" part: 回送・試運転 gives 回・試.
std::string initials(const std::string& name) {
    std::string out;
    bool partStart = true;
    for (const std::string& ch : textChars(name)) {
        if (ch == "・") {
            out += ch;
            partStart = true;
        } else if (partStart) {
            out += ch;
            partStart = false;
        }
    }
    return out;
}

void kindIconCell(Canvas& c, const SpriteCut& k, const StationNames& names) {
    const Argb body = kindColour(k.entry);
    c.roundRect(k.x + 1, k.y + 1, k.w - 2, k.h - 2, 4, body);
    const std::vector<std::string> chars = textChars(names.kind[k.entry]);
    if (!chars.empty()) c.textInBox(k.x, k.y, k.w, k.h, chars[0], {Face::gothic, 18, rgb(255, 255, 255), true});
}

// Column headings of the punctuality boards: the statistics categories
// 0..3 in their order, each on the colour of its category, above the
// columns of digits (pitch 69 on the live board, 136 on the results).
void headingCell(Canvas& c, const SpriteCut& k, const StationNames& names) {
    const int pitch = k.entry == panelStrip2 ? 69 : 136;
    const int columnW = k.entry == panelStrip2 ? 65 : 132;
    c.fill(k.x, k.y, k.w, k.h, withAlpha(rgb(10, 20, 16), 200));
    for (int i = 0; i < 4; ++i) {
        const int x = k.x + pitch * i;
        c.roundRect(x, k.y + 1, columnW, k.h - 2, 4, categoryColour(i));
        // A clear margin inside the chip; a long name takes a smaller
        // size rather than being squeezed out of shape, and one that
        // would be too small to read is shortened to the first character
        // of each of its parts (回送・試運転: 回・試).
        const int textW = columnW - 8;
        std::string label = names.category[i];
        TextStyle style = headingFit(label, textW, k.h - 4);
        if (style.size < minHeadingSize) style = headingFit(label = initials(label), textW, k.h - 4);
        c.textInBox(x + 4, k.y, textW, k.h, label, style);
    }
}

void pauseMenuCell(Canvas& c, const SpriteCut& k) {
    static const char* const texts[4] = {"ゲームを一時停止しています", "セーブして中断する", "セーブせずに終了する",
                                          "ゲームに戻る"};
    if (k.entry == 0) {
        c.textInBox(k.x, k.y, k.w, k.h, texts[0], {Face::gothic, 30, rgb(255, 255, 255), true});
    } else {
        c.textInBox(k.x, k.y, k.w, k.h, texts[k.entry], {Face::gothic, 28, navy, false});
    }
}

void instructionButtonCell(Canvas& c, const SpriteCut& k, const StationNames& names, bool hover) {
    std::string label;
    if (k.entry < sidingButtonRows) label = locationName(names, buttonRowSiding(k.entry)) + "へ";
    if (k.entry == buttonCancel) label = "取消";
    if (k.entry == buttonHold) label = "発車保留";
    if (k.entry == buttonRelease) label = "保留解除";
    const Argb top = hover ? rgb(255, 240, 200) : rgb(245, 245, 245);
    const Argb bottom = hover ? rgb(255, 190, 110) : rgb(188, 196, 206);
    c.roundRect(k.x + 1, k.y + 1, k.w - 2, k.h - 2, 6, rgb(50, 60, 80));
    c.gradient(k.x + 3, k.y + 3, k.w - 6, k.h - 6, top, bottom);
    c.textInBox(k.x + 4, k.y + 2, k.w - 8, k.h - 4, label, {Face::gothic, 18, navy, false});
}

void cellOfAtlasC(Canvas& c, const SpriteCut& k, const StationNames& names) {
    switch (k.table) {
    case tableKindIcon: return kindIconCell(c, k, names);
    case tablePanelImage: return headingCell(c, k, names);
    case tablePauseMenu: return pauseMenuCell(c, k);
    case tableButtonImage: return instructionButtonCell(c, k, names, false);
    case tableButtonHover: return instructionButtonCell(c, k, names, true);
    default: return;
    }
}

void boardPlateCell(Canvas& c, const SpriteCut& k, const StationNames& names) {
    c.fill(k.x, k.y, k.w, k.h, boardBlack);
    const std::string& name = names.destination[k.entry];
    if (!name.empty()) c.textInBox(k.x + 3, k.y + 1, k.w - 6, k.h - 2, name, {Face::gothic, 24, ledAmber, false});
}

void boardStripCell(Canvas& c, const SpriteCut& k, const StationNames& names) {
    const std::string& name = names.service[k.entry];
    if (name.empty()) return;
    const Argb body = k.entry >= 48 ? kindColour(k.entry - 48) : kindColour(1 + k.entry % 3);
    c.fill(k.x, k.y, k.w, k.h, body);
    c.fill(k.x, k.y + k.h - 3, k.w, 3, mix(body, rgb(0, 0, 0), 90));
    c.textInBox(k.x + 4, k.y + 1, k.w - 8, k.h - 2, name, {Face::gothic, 22, rgb(255, 255, 255), false});
}

void cellOfAtlasD(Canvas& c, const SpriteCut& k, const StationNames& names) {
    static const Argb markColours[3] = {ledGreen, ledRed, ledAmber};
    switch (k.table) {
    case tableBoardPlate: return boardPlateCell(c, k, names);
    case tableBoardStrip: return boardStripCell(c, k, names);
    case tableBoardDigit0: return boardDigitCell(c, k, ledAmber);
    case tableBoardDigit1: return boardDigitCell(c, k, ledGreen);
    case tableBoardDigit2: return boardDigitCell(c, k, ledRed);
    case tableBoardNumberMark: return boardMarkCell(c, k, markColours[k.entry]);
    default: return;
    }
}

// A car seen from above, nose up, within the visible size in the middle of
// its cell: body in the colour of its kind's category, cab windows at the
// front end, a light roof line; wagons have no cab.
void drawCar(Canvas& c, const SpriteCut& k) {
    namespace d = diagramGeometry;
    const int code = k.entry + 1;
    drawCarArt(c, k.x + (k.w - d::carArtW) / 2, k.y + (k.h - d::carArtH) / 2, carColour(code), code == 6);
}

// The sliders' knobs of the title menu, drawn at three quarters: an upright
// grip of 21 x 30 px on the screen, short enough to leave the numbers below
// the slider's ticks clear.
void drawKnob(Canvas& c, const SpriteCut& k, Argb tint) {
    const int w = 28, h = 40;
    const int x0 = k.x + (k.w - w) / 2, y0 = k.y + (k.h - h) / 2;
    c.roundRect(x0 + 2, y0 + 3, w, h, 7, withAlpha(rgb(0, 0, 0), 90));
    c.roundRect(x0, y0, w, h, 7, rgb(30, 36, 50));
    c.roundRect(x0 + 2, y0 + 2, w - 4, h - 4, 6, tint);
    c.fill(x0 + 4, y0 + 4, w - 8, 6, withAlpha(rgb(255, 255, 255), 90));
    for (int i = 0; i < 3; ++i) c.fill(x0 + 7, y0 + 13 + 7 * i, w - 14, 2, mix(tint, rgb(0, 0, 0), 110));
}

void carImageCell(Canvas& c, const SpriteCut& k) {
    const double cx = k.x + k.w / 2.0, cy = k.y + k.h / 2.0;
    if (k.entry < 8) {
        // Head marks: an arrowhead the way the train faces (entries 0..2
        // facing -1 point down, 3..5 facing +1 up; 6 and 7 up, grey).
        const Argb colour = k.entry < 6 ? headMarkColour(k.entry % 3) : rgb(190, 190, 190);
        drawHeadArrow(c, cx, cy, k.entry < 3 ? -1 : 1, colour);
    } else {
        // Closed-platform labels: a red cross, the same whichever way the
        // track runs.
        c.roundRect(static_cast<int>(cx) - 12, static_cast<int>(cy) - 12, 24, 24, 5, rgb(200, 30, 30));
        c.line(cx - 7, cy - 7, cx + 7, cy + 7, 4, rgb(255, 255, 255));
        c.line(cx + 7, cy - 7, cx - 7, cy + 7, 4, rgb(255, 255, 255));
    }
}

void cellOfAtlasT(Canvas& c, const SpriteCut& k) {
    if (k.table == tableTrainImage) {
        // The title menu draws entries 22, 27 and 92 as its slider knobs.
        if (k.entry == 22) return drawKnob(c, k, rgb(70, 120, 210));
        if (k.entry == 27) return drawKnob(c, k, rgb(60, 170, 100));
        if (k.entry == 92) return drawKnob(c, k, rgb(230, 140, 40));
        return drawCar(c, k);
    }
    if (k.table == tableCarImage) carImageCell(c, k);
}

bool isAtlas(int picture) {
    return picture == pictureAtlasA || picture == pictureAtlasB || picture == pictureAtlasC ||
           picture == pictureAtlasD || picture == pictureAtlasT;
}

}  // namespace

void forEachCut(int picture, int table, const std::function<void(const SpriteCut&)>& draw) {
    for (int i = 0; i < spriteCutCount(); ++i) {
        const SpriteCut& k = spriteCuts()[i];
        if (k.picture == picture && k.table == table) draw(k);
    }
}

Argb cellMarkColour(int mark) {
    static const Argb colours[4] = {rgb(150, 154, 150), rgb(255, 230, 80), rgb(90, 230, 110), rgb(240, 70, 60)};
    return mark >= 0 && mark < 4 ? colours[mark] : colours[0];
}

Argb headMarkColour(int group) {
    static const Argb colours[3] = {rgb(255, 255, 255), rgb(110, 235, 120), rgb(255, 150, 40)};
    return group >= 0 && group < 3 ? colours[group] : colours[0];
}

void drawHeadArrow(Canvas& c, double cx, double cy, int facing, Argb colour) {
    namespace d = diagramGeometry;
    const double s = facing < 0 ? -1.0 : 1.0;
    const double hw = d::markArtW / 2.0, hh = d::markArtH / 2.0;
    const double outer[] = {cx, cy - s * hh, cx + hw, cy + s * hh, cx, cy + s * (hh - 7), cx - hw, cy + s * hh};
    c.polygon(outer, 4, rgb(10, 10, 10));
    const double inner[] = {cx, cy - s * (hh - 4), cx + hw - 4, cy + s * (hh - 2), cx, cy + s * (hh - 8),
                            cx - hw + 4, cy + s * (hh - 2)};
    c.polygon(inner, 4, colour);
}

void drawCarArt(Canvas& c, int x0, int y0, Argb body, bool wagon) {
    namespace d = diagramGeometry;
    c.roundRect(x0, y0, d::carArtW, d::carArtH, 5, rgb(12, 12, 14));
    c.roundRect(x0 + 2, y0 + 2, d::carArtW - 4, d::carArtH - 4, 4, body);
    c.fill(x0 + d::carArtW / 2 - 2, y0 + 8, 4, d::carArtH - 12, mix(body, rgb(255, 255, 255), 110));
    if (!wagon) c.fill(x0 + 4, y0 + 3, d::carArtW - 8, 5, rgb(20, 28, 48));
}

void ledDigit(Canvas& c, int x, int y, int w, int h, int digit, Argb lit) {
    if (digit == 10) {
        c.disc(x + w / 2.0, y + h * 0.35, 2.2, lit);
        c.disc(x + w / 2.0, y + h * 0.68, 2.2, lit);
        return;
    }
    // Segments a..g as bits 0..6.
    static const int masks[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const int mask = digit >= 0 && digit < 10 ? masks[digit] : 0;
    // The glow reaches 3 px either side of a segment's middle.
    const double l = x + 3.0, r = x + w - 3.0, t = y + h * 0.12, m = y + h * 0.5, b = y + h * 0.88;
    const double seg[7][4] = {{l, t, r, t}, {r, t, r, m}, {r, m, r, b}, {l, b, r, b}, {l, m, l, b}, {l, t, l, m}, {l, m, r, m}};
    for (int s = 0; s < 7; ++s) {
        const bool on = (mask >> s) & 1;
        const Argb colour = on ? lit : withAlpha(lit, 28);
        const double dx = (seg[s][2] - seg[s][0]) * 0.12, dy = (seg[s][3] - seg[s][1]) * 0.12;
        c.line(seg[s][0] + dx, seg[s][1] + dy, seg[s][2] - dx, seg[s][3] - dy, 3.2, colour);
        if (on) c.line(seg[s][0] + dx, seg[s][1] + dy, seg[s][2] - dx, seg[s][3] - dy, 5.0, withAlpha(lit, 40));
    }
}

void drawAtlasCell(Canvas& c, const SpriteCut& k, const StationNames& names) {
    switch (k.picture) {
    case pictureAtlasA: return cellOfAtlasA(c, k, names);
    case pictureAtlasB: return cellOfAtlasB(c, k, names);
    case pictureAtlasC: return cellOfAtlasC(c, k, names);
    case pictureAtlasD: return cellOfAtlasD(c, k, names);
    case pictureAtlasT: return cellOfAtlasT(c, k);
    default: return;
    }
}

void drawAtlases(std::map<int, Canvas>* out, const StationNames& names) {
    for (int i = 0; i < spriteCutCount(); ++i) {
        const SpriteCut& k = spriteCuts()[i];
        if (!isAtlas(k.picture)) continue;
        const CutPictureInfo& info = cutPictureInfo(k.picture);
        Canvas& c = out->emplace(k.picture, Canvas(info.width, info.height)).first->second;
        drawAtlasCell(c, k, names);
    }
}
