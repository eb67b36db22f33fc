// Stretched drawing: a picture scaled into a box, nearest or bilinear.
// Stretches of a picture asked for again with the same pixels are kept and
// drawn from their copies.
#include "platform/kit/draw_cache.h"
#include "platform/kit/draw_core.h"
#include "platform/kit/image.h"
#include "platform/kit/draw_queueing.h"
#include "platform/kit/pixel_rows.h"
#include "platform/kit/screen_queue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

using StretchKey = DrawCache::StretchKey;
using Stretched = DrawCache::Stretched;

namespace {

// Where pixel r (from 0) of a stretch to n pixels samples a source side of
// `side` pixels: 16.16 with 0 at the centre of pixel 0 when smooth, else a
// pixel; false when that lies outside the view's [lo, hi). Positions grow
// with r, so the pixels drawn along a side are one stretch.
bool stretchedAxis(std::int64_t r, int side, int n, int lo, int hi, bool smooth, std::int64_t* at) {
    if (smooth) {
        const std::int64_t f = ((2 * r + 1) * side * 65536) / (2 * n) - 32768;
        *at = f;
        return f >= (static_cast<std::int64_t>(lo) << 16) - 32768 && f < (static_cast<std::int64_t>(hi) << 16) - 32768;
    }
    const std::int64_t f = ((2 * r + 1) * side) / (2 * n);
    *at = f;
    return f >= lo && f < hi;
}

// The source pixel that lands on (rx, ry) of a dw x dh stretch; false where
// the pixel is left alone.
bool stretchedPixel(const SourceView& v, int dw, int dh, bool smooth, std::int64_t rx, std::int64_t ry,
                    std::uint32_t* out) {
    std::int64_t fx, fy;
    if (!stretchedAxis(ry, v.h, dh, v.vy0, v.vy1, smooth, &fy) || !stretchedAxis(rx, v.w, dw, v.vx0, v.vx1, smooth, &fx))
        return false;
    *out = smooth ? bilinear(v, fx, fy) : v.at(static_cast<int>(fx), static_cast<int>(fy));
    return true;
}

// A stretch of a picture that is not the target onto target rows [dy0, dy1)
// and columns [dx0, dx1): the columns' sample positions are made once, each
// row's samples are taken and then written as a row.
void drawStretchedRows(const Surface& s, const SourceView& v, int x1, int y1, int dw, int dh, bool smooth, bool trans,
                       int dx0, int dy0, int dx1, int dy1) {
    if (dx1 <= dx0 || dy1 <= dy0) return;
    thread_local std::vector<std::int64_t> columns;
    thread_local std::vector<std::uint32_t> samples;
    columns.resize(static_cast<std::size_t>(dx1 - dx0));
    int a = dx1, b = dx0;  // the columns drawn
    for (int dx = dx0; dx < dx1; ++dx) {
        if (!stretchedAxis(dx - x1, v.w, dw, v.vx0, v.vx1, smooth, &columns[static_cast<std::size_t>(dx - dx0)])) continue;
        a = std::min(a, dx);
        b = dx + 1;
    }
    if (a >= b) return;
    const int n = b - a;
    const std::int64_t* at = columns.data() + (a - dx0);
    samples.resize(static_cast<std::size_t>(n));
    std::uint32_t* out = samples.data();
    // Smooth samples whose four neighbours lie in the view go through the row
    // sampler when the columns lie an even step apart, as at scale 1.
    int in0 = n, in1 = 0;
    for (int i = 0; i < n; ++i) {
        const std::int64_t ix = at[i] >> 16;
        if (ix < v.vx0 || ix + 1 >= v.vx1) continue;
        in0 = std::min(in0, i);
        in1 = i + 1;
    }
    const std::int64_t step = in1 - in0 >= 2 ? at[in0 + 1] - at[in0] : 0;
    bool even = smooth && step > 0;
    for (int i = in0 + 1; even && i < in1; ++i) even = at[i] - at[i - 1] == step;
    for (int dy = dy0; dy < dy1; ++dy) {
        std::int64_t fy;
        if (!stretchedAxis(dy - y1, v.h, dh, v.vy0, v.vy1, smooth, &fy)) continue;
        const std::int64_t iy = fy >> 16;
        if (even && iy >= v.vy0 && iy + 1 < v.vy1) {
            for (int i = 0; i < in0; ++i) out[i] = bilinear(v, at[i], fy);
            sampleBilinearRow(out + in0, SampleLine{v.base, v.stride, v.ox, v.oy, at[in0], fy, step, 0}, in1 - in0);
            for (int i = in1; i < n; ++i) out[i] = bilinear(v, at[i], fy);
        } else if (smooth) {
            for (int i = 0; i < n; ++i) out[i] = bilinear(v, at[i], fy);
        } else {
            for (int i = 0; i < n; ++i) out[i] = v.at(static_cast<int>(at[i]), static_cast<int>(fy));
        }
        std::uint32_t* row = s.px + static_cast<std::size_t>(dy) * s.stride + a;
        if (trans && !s.alpha) {
            blendRowOpaque(row, out, n);
        } else if (!trans) {
            const std::uint32_t opaque = s.alpha ? 0u : 0xFF000000u;
            for (int i = 0; i < n; ++i) row[i] = out[i] | opaque;
        } else {
            for (int i = 0; i < n; ++i) putPixel(row + i, out[i], out[i] >> 24, true);
        }
    }
}

constexpr std::size_t largestStretched = std::size_t{kitScreenWidth} * kitScreenHeight;  // pixels of one kept stretch
// Of all stretches of one buffer: the cuts of one sheet share it, and a
// screenful stretched beside a few smaller ones on every frame must not
// drop them all in turn.
constexpr std::size_t stretchedPixelsKept = 1 << 22;
static_assert(2 * largestStretched <= stretchedPixelsKept);

// The samples of a dw x dh stretch, taken as an opaque draw onto a target
// that keeps alpha takes them: the same bytes as every draw's samples.
std::shared_ptr<const Stretched> makeStretched(const SourceView& v, int dw, int dh, bool smooth) {
    auto out = std::make_shared<Stretched>();
    out->w = dw;
    out->h = dh;
    out->px.assign(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh), 0u);
    Surface kept;
    kept.px = out->px.data();
    kept.stride = kept.w = dw;
    kept.h = dh;
    kept.alpha = true;
    drawStretchedRows(kept, v, 0, 0, dw, dh, smooth, false, 0, 0, dw, dh);
    // The drawn columns and rows: sample positions grow along each side.
    std::int64_t at;
    out->x0 = dw;
    out->y0 = dh;
    for (int x = 0; x < dw; ++x)
        if (stretchedAxis(x, v.w, dw, v.vx0, v.vx1, smooth, &at)) {
            out->x0 = std::min(out->x0, x);
            out->x1 = x + 1;
        }
    for (int y = 0; y < dh; ++y)
        if (stretchedAxis(y, v.h, dh, v.vy0, v.vy1, smooth, &at)) {
            out->y0 = std::min(out->y0, y);
            out->y1 = y + 1;
        }
    for (int y = 0; y < dh; ++y) {
        const std::uint32_t* row = out->px.data() + static_cast<std::size_t>(y) * dw;
        // Pixels with alpha 0 leave the target: a transparent draw skips them at the row's ends.
        int a = 0, b = dw;
        while (a < b && (row[a] >> 24) == 0) ++a;
        while (b > a && (row[b - 1] >> 24) == 0) --b;
        out->first.push_back(a);
        out->last.push_back(b);
    }
    return out;
}

