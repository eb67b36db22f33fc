/*
 * Draws the message box's three icons into 32 x 32 pixels of an ARGB buffer using integer
 * arithmetic only. Each pixel is sampled at 4 x 4 points in eighth-pixel units. Per pixel, it
 * counts the samples on the circle or triangle base and, among those, the samples on the cross,
 * bar or dot mark. mixed then blends the pixel's old colour, the base colour and the mark colour
 * in those proportions.
 */
#include "platform/kit/message_box_icon.h"

#include "platform/sys/message_box.h"

#include <cstdint>

namespace {

// Coordinates are in eighths of a pixel from the icon's top-left corner.
constexpr int unit = 8;
// The sample points fall at eighths 1, 3, 5 and 7 of each pixel: with unit 8, (2 * sx + 1) * unit
// / (2 * samples) reduces to 2 * sx + 1.
constexpr int samples = 4;  // a side: 4 x 4 samples a pixel

struct Point {
    std::int64_t x, y;
};

struct Stroke {
    Point a, b;
    std::int64_t halfWidth;
};

struct Dot {
    Point centre;
    std::int64_t radius;
};

struct IconShape {
    std::uint32_t baseColour;
    std::uint32_t markColour;
    bool triangle;  // the base: a triangle, else a circle
    Stroke strokes[2];
    int strokeCount;
    Dot dot;  // radius 0: none
};

// The 32-pixel icon spans 256 units, so the centre is (128, 128) and a radius of 120 units is 15
// pixels, leaving one pixel free at each edge.
constexpr Point centre{128, 128};
constexpr std::int64_t circleRadius = 120;
constexpr Point triangleCorners[3] = {{128, 12}, {248, 236}, {8, 236}};

// A half width of 12 units makes each stroke 3 pixels wide; a dot radius of 0 means the icon has
// no dot.
constexpr IconShape errorIcon = {
    0xFFC42B1Cu, 0xFFFFFFFFu, false, {{{84, 84}, {172, 172}, 12}, {{172, 84}, {84, 172}, 12}}, 2, {{0, 0}, 0}};
constexpr IconShape warningIcon = {
    0xFFF2B200u, 0xFF1A1A1Au, true, {{{128, 88}, {128, 160}, 12}, {}}, 1, {{128, 196}, 14}};
constexpr IconShape informationIcon = {
    0xFF005FB8u, 0xFFFFFFFFu, false, {{{128, 112}, {128, 188}, 12}, {}}, 1, {{128, 76}, 16}};

std::int64_t squared(std::int64_t v) { return v * v; }

bool inDot(Point p, const Dot& d) {
    return squared(p.x - d.centre.x) + squared(p.y - d.centre.y) <= squared(d.radius);
}

// Within halfWidth of the segment a..b (rounded at its ends).
bool inStroke(Point p, const Stroke& s) {
    const std::int64_t dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const std::int64_t px = p.x - s.a.x, py = p.y - s.a.y;
    const std::int64_t along = px * dx + py * dy;
    const std::int64_t length2 = dx * dx + dy * dy;
    // along is the projection of p onto the segment, scaled by the segment's length. At or before
    // a, or at or past b, the nearest point is that end, which gives the round caps.
    if (along <= 0) return inDot(p, {s.a, s.halfWidth});
    if (along >= length2) return inDot(p, {s.b, s.halfWidth});
    // Between the ends, the distance to the line is |cross| / length. Comparing cross squared with
    // halfWidth squared times length squared avoids the division.
    return squared(px * dy - py * dx) <= squared(s.halfWidth) * length2;
}

std::int64_t side(Point a, Point b, Point p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

bool inTriangle(Point p) {
    const std::int64_t s0 = side(triangleCorners[0], triangleCorners[1], p);
    const std::int64_t s1 = side(triangleCorners[1], triangleCorners[2], p);
    const std::int64_t s2 = side(triangleCorners[2], triangleCorners[0], p);
    // Only inside the triangle do all three signs agree. Accepting either sign makes the test work
    // for both windings, and a point on an edge gives a zero and counts as inside.
    return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

bool inBase(const IconShape& icon, Point p) {
    return icon.triangle ? inTriangle(p) : inDot(p, {centre, circleRadius});
}

bool inMark(const IconShape& icon, Point p) {
    for (int i = 0; i < icon.strokeCount; ++i)
        if (inStroke(p, icon.strokes[i])) return true;
    // The dot is tested only when its radius is positive, which keeps the error icon's empty dot
    // at (0, 0) out of the mark.
    return icon.dot.radius > 0 && inDot(p, icon.dot);
}

// Each channel of the background, base and mark weighted by their samples.
std::uint32_t mixed(std::uint32_t background, const IconShape& icon, int base, int mark) {
    constexpr int all = samples * samples;
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const auto channel = [shift](std::uint32_t c) { return static_cast<int>((c >> shift) & 0xFF); };
        // The weights sum to 16, the sample count, and all / 2 rounds the result. mark never
        // exceeds base, because a sample is counted as mark only when it is already in the base.
        // For example, base 16, mark 4, base channel 196 and mark channel 255 give (196 * 12 + 255
        // * 4 + 8) / 16 = 211.
        const int v = (channel(background) * (all - base) + channel(icon.baseColour) * (base - mark) +
                       channel(icon.markColour) * mark + all / 2) /
                      all;
        out |= static_cast<std::uint32_t>(v) << shift;
    }
    return out;
}

const IconShape& shapeOf(MessageBoxIcon icon) {
    switch (icon) {
        case MessageBoxIcon::error: return errorIcon;
        case MessageBoxIcon::warning: return warningIcon;
        case MessageBoxIcon::information: break;
    }
    // Any value outside the three enumerators also gets the information shape.
    return informationIcon;
}

}  // namespace

MessageBoxIcon messageBoxIconOf(unsigned type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR: return MessageBoxIcon::error;
        case MB_ICONWARNING: return MessageBoxIcon::warning;
        default: return MessageBoxIcon::information;
    }
}

void drawMessageBoxIcon(unsigned type, std::uint32_t* argb, int stride, int x, int y) {
    const IconShape& icon = shapeOf(messageBoxIconOf(type));
    for (int row = 0; row < messageBoxIconSize; ++row) {
        std::uint32_t* line = argb + static_cast<std::ptrdiff_t>(y + row) * stride + x;
        for (int column = 0; column < messageBoxIconSize; ++column) {
            int base = 0, mark = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const Point p{column * unit + (2 * sx + 1) * unit / (2 * samples), row * unit + (2 * sy + 1) * unit / (2 * samples)};
                    if (!inBase(icon, p)) continue;
                    ++base;
                    if (inMark(icon, p)) ++mark;
                }
            // The blended pixel always gets alpha 255, whatever alpha it held before.
            if (base > 0) line[column] = mixed(line[column], icon, base, mark);
        }
    }
}
