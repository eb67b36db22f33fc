/*
 * Draws into a Canvas, a row-major buffer of straight-alpha ARGB pixels, where every shape ends in
 * blend (source-over, clipped) or in set or clear (replace). Shapes with soft edges work out a
 * coverage from 0 to 1 at each pixel centre from its distance to the outline, and scale the
 * colour's alpha by it. renderText draws text into a temporary kit render target, reads the pixels
 * back and un-premultiplies them into a Canvas of its own. text, textInBox and textVertical then
 * blend that canvas in. Font handles are created once for each face, size and edge, and kept in a
 * static map.
 */
#include "canvas.h"

#include "platform/kit/image.h"
#include "platform/kit/picture_codec.h"
#include "platform/kit/text_draw.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

// Keeps a channel within 0..255 when t lies outside 0..255 or rounding overshoots.
int clampByte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Source-over with straight alpha on both sides.
Argb over(Argb d, Argb s) {
    // Alpha is the top byte. A fully transparent or fully opaque source returns without
    // arithmetic.
    const int sa = static_cast<int>(s >> 24);
    if (sa == 0) return d;
    if (sa == 255) return s;
    const int da = static_cast<int>(d >> 24);
    // Result alpha is sa + da*(1 - sa) in 0..255 units; e.g. sa 128 over da 255 gives 128 +
    // 255*127/255 = 255.
    const int oa = sa + da * (255 - sa) / 255;
    if (oa == 0) return 0;
    auto ch = [&](int shift) {
        const int sc = static_cast<int>((s >> shift) & 0xFF);
        const int dc = static_cast<int>((d >> shift) & 0xFF);
        // Each channel is weighted by its alpha share and divided by the result alpha to stay
        // straight, and adding oa/2 rounds; e.g. red 255 at sa 128 over opaque black gives (32640
        // + 0 + 127)/255 = 128.
        return clampByte((sc * sa + dc * da * (255 - sa) / 255 + oa / 2) / oa);
    };
    return (static_cast<Argb>(oa) << 24) | (static_cast<Argb>(ch(16)) << 16) | (static_cast<Argb>(ch(8)) << 8) |
           static_cast<Argb>(ch(0));
}

// Any value outside the three cases falls back to the gothic name.
const char* faceName(Face f) {
    switch (f) {
    case Face::gothic: return "ＭＳＰゴシック";
    case Face::mincho: return "ＭＳＰ明朝";
    case Face::sans: return "Tahoma";
    }
    return "ＭＳＰゴシック";
}

int fontFor(const TextStyle& s) {
    // Handles are kept for the whole run, so each face, size and edge combination calls
    // CreateFontToHandle once.
    static std::map<std::tuple<int, int, bool>, int> fonts;
    const auto key = std::make_tuple(static_cast<int>(s.face), s.size, s.edge);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    const int h = CreateFontToHandle(faceName(s.face), s.size, -1, s.edge ? fontTypeAntialiasedEdge : fontTypeAntialiased);
    fonts[key] = h;
    return h;
}


}  // namespace

// Interpolates all four bytes, alpha included, each on its own as a + (b - a)*t/255 with integer
// division; e.g. 0 to 200 at t 128 gives 100.
Argb mix(Argb a, Argb b, int t) {
    Argb out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        out |= static_cast<Argb>(clampByte(ca + (cb - ca) * t / 255)) << shift;
    }
    return out;
}

// A fixed run of xor-shifts and multiplies, so the same input gives the same output on every run.
std::uint32_t hash32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// Stores w*h pixels row by row, all starting as fill; the count is computed in size_t.
Canvas::Canvas(int w, int h, Argb fill) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, fill) {}

// Coordinates outside the canvas are dropped, so shapes may run past the edges.
void Canvas::blend(int x, int y, Argb c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    Argb& d = px_[static_cast<std::size_t>(y) * w_ + x];
    d = over(d, c);
}

// Replaces the pixel, alpha included, with the same clipping as blend.
void Canvas::set(int x, int y, Argb c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    px_[static_cast<std::size_t>(y) * w_ + x] = c;
}

void Canvas::fill(int x, int y, int w, int h, Argb c) {
    // Source-over with an opaque colour replaces, with a transparent one keeps.
    const int sa = static_cast<int>(c >> 24);
    if (sa == 255) return clear(x, y, w, h, c);
    if (sa == 0) return;
    // Blends over the rectangle clipped to the canvas; a zero or negative w or h draws nothing.
    for (int yy = std::max(y, 0); yy < std::min(y + h, h_); ++yy)
        for (int xx = std::max(x, 0); xx < std::min(x + w, w_); ++xx) blend(xx, yy, c);
}