// The kept stretch of a picture, made on first use for a fixed picture and
// on the second use with the same pixels for any other; nullptr otherwise
// and when the stretch is too large to keep.
std::shared_ptr<const Stretched> stretchedPicture(const SourceView& v, int dw, int dh, bool smooth) {
    if (static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh) > largestStretched) return nullptr;
    const StretchKey key{dw, dh, smooth, v.ox, v.oy, v.w, v.h, v.vx0, v.vy0, v.vx1, v.vy1};
    PixelBuffer& buf = *v.holder;
    std::shared_ptr<DrawCache> cache;
    std::uint64_t changes = 0;
    {
        std::lock_guard<std::mutex> g(drawCacheLock());
        if (!buf.drawCache) buf.drawCache = std::make_shared<DrawCache>();
        cache = buf.drawCache;
        changes = buf.changes.load(std::memory_order_relaxed);
        if (!buf.fixedPixels && cache->stretchedAt != changes) {
            cache->stretched.clear();
            cache->stretchedPixels = 0;
            cache->stretchedAt = changes;
            cache->asked = false;
        }
        auto it = cache->stretched.find(key);
        if (it != cache->stretched.end()) return it->second;
        if (!buf.fixedPixels && !(cache->asked && cache->lastAsked == key)) {
            cache->asked = true;
            cache->lastAsked = key;
            return nullptr;
        }
    }
    auto made = makeStretched(v, dw, dh, smooth);
    std::lock_guard<std::mutex> g(drawCacheLock());
    if (buf.changes.load(std::memory_order_relaxed) != changes) return made;
    if (cache->stretchedPixels + made->px.size() > stretchedPixelsKept) {
        cache->stretched.clear();
        cache->stretchedPixels = 0;
    }
    cache->stretched.emplace(key, made);
    cache->stretchedPixels += made->px.size();
    return made;
}

