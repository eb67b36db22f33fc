// Turned drawing: a picture rotated and scaled about a centre, mirrored or
// not. Turns of fixed pictures drawn see-through on an opaque target are
// kept and blended from their copies.
#include "platform/kit/draw_cache.h"
#include "platform/kit/draw_core.h"
#include "platform/kit/image.h"
#include "platform/kit/draw_queueing.h"
#include "platform/kit/pixel_rows.h"
#include "platform/kit/screen_queue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

using TurnKey = DrawCache::TurnKey;
using Turned = DrawCache::Turned;

namespace {

// The inverse mapping of a turned draw (see DrawImageRotated).
struct Turn {
    std::int64_t cF = 0, sF = 0;  // cos and sin over the scale, 16.16
    std::int64_t mx = 0;          // change of fx per pixel to the right
    std::int64_t halfW = 0, halfH = 0;
    std::int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;  // the view, in sample positions
    bool mirror = false;
    bool smooth = false;
};

// Source position of the target pixel (rx, ry) from the centre, where a row
// starts; narrows [*kmin, *kmax] to the pixels right of it whose centres map
// into the view. Each step right adds t.mx to fx and -t.sF to fy, so a pixel's
// position depends only on where it lies from the centre.
void turnedRowStart(const Turn& t, std::int64_t rx, std::int64_t ry, std::int64_t* fx0, std::int64_t* fy0,
                    std::int64_t* kmin, std::int64_t* kmax) {
    const std::int64_t v2 = 2 * ry + 1, u2 = 2 * rx + 1;
    std::int64_t fx = (u2 * t.cF + v2 * t.sF) >> 1;
    if (t.mirror) fx = -fx;
    *fx0 = fx + t.halfW;
    *fy0 = ((v2 * t.cF - u2 * t.sF) >> 1) + t.halfH;
    keepInside(*fx0, t.mx, t.minX, t.maxX, kmin, kmax);
    keepInside(*fy0, -t.sF, t.minY, t.maxY, kmin, kmax);
}

// The source pixels for steps kmin..kmax of a row into out[0..].
void sampleTurnedRow(const SourceView& v, const Turn& t, std::int64_t fx0, std::int64_t fy0, std::int64_t kmin,
                     std::int64_t kmax, std::uint32_t* out) {
    if (!t.smooth) {
        for (std::int64_t k = kmin; k <= kmax; ++k) {
            const std::int64_t fx = fx0 + k * t.mx, fy = fy0 - k * t.sF;
            const int nx = std::clamp(static_cast<int>((fx + 32768) >> 16), v.vx0, v.vx1 - 1);
            const int ny = std::clamp(static_cast<int>((fy + 32768) >> 16), v.vy0, v.vy1 - 1);
            out[k - kmin] = v.at(nx, ny);
        }
        return;
    }
    // Samples with all four neighbours inside the view go through the row
    // sampler; those at the view's edge repeat its edge pixels.
    std::int64_t in0 = kmin, in1 = kmax;
    keepInside(fx0, t.mx, static_cast<std::int64_t>(v.vx0) << 16, static_cast<std::int64_t>(v.vx1 - 1) << 16, &in0,
               &in1);
    keepInside(fy0, -t.sF, static_cast<std::int64_t>(v.vy0) << 16, static_cast<std::int64_t>(v.vy1 - 1) << 16, &in0,
               &in1);
    if (in0 > in1) in0 = kmax + 1;
    std::int64_t k = kmin;
    for (; k <= kmax && k < in0; ++k) out[k - kmin] = bilinear(v, fx0 + k * t.mx, fy0 - k * t.sF);
    if (k <= in1) {
        const SampleLine line{v.base, v.stride, v.ox, v.oy, fx0 + k * t.mx, fy0 - k * t.sF, t.mx, -t.sF};
        sampleBilinearRow(out + (k - kmin), line, static_cast<int>(in1 - k + 1));
        k = in1 + 1;
    }
    for (; k <= kmax; ++k) out[k - kmin] = bilinear(v, fx0 + k * t.mx, fy0 - k * t.sF);
}

constexpr std::size_t largestTurned = 1 << 18;       // pixels of one kept turn
constexpr std::size_t turnedPixelsKept = 1 << 21;    // of all turns of one picture

std::shared_ptr<const Turned> makeTurned(const SourceView& v, const Turn& t, double ex, double ey) {
    // The box reaches past the bounding box of every draw, wherever its centre.
    constexpr int margin = 3;
    auto out = std::make_shared<Turned>();
    out->rx0 = static_cast<int>(std::floor(-ex)) - margin;
    out->ry0 = static_cast<int>(std::floor(-ey)) - margin;
    out->w = static_cast<int>(std::ceil(ex)) + margin - out->rx0;
    out->h = static_cast<int>(std::ceil(ey)) + margin - out->ry0;
    out->px.assign(static_cast<std::size_t>(out->w) * static_cast<std::size_t>(out->h), 0u);
    for (int y = 0; y < out->h; ++y) {
        std::int64_t fx0, fy0, kmin = 0, kmax = out->w - 1;
        turnedRowStart(t, out->rx0, static_cast<std::int64_t>(out->ry0) + y, &fx0, &fy0, &kmin, &kmax);
        std::uint32_t* row = out->px.data() + static_cast<std::size_t>(y) * out->w;
        if (kmin <= kmax) sampleTurnedRow(v, t, fx0, fy0, kmin, kmax, row + kmin);
        // Pixels with alpha 0 leave the target: a draw skips them at the row's ends.
        int a = 0, b = out->w;
        while (a < b && (row[a] >> 24) == 0) ++a;
        while (b > a && (row[b - 1] >> 24) == 0) --b;
        out->first.push_back(a);
        out->last.push_back(b);
    }
    return out;
}

std::uint64_t twoInts(int a, int b) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32 | static_cast<std::uint32_t>(b);
}