// Clips once, then fills each row's span with std::fill, replacing alpha as well.
void Canvas::clear(int x, int y, int w, int h, Argb c) {
    const int x0 = std::max(x, 0), x1 = std::min(x + w, w_);
    if (x0 >= x1) return;
    for (int yy = std::max(y, 0); yy < std::min(y + h, h_); ++yy) {
        const auto row = px_.begin() + static_cast<std::ptrdiff_t>(yy) * w_;
        std::fill(row + x0, row + x1, c);
    }
}

// One single-row fill per row, with t going from 0 on the top row to 255 on the bottom row; e.g. h
// 3 gives 0, 127, 255. A single row takes top.
void Canvas::gradient(int x, int y, int w, int h, Argb top, Argb bottom) {
    for (int i = 0; i < h; ++i) fill(x, y + i, w, 1, mix(top, bottom, h > 1 ? i * 255 / (h - 1) : 0));
}

// The same as gradient, one column at a time.
void Canvas::gradientH(int x, int y, int w, int h, Argb left, Argb right) {
    for (int i = 0; i < w; ++i) fill(x + i, y, 1, h, mix(left, right, w > 1 ? i * 255 / (w - 1) : 0));
}

// The side bands cover only the rows between the top and bottom bands, so translucent corners are
// not blended twice.
void Canvas::frame(int x, int y, int w, int h, int t, Argb c) {
    fill(x, y, w, t, c);
    fill(x, y + h - t, w, t, c);
    fill(x, y + t, t, h - 2 * t, c);
    fill(x + w - t, y + t, t, h - 2 * t, c);
}

// Each pixel centre is clamped into the rectangle inset by r, so the distance d is 0 inside it and
// grows only round the corners. Cover r + 0.5 - d softens the last pixel; e.g. with r 4, a centre
// 4 away gets half the alpha. std::clamp needs 2r no larger than w and h.
void Canvas::roundRect(int x, int y, int w, int h, int r, Argb c) {
    const int a0 = static_cast<int>(c >> 24);
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
            const double cx = std::clamp(xx + 0.5, x + r + 0.0, x + w - r + 0.0);
            const double cy = std::clamp(yy + 0.5, y + r + 0.0, y + h - r + 0.0);
            const double d = std::hypot(xx + 0.5 - cx, yy + 0.5 - cy);
            const double cover = std::clamp(r + 0.5 - d, 0.0, 1.0);
            // The colour's own alpha is scaled by the coverage, so translucent colours stay
            // translucent at the edge.
            if (cover > 0) blend(xx, yy, withAlpha(c, static_cast<int>(a0 * cover + 0.5)));
        }
}

// Scans the bounding square widened by one pixel. Centres within r - 0.5 of the centre are fully
// covered, and those beyond r + 0.5 are left untouched.
void Canvas::disc(double cx, double cy, double r, Argb c) {
    const int a0 = static_cast<int>(c >> 24);
    for (int yy = static_cast<int>(cy - r - 1); yy <= static_cast<int>(cy + r + 1); ++yy)
        for (int xx = static_cast<int>(cx - r - 1); xx <= static_cast<int>(cx + r + 1); ++xx) {
            const double d = std::hypot(xx + 0.5 - cx, yy + 0.5 - cy);
            const double cover = std::clamp(r + 0.5 - d, 0.0, 1.0);
            if (cover > 0) blend(xx, yy, withAlpha(c, static_cast<int>(a0 * cover + 0.5)));
        }
}

void Canvas::ring(double cx, double cy, double r, double t, Argb c) {
    const int a0 = static_cast<int>(c >> 24);
    for (int yy = static_cast<int>(cy - r - 1); yy <= static_cast<int>(cy + r + 1); ++yy)
        for (int xx = static_cast<int>(cx - r - 1); xx <= static_cast<int>(cx + r + 1); ++xx) {
            // Measures distance to the circle of radius r - t/2, so the stroke lies inside radius
            // r; e.g. r 10 and t 2 give a middle of 9, and a centre at 9.5 gets cover 1 + 0.5 -
            // 0.5 = 1.
            const double d = std::abs(std::hypot(xx + 0.5 - cx, yy + 0.5 - cy) - (r - t / 2));
            const double cover = std::clamp(t / 2 + 0.5 - d, 0.0, 1.0);
            if (cover > 0) blend(xx, yy, withAlpha(c, static_cast<int>(a0 * cover + 0.5)));
        }
}