// Draws a kept stretch whose top-left corner is (x1, y1) onto target rows
// [dy0, dy1) and columns [dx0, dx1) as a fresh stretch would.
void drawKeptStretch(const Surface& s, const Stretched& k, int x1, int y1, bool trans, int dx0, int dy0, int dx1,
                     int dy1) {
    const int ya = std::max(dy0, y1 + k.y0), yb = std::min(dy1, y1 + k.y1);
    for (int dy = ya; dy < yb; ++dy) {
        const int ry = dy - y1;
        const int a = std::max(trans ? k.first[ry] : k.x0, dx0 - x1);
        const int b = std::min(trans ? k.last[ry] : k.x1, dx1 - x1);
        if (a >= b) continue;
        std::uint32_t* row = s.px + static_cast<std::size_t>(dy) * s.stride + (x1 + a);
        const std::uint32_t* src = k.px.data() + static_cast<std::size_t>(ry) * k.w + a;
        const int n = b - a;
        if (trans && !s.alpha) {
            blendRowOpaque(row, src, n);
        } else if (!trans && s.alpha) {
            std::memcpy(row, src, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
        } else if (!trans) {
            for (int i = 0; i < n; ++i) row[i] = src[i] | 0xFF000000u;
        } else {
            for (int i = 0; i < n; ++i) putPixel(row + i, src[i], src[i] >> 24, true);
        }
    }
}

}  // namespace

int DrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
    if (queueingScreenDraws()) return queueStretched(x1, y1, x2, y2, image, transparent);
    SourceView v;
    Surface s;
    if (!imageView(image, &v) || !currentSurface(&s)) return -1;
    const int dw = x2 - x1, dh = y2 - y1;
    if (dw <= 0 || dh <= 0 || v.w <= 0 || v.h <= 0) return 0;
    if (v.vx1 <= v.vx0 || v.vy1 <= v.vy0) return 0;
    const bool trans = transparent != 0;
    const bool smooth = textureFilterMode() == 1;
    const int dx0 = std::max(x1, 0), dy0 = std::max(y1, 0);
    const int dx1 = std::min(x2, s.w), dy1 = std::min(y2, s.h);
    if (v.holder != s.holder) {
        if (dx1 <= dx0 || dy1 <= dy0) return 0;
        // A picture stretched to this size before with the same pixels is
        // drawn from its copy.
        if (auto kept = stretchedPicture(v, dw, dh, smooth))
            drawKeptStretch(s, *kept, x1, y1, trans, dx0, dy0, dx1, dy1);
        else
            drawStretchedRows(s, v, x1, y1, dw, dh, smooth, trans, dx0, dy0, dx1, dy1);
        return 0;
    }
    // A target stretched onto itself: pixel by pixel, in order.
    for (int dy = dy0; dy < dy1; ++dy) {
        std::uint32_t* row = s.px + static_cast<std::size_t>(dy) * s.stride;
        for (int dx = dx0; dx < dx1; ++dx) {
            std::uint32_t p;
            if (!stretchedPixel(v, dw, dh, smooth, dx - x1, dy - y1, &p)) continue;
            if (!trans && !s.alpha) p |= 0xFF000000u;
            if (!trans && s.alpha) {
                row[dx] = p;
                continue;
            }
            putPixel(row + dx, p, alphaOf(p, trans), s.alpha);
        }
    }
    return 0;
}