TurnKey turnKey(double angle, double scale, bool mirror, bool smooth, const SourceView& v) {
    TurnKey k;
    std::memcpy(&k.word[0], &angle, sizeof angle);
    std::memcpy(&k.word[1], &scale, sizeof scale);
    k.word[2] = (mirror ? 1u : 0u) | (smooth ? 2u : 0u);
    k.word[3] = twoInts(v.ox, v.oy);
    k.word[4] = twoInts(v.w, v.h);
    k.word[5] = twoInts(v.vx0, v.vy0);
    k.word[6] = twoInts(v.vx1, v.vy1);
    return k;
}

// The kept turn of a fixed picture, made on first use; nullptr when the
// picture is not fixed or the turn too large to keep.
std::shared_ptr<const Turned> turnedPicture(const SourceView& v, const Turn& t, const TurnKey& key, double ex,
                                            double ey) {
    if ((2 * ex + 8) * (2 * ey + 8) > static_cast<double>(largestTurned)) return nullptr;
    std::shared_ptr<DrawCache> cache;
    {
        std::lock_guard<std::mutex> g(drawCacheLock());
        if (!v.holder->fixedPixels) return nullptr;
        if (!v.holder->drawCache) v.holder->drawCache = std::make_shared<DrawCache>();
        // A turn kept before is found without taking the cache along.
        const auto& turned = v.holder->drawCache->turned;
        auto it = turned.find(key);
        if (it != turned.end()) return it->second;
        cache = v.holder->drawCache;
    }
    auto made = makeTurned(v, t, ex, ey);
    std::lock_guard<std::mutex> g(drawCacheLock());
    if (cache->turnedPixels + made->px.size() > turnedPixelsKept) {
        cache->turned.clear();
        cache->turnedPixels = 0;
    }
    cache->turned.emplace(key, made);
    cache->turnedPixels += made->px.size();
    return made;
}

// Blends a kept turn centred at (cx, cy) within the bounding box.
void drawTurned(const Surface& s, const Turned& tp, int cx, int cy, int bx0, int by0, int bx1, int by1) {
    const std::int64_t x0 = std::max<std::int64_t>(bx0, static_cast<std::int64_t>(cx) + tp.rx0);
    const std::int64_t x1 = std::min<std::int64_t>(bx1, static_cast<std::int64_t>(cx) + tp.rx0 + tp.w);
    const std::int64_t y0 = std::max<std::int64_t>(by0, static_cast<std::int64_t>(cy) + tp.ry0);
    const std::int64_t y1 = std::min<std::int64_t>(by1, static_cast<std::int64_t>(cy) + tp.ry0 + tp.h);
    for (std::int64_t y = y0; y < y1; ++y) {
        const std::size_t r = static_cast<std::size_t>(y - cy - tp.ry0);
        const std::int64_t left = static_cast<std::int64_t>(cx) + tp.rx0;  // target column of box column 0
        const std::int64_t a = std::max(x0, left + tp.first[r]), b = std::min(x1, left + tp.last[r]);
        if (a >= b) continue;
        blendRowOpaque(s.px + static_cast<std::size_t>(y) * s.stride + a,
                       tp.px.data() + r * tp.w + static_cast<std::size_t>(a - left), static_cast<int>(b - a));
    }
}

}  // namespace