void Canvas::line(double x0, double y0, double x1, double y1, double t, Argb c) {
    const int a0 = static_cast<int>(c >> 24);
    // The floor keeps a zero-length line from dividing by zero. u is then 0, so the line draws a
    // round dot of width t.
    const double len = std::max(std::hypot(x1 - x0, y1 - y0), 1e-6);
    const int minX = static_cast<int>(std::min(x0, x1) - t - 1), maxX = static_cast<int>(std::max(x0, x1) + t + 1);
    const int minY = static_cast<int>(std::min(y0, y1) - t - 1), maxY = static_cast<int>(std::max(y0, y1) + t + 1);
    for (int yy = minY; yy <= maxY; ++yy)
        for (int xx = minX; xx <= maxX; ++xx) {
            const double px = xx + 0.5 - x0, py = yy + 0.5 - y0;
            // Projects the pixel centre onto the segment and clamps it to 0..1, which makes both
            // ends round caps.
            const double u = std::clamp((px * (x1 - x0) + py * (y1 - y0)) / (len * len), 0.0, 1.0);
            const double d = std::hypot(px - u * (x1 - x0), py - u * (y1 - y0));
            const double cover = std::clamp(t / 2 + 0.5 - d, 0.0, 1.0);
            if (cover > 0) blend(xx, yy, withAlpha(c, static_cast<int>(a0 * cover + 0.5)));
        }
}

// Even-odd scanline fill of n x,y pairs with no antialiasing. For each row centre, every crossing
// edge gives an x, and the sorted xs are filled in pairs. Needs n of at least 1.
void Canvas::polygon(const double* xy, int n, Argb c) {
    double minY = xy[1], maxY = xy[1];
    for (int i = 1; i < n; ++i) minY = std::min(minY, xy[2 * i + 1]), maxY = std::max(maxY, xy[2 * i + 1]);
    for (int yy = static_cast<int>(minY); yy <= static_cast<int>(maxY); ++yy) {
        const double sy = yy + 0.5;
        std::vector<double> xs;
        for (int i = 0; i < n; ++i) {
            const double ax = xy[2 * i], ay = xy[2 * i + 1];
            const double bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
            // The half-open test counts a vertex on the row once and skips horizontal edges, so by
            // - ay is never zero here.
            if ((ay <= sy && by > sy) || (by <= sy && ay > sy)) xs.push_back(ax + (sy - ay) * (bx - ax) / (by - ay));
        }
        std::sort(xs.begin(), xs.end());
        // Spans run from the rounded left crossing up to, but not including, the rounded right
        // one.
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int xx = static_cast<int>(std::lround(xs[i])); xx < static_cast<int>(std::lround(xs[i + 1])); ++xx)
                blend(xx, yy, c);
    }
}

// Order matters: the highlight lies over the gradient's second row, and the frame is drawn last
// over both.
void Canvas::panel(int x, int y, int w, int h, Argb top, Argb bottom, Argb border) {
    gradient(x, y, w, h, top, bottom);
    fill(x + 1, y + 1, w - 2, 1, withAlpha(rgb(255, 255, 255), 90));
    frame(x, y, w, h, 1, border);
}

// Blends every source pixel at the offset; blend clips whatever falls outside.
void Canvas::paste(const Canvas& src, int x, int y) {
    for (int yy = 0; yy < src.h_; ++yy)
        for (int xx = 0; xx < src.w_; ++xx) blend(x + xx, y + yy, src.at(xx, yy));
}

Canvas renderText(const std::string& text, const TextStyle& s) {
    const int font = fontFor(s);
    // Width and height are at least 1, plus 2 with edge so the outline has a pixel on each side;
    // the text is drawn at (1, 1) in that case.
    const int w = std::max(GetTextFormatWidth(font, "%s", text.c_str()), 1) + (s.edge ? 2 : 0);
    const int h = std::max(GetFontLineHeight(font), 1) + (s.edge ? 2 : 0);
    Canvas out(w, h);
    const int target = CreateRenderTargetImage(w, h, 1);
    // If the target cannot be created, the transparent canvas of that size is returned.
    if (target == -1) return out;
    // The previous draw target is restored so the caller's drawing keeps its target.
    const int previous = GetDrawTarget();
    SetDrawTarget(target);
    // Draws with the RGB bits only; the style's alpha is applied while converting below.
    DrawTextFormat(s.edge ? 1 : 0, s.edge ? 1 : 0, s.colour & 0xFFFFFFu, font, "%s", text.c_str());
    SetDrawTarget(previous);
    std::vector<unsigned int> px(static_cast<std::size_t>(w) * h);
    readImagePixels(target, px.data(), w, h);
    DeleteImage(target);
    const int alpha = static_cast<int>(s.colour >> 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Argb p = px[static_cast<std::size_t>(y) * w + x];
            const int a = static_cast<int>(p >> 24);
            if (a == 0) continue;
            // The target keeps colour multiplied by coverage; undo that.
            auto ch = [&](int shift) { return clampByte(static_cast<int>((p >> shift) & 0xFF) * 255 / a); };
            const Argb c = rgb(ch(16), ch(8), ch(0));
            // Coverage is scaled by the style's alpha; e.g. coverage 128 at alpha 128 gives 64.
            out.set(x, y, withAlpha(c, a * alpha / 255));
        }
    return out;
}