bool turnedSize(int w, int h, double scale, double angle, TurnedSize* out) {
    if (!(scale > 0.0) || !std::isfinite(scale) || !std::isfinite(angle)) return false;
    out->c = std::cos(angle);
    out->sn = std::sin(angle);
    const double hw = w * scale / 2.0, hh = h * scale / 2.0;
    out->ex = std::fabs(out->c) * hw + std::fabs(out->sn) * hh;
    out->ey = std::fabs(out->sn) * hw + std::fabs(out->c) * hh;
    return out->ex <= 1e6 && out->ey <= 1e6;
}


int DrawImageRotated(int cx, int cy, double scale, double angle, int image, int transparent, int mirror) {
    if (queueingScreenDraws()) return queueTurned(cx, cy, scale, angle, image, transparent, mirror);
    SourceView v;
    Surface s;
    if (!imageView(image, &v) || !currentSurface(&s)) return -1;
    if (v.vx1 <= v.vx0 || v.vy1 <= v.vy0) return 0;
    TurnedSize ts;
    if (!turnedSize(v.w, v.h, scale, angle, &ts)) return 0;
    const double c = ts.c, sn = ts.sn, ex = ts.ex, ey = ts.ey;
    const int bx0 = std::max(0, static_cast<int>(std::floor(cx - ex)) - 1);
    const int by0 = std::max(0, static_cast<int>(std::floor(cy - ey)) - 1);
    const int bx1 = std::min(s.w, static_cast<int>(std::ceil(cx + ex)) + 1);
    const int by1 = std::min(s.h, static_cast<int>(std::ceil(cy + ey)) + 1);
    if (bx1 <= bx0 || by1 <= by0) return 0;
    // Inverse mapping in 16.16: source = R(-angle) * (dest - centre) / scale.
    Turn t;
    t.cF = std::llround(c / scale * 65536.0);
    t.sF = std::llround(sn / scale * 65536.0);
    t.mirror = mirror != 0;
    t.mx = t.mirror ? -t.cF : t.cF;
    t.halfW = static_cast<std::int64_t>(v.w) * 32768 - 32768;
    t.halfH = static_cast<std::int64_t>(v.h) * 32768 - 32768;
    t.minX = (static_cast<std::int64_t>(v.vx0) << 16) - 32768;
    t.maxX = (static_cast<std::int64_t>(v.vx1) << 16) - 32768;
    t.minY = (static_cast<std::int64_t>(v.vy0) << 16) - 32768;
    t.maxY = (static_cast<std::int64_t>(v.vy1) << 16) - 32768;
    t.smooth = textureFilterMode() == 1;
    const bool trans = transparent != 0;
    if (trans && !s.alpha) {
        // A picture turned the same way before is blended from its copy.
        const TurnKey key = turnKey(angle, scale, t.mirror, t.smooth, v);
        if (auto turned = turnedPicture(v, t, key, ex, ey)) {
            drawTurned(s, *turned, cx, cy, bx0, by0, bx1, by1);
            return 0;
        }
    }
    thread_local std::vector<std::uint32_t> samples;
    samples.resize(static_cast<std::size_t>(bx1 - bx0));
    for (int dy = by0; dy < by1; ++dy) {
        std::int64_t fx0, fy0, kmin = 0, kmax = bx1 - bx0 - 1;
        turnedRowStart(t, static_cast<std::int64_t>(bx0) - cx, static_cast<std::int64_t>(dy) - cy, &fx0, &fy0, &kmin,
                       &kmax);
        if (kmin > kmax) continue;
        std::uint32_t* row = s.px + static_cast<std::size_t>(dy) * s.stride + bx0;
        sampleTurnedRow(v, t, fx0, fy0, kmin, kmax, samples.data());
        const int n = static_cast<int>(kmax - kmin + 1);
        if (trans && !s.alpha) {
            blendRowOpaque(row + kmin, samples.data(), n);
        } else {
            for (int i = 0; i < n; ++i) putPixel(row + kmin + i, samples[i], alphaOf(samples[i], trans), s.alpha);
        }
    }
    return 0;
}