int textWidth(const std::string& text, const TextStyle& s) {
    // Measures without the 2 pixels that renderText adds for edge.
    return GetTextFormatWidth(fontFor(s), "%s", text.c_str());
}

int Canvas::text(int x, int y, const std::string& text, const TextStyle& s) {
    const Canvas t = renderText(text, s);
    paste(t, x, y);
    // The returned width includes the edge padding.
    return t.width();
}

void Canvas::textInBox(int x, int y, int w, int h, const std::string& text, const TextStyle& s) {
    const Canvas t = renderText(text, s);
    // Only text wider than w is resampled into w columns; narrower text is copied one column to
    // one.
    const int tw = std::min(t.width(), w);
    const int ox = x + (w - tw) / 2;
    // Text taller than h gets a negative offset and overflows the box evenly.
    const int oy = y + (h - t.height()) / 2;
    for (int yy = 0; yy < t.height(); ++yy)
        for (int xx = 0; xx < tw; ++xx) {
            // Box filter over the source columns that fall into this one.
            const double s0 = static_cast<double>(xx) * t.width() / tw;
            const double s1 = static_cast<double>(xx + 1) * t.width() / tw;
            double a = 0, r = 0, g = 0, b = 0, wsum = 0;
            for (int sx = static_cast<int>(s0); sx < static_cast<int>(std::ceil(s1)) && sx < t.width(); ++sx) {
                // Weight is the part of the source column inside [s0, s1); e.g. with 30 columns
                // into 20, column 1 spans 1.5..3 and takes half of source 1 and all of source 2.
                const double wgt = std::min<double>(sx + 1, s1) - std::max<double>(sx, s0);
                const Argb p = t.at(sx, yy);
                // Colour is weighted by alpha so that transparent pixels add none; alpha is then
                // averaged over the summed weights.
                const double pa = (p >> 24) * wgt;
                a += pa;
                r += ((p >> 16) & 0xFF) * pa;
                g += ((p >> 8) & 0xFF) * pa;
                b += (p & 0xFF) * pa;
                wsum += wgt;
            }
            // Skips a column where every source pixel is transparent.
            if (a <= 0) continue;
            const Argb c = rgb(static_cast<int>(r / a), static_cast<int>(g / a), static_cast<int>(b / a));
            blend(ox + xx, oy + yy, withAlpha(c, clampByte(static_cast<int>(a / wsum + 0.5))));
        }
}

void Canvas::textVertical(int x, int y, int w, int h, const std::string& text, const TextStyle& s) {
    const std::vector<std::string> chars = textChars(text);
    if (chars.empty()) return;
    // The step is size + 1, shrunk to fit h; e.g. size 20, h 100 and 5 characters give min(21, 20)
    // = 20 and a start offset of 0.
    const int step = std::min(s.size + 1, h / static_cast<int>(chars.size()));
    int yy = y + (h - step * static_cast<int>(chars.size())) / 2;
    for (const std::string& c : chars) {
        // Both of these strings advance a step without drawing.
        if (c == " " || c == "\x81\x40") {
            yy += step;
            continue;
        }
        // Each character is centred in its own box and squeezed to w if it is wider.
        textInBox(x, yy, w, step, c, s);
        yy += step;
    }
}

std::vector<std::string> textChars(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        // A lead byte takes the next byte with it unless it is the last byte of the text, which
        // then stands alone.
        const std::size_t n = isCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

int Canvas::savePng(const std::string& path) const {
    // Returns whatever the kit's PNG writer returns.
    return writePngFile(path.c_str(), px_.data(), w_, h_, w_, true);
}
