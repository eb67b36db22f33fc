// Drawing on the current draw target: plain, stretched, rotated and masked
// images, and rectangles. Every loop runs over the intersection of the
// destination with the target and of the source with its buffer.
#include "platform/kit/draw_core.h"
#include "platform/kit/image.h"
#include "platform/kit/movie_internal.h"
#include "platform/kit/screen_queue.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// What is kept about a fixed picture for transparent draws on opaque
// targets: its rows as runs of pixels that are not fully transparent, so a
// draw skips the rest without reading it and copies opaque runs; and its
// turns, so a picture turned the same way again is blended from a copy. Of
// any picture, its stretches, as long as its pixels stay as they are.
struct DrawCache {
    using Run = PixelRun;  // buffer row and columns
    bool runsMade = false;
    std::vector<Run> runs;                // no runs: not worth keeping
    std::vector<std::uint32_t> rowStart;  // runs of row y: rowStart[y] .. rowStart[y + 1]
    // The runs' pixels one after another, for a picture that is mostly
    // transparent (a layer over the whole screen): a draw then reads them as
    // one stream instead of a few pixels of every row of a large picture.
    std::vector<std::uint32_t> packed;

    // Everything a turned picture's pixels depend on, packed in words that
    // are compared and hashed as they are: the angle's and the scale's bits,
    // the mirroring and filter, and the view's window (two ints a word). A
    // draw of hundreds of small marks looks its turns up a pass after another.
    struct TurnKey {
        static constexpr int words = 7;
        std::uint64_t word[words];
        bool operator==(const TurnKey& o) const {
            for (int i = 0; i < words; ++i)
                if (word[i] != o.word[i]) return false;
            return true;
        }
    };
    struct TurnKeyHash {
        std::size_t operator()(const TurnKey& k) const {
            std::uint64_t h = 0xCBF29CE484222325u;
            for (std::uint64_t w : k.word) h = (h ^ w) * 0x100000001B3u ^ (h >> 32);
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
    };

    // A turned picture's pixels on a box around its centre, (rx0, ry0) being
    // the top-left corner from the centre; 0 where nothing is drawn.
    struct Turned {
        int rx0 = 0, ry0 = 0, w = 0, h = 0;
        std::vector<std::uint32_t> px;
        std::vector<int> first, last;  // columns [first, last) of each row that are drawn at all
    };
    std::unordered_map<TurnKey, std::shared_ptr<const Turned>, TurnKeyHash> turned;
    std::size_t turnedPixels = 0;

    // Everything a stretched picture's pixels depend on.
    struct StretchKey {
        int dw, dh;
        bool smooth;
        int ox, oy, w, h, vx0, vy0, vx1, vy1;
        auto tie() const { return std::tie(dw, dh, smooth, ox, oy, w, h, vx0, vy0, vx1, vy1); }
        bool operator<(const StretchKey& o) const { return tie() < o.tie(); }
        bool operator==(const StretchKey& o) const { return tie() == o.tie(); }
    };
    // A stretched picture's dw x dh pixels; 0 where nothing is drawn.
    struct Stretched {
        int w = 0, h = 0;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the columns and rows drawn
        std::vector<std::uint32_t> px;
        std::vector<int> first, last;  // columns [first, last) of each row that are not transparent
    };
    std::map<StretchKey, std::shared_ptr<const Stretched>> stretched;
    std::size_t stretchedPixels = 0;
    // For a picture that is not fixed: the count of its changes that the
    // kept stretches were made at, and the last stretch asked for since. A
    // stretch is kept when asked for twice with the same pixels, so that a
    // picture changed between every draw costs no more than before.
    std::uint64_t stretchedAt = 0;
    bool asked = false;
    StretchKey lastAsked{};

    // Whether every pixel has alpha 255, so that an opaque draw copies the
    // rows as they are.
    bool opacityKnown = false;
    bool opaque = false;

    // The luminance of every pixel, for a picture used as a mask; empty when
    // the picture is too large to keep it.
    bool lumaMade = false;
    std::vector<std::uint8_t> luma;
};

using TurnKey = DrawCache::TurnKey;
using Turned = DrawCache::Turned;
using StretchKey = DrawCache::StretchKey;
using Stretched = DrawCache::Stretched;

namespace {

std::atomic<int> drawTarget{drawTargetBackBuffer};
std::atomic<int> textureFilter{0};
std::mutex cacheLock;  // PixelBuffer::fixedPixels and drawCache

// Runs of a picture's rows; false when the picture has too many short runs
// for them to pay (every pixel is then blended as it comes).
bool makeRuns(const PixelBuffer& buf, DrawCache* c) {
    constexpr std::size_t fewestPixelsPerRun = 16;
    const std::size_t limit = buf.px.size() / fewestPixelsPerRun + 1;
    std::size_t drawn = 0;  // pixels in the runs so far
    c->rowStart.reserve(static_cast<std::size_t>(buf.h) + 1);
    for (int y = 0; y < buf.h; ++y) {
        c->rowStart.push_back(static_cast<std::uint32_t>(c->runs.size()));
        const std::uint32_t* row = buf.px.data() + static_cast<std::size_t>(y) * buf.w;
        int x = 0;
        while (x < buf.w) {
            const std::uint32_t a = row[x] >> 24;
            if (a == 0) {
                ++x;
                continue;
            }
            const bool opaque = a == 255;
            const int start = x;
            while (x < buf.w && (row[x] >> 24) != 0 && ((row[x] >> 24) == 255) == opaque) ++x;
            c->runs.push_back({y, start, x, opaque, static_cast<std::uint32_t>(drawn)});
            drawn += static_cast<std::size_t>(x - start);
            if (c->runs.size() > limit) {
                c->runs.clear();
                c->rowStart.clear();
                return false;
            }
        }
    }
    c->rowStart.push_back(static_cast<std::uint32_t>(c->runs.size()));
    // Packed when the runs hold at most half the pixels, so that the copy
    // adds at most half the picture.
    if (drawn <= buf.px.size() / 2) {
        c->packed.reserve(drawn);
        for (const PixelRun& r : c->runs) {
            const std::uint32_t* row = buf.px.data() + static_cast<std::size_t>(r.y) * buf.w;
            c->packed.insert(c->packed.end(), row + r.x0, row + r.x1);
        }
    }
    return true;
}

// The runs of a fixed picture wide enough to gain from them, made on first
// use; nullptr otherwise.
std::shared_ptr<const DrawCache> runsOf(PixelBuffer& buf) {
    constexpr int narrowest = 64;
    if (buf.w < narrowest) return nullptr;
    std::lock_guard<std::mutex> g(cacheLock);
    if (!buf.fixedPixels) return nullptr;
    if (!buf.drawCache) buf.drawCache = std::make_shared<DrawCache>();
    DrawCache& c = *buf.drawCache;
    if (!c.runsMade) {
        c.runsMade = true;
        makeRuns(buf, &c);
    }
    if (c.rowStart.empty()) return nullptr;
    return buf.drawCache;
}

// Whether every pixel of a fixed picture has alpha 255, found on first use;
// false for pictures that are not fixed.
bool allOpaque(PixelBuffer& buf) {
    std::lock_guard<std::mutex> g(cacheLock);
    if (!buf.fixedPixels) return false;
    if (!buf.drawCache) buf.drawCache = std::make_shared<DrawCache>();
    DrawCache& c = *buf.drawCache;
    if (!c.opacityKnown) {
        c.opacityKnown = true;
        c.opaque = std::all_of(buf.px.begin(), buf.px.end(), [](std::uint32_t p) { return (p >> 24) == 0xFFu; });
    }
    return c.opaque;
}

// A mask pixel's luminance, (R + 2G + B) / 4.
inline std::uint8_t lumaOf(std::uint32_t p) {
    return static_cast<std::uint8_t>((((p >> 16) & 0xFF) + 2 * ((p >> 8) & 0xFF) + (p & 0xFF)) >> 2);
}

// The luminance of every pixel of a fixed picture, made on first use;
// nullptr for other pictures and for those too large to keep it.
std::shared_ptr<const DrawCache> lumaPlane(PixelBuffer& buf) {
    constexpr std::size_t largestKept = std::size_t{1} << 23;  // pixels
    if (buf.px.size() > largestKept) return nullptr;
    std::lock_guard<std::mutex> g(cacheLock);
    if (!buf.fixedPixels) return nullptr;
    if (!buf.drawCache) buf.drawCache = std::make_shared<DrawCache>();
    DrawCache& c = *buf.drawCache;
    if (!c.lumaMade) {
        c.lumaMade = true;
        c.luma.resize(buf.px.size());
        std::transform(buf.px.begin(), buf.px.end(), c.luma.begin(), lumaOf);
    }
    return buf.drawCache;
}

// The source sampled at (fx, fy), 16.16 with 0 at the centre of pixel 0;
// samples beyond the edge repeat the edge pixel.
std::uint32_t bilinear(const SourceView& v, std::int64_t fx, std::int64_t fy) {
    const int ix = static_cast<int>(fx >> 16);
    const int iy = static_cast<int>(fy >> 16);
    const std::uint32_t wx = static_cast<std::uint32_t>((fx >> 8) & 0xFF);
    const std::uint32_t wy = static_cast<std::uint32_t>((fy >> 8) & 0xFF);
    if (ix >= v.vx0 && ix + 1 < v.vx1 && iy >= v.vy0 && iy + 1 < v.vy1) {
        // Inside: the four neighbours without clamping.
        const std::uint32_t* p = v.base + static_cast<std::size_t>(v.oy + iy) * static_cast<std::size_t>(v.stride) +
                                 static_cast<std::size_t>(v.ox + ix);
#ifdef __SSE2__
        // The same rounding as mix(), all channels at once.
        const __m128i zero = _mm_setzero_si128();
        const __m128i round = _mm_set1_epi16(128);
        const __m128i wxv = _mm_set_epi16(static_cast<short>(wx), static_cast<short>(wx), static_cast<short>(wx),
                                          static_cast<short>(wx), static_cast<short>(256 - wx),
                                          static_cast<short>(256 - wx), static_cast<short>(256 - wx),
                                          static_cast<short>(256 - wx));
        auto row = [&](const std::uint32_t* q) {
            const __m128i px = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)), zero);
            const __m128i m = _mm_mullo_epi16(px, wxv);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(m, _mm_srli_si128(m, 8)), round), 8);
        };
        __m128i out = row(p);
        if (wy != 0) {
            const __m128i bottom = row(p + v.stride);
            const __m128i iwy = _mm_set1_epi16(static_cast<short>(256 - wy));
            const __m128i wyv = _mm_set1_epi16(static_cast<short>(wy));
            out = _mm_srli_epi16(
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(out, iwy), _mm_mullo_epi16(bottom, wyv)), round), 8);
        }
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, zero)));
#else
        return bilinearInside(p, v.stride, wx, wy);
#endif
    }
    const int x0 = std::clamp(ix, v.vx0, v.vx1 - 1);
    const int x1 = std::clamp(ix + 1, v.vx0, v.vx1 - 1);
    const int y0 = std::clamp(iy, v.vy0, v.vy1 - 1);
    const int y1 = std::clamp(iy + 1, v.vy0, v.vy1 - 1);
    const std::uint32_t top = mix(v.at(x0, y0), v.at(x1, y0), wx);
    if (wy == 0) return top;
    return mix(top, mix(v.at(x0, y1), v.at(x1, y1), wx), wy);
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

// Narrows [*kmin, *kmax] to the k with lo <= f0 + k * m <= hi - 1.
void keepInside(std::int64_t f0, std::int64_t m, std::int64_t lo, std::int64_t hi, std::int64_t* kmin,
                std::int64_t* kmax) {
    if (m == 0) {
        if (f0 < lo || f0 >= hi) *kmax = *kmin - 1;
        return;
    }
    if (m > 0) {
        *kmin = std::max(*kmin, ceilDiv(lo - f0, m));
        *kmax = std::min(*kmax, floorDiv(hi - 1 - f0, m));
    } else {
        *kmin = std::max(*kmin, ceilDiv(f0 - hi + 1, -m));
        *kmax = std::min(*kmax, floorDiv(f0 - lo, -m));
    }
}

// The alpha that a source pixel is drawn with.
inline std::uint32_t alphaOf(std::uint32_t s, bool transparent) {
    return transparent ? (s >> 24) : 255u;
}

// A transparent draw of view rows [sy0, sy1) and columns [sx0, sx1) at
// (x, y) on an opaque target through the picture's runs: the same bytes as
// blending every pixel, as transparent pixels leave the target and opaque
// ones replace it.
void drawRuns(const Surface& s, const SourceView& v, const DrawCache& c, int x, int y, int sx0, int sy0, int sx1,
              int sy1) {
    RunTarget t;
    t.src = v.base;
    t.packed = c.packed.empty() ? nullptr : c.packed.data();
    t.srcStride = v.stride;
    t.dst = s.px;
    t.dstStride = s.stride;
    t.dx = x - v.ox;  // buffer column to target column
    t.dy = y - v.oy;  // buffer row to target row
    t.x0 = v.ox + sx0;
    t.x1 = v.ox + sx1;
    const std::uint32_t first = c.rowStart[static_cast<std::size_t>(v.oy + sy0)];
    const std::uint32_t last = c.rowStart[static_cast<std::size_t>(v.oy + sy1)];
    drawPixelRuns(t, c.runs.data() + first, last - first);
}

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
        std::lock_guard<std::mutex> g(cacheLock);
        if (!v.holder->fixedPixels) return nullptr;
        if (!v.holder->drawCache) v.holder->drawCache = std::make_shared<DrawCache>();
        // A turn kept before is found without taking the cache along.
        const auto& turned = v.holder->drawCache->turned;
        auto it = turned.find(key);
        if (it != turned.end()) return it->second;
        cache = v.holder->drawCache;
    }
    auto made = makeTurned(v, t, ex, ey);
    std::lock_guard<std::mutex> g(cacheLock);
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

void pixelsChanged(PixelBuffer& buf) {
    buf.changes.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> g(cacheLock);
    buf.fixedPixels = false;
    buf.drawCache.reset();
}

void pixelsFixed(PixelBuffer& buf) {
    std::lock_guard<std::mutex> g(cacheLock);
    buf.fixedPixels = true;
}

bool currentSurface(Surface* out) {
    const int t = drawTarget.load();
    std::shared_ptr<PixelBuffer> buf;
    int ox = 0, oy = 0, w = 0, h = 0;
    if (t == drawTargetBackBuffer) {
        buf = screenBuffer();
        w = buf->w;
        h = buf->h;
        // While the queue is made, a window of the screen.
        if (ScreenBox win; screenDrawWindow(&win)) {
            ox = win.x0;
            oy = win.y0;
            w = win.x1 - win.x0;
            h = win.y1 - win.y0;
        }
    } else {
        ImageRef ref;
        if (!findImage(t, &ref) || !ref.buf) return false;
        buf = std::move(ref.buf);
        // The target's own window, cut to its buffer.
        const int x0 = ref.clipX0, y0 = ref.clipY0, x1 = ref.clipX1, y1 = ref.clipY1;
        if (x1 <= x0 || y1 <= y0) return false;
        ox = x0;
        oy = y0;
        w = x1 - x0;
        h = y1 - y0;
    }
    // Draws write their target; a grab, which only reads it, just drops
    // what was kept about it a little early.
    buf->changes.fetch_add(1, std::memory_order_relaxed);
    out->stride = buf->w;
    out->px = buf->px.data() + static_cast<std::size_t>(oy) * buf->w + ox;
    out->w = w;
    out->h = h;
    out->alpha = buf->alpha && t != drawTargetBackBuffer;
    out->backBuffer = t == drawTargetBackBuffer;
    out->holder = std::move(buf);
    return true;
}

bool imageView(int handle, SourceView* out) {
    ImageRef ref;
    if (!findImage(handle, &ref) || !ref.buf) return false;
    if (ref.movie) {
        // A movie's frame may move on at any view.
        refreshMovieFrame(*ref.movie);
        ref.buf->changes.fetch_add(1, std::memory_order_relaxed);
    }
    out->base = ref.buf->px.data();
    out->stride = ref.buf->w;
    out->holder = std::move(ref.buf);
    out->ox = ref.ox;
    out->oy = ref.oy;
    out->w = ref.w;
    out->h = ref.h;
    out->vx0 = ref.clipX0 - ref.ox;
    out->vy0 = ref.clipY0 - ref.oy;
    out->vx1 = ref.clipX1 - ref.ox;
    out->vy1 = ref.clipY1 - ref.oy;
    if (out->vx1 < out->vx0) out->vx1 = out->vx0;
    if (out->vy1 < out->vy0) out->vy1 = out->vy0;
    return true;
}

int textureFilterMode() { return textureFilter.load(); }

namespace {

// A picture of w x h turned by `angle` at `scale`: the cosine and sine, and
// half the width and height of its box around the centre; false when nothing
// is drawn (a scale that is not positive, a value that is not finite, or a
// box too large).
struct TurnedSize {
    double c = 1, sn = 0, ex = 0, ey = 0;
};

bool turnedSize(int w, int h, double scale, double angle, TurnedSize* out) {
    if (!(scale > 0.0) || !std::isfinite(scale) || !std::isfinite(angle)) return false;
    out->c = std::cos(angle);
    out->sn = std::sin(angle);
    const double hw = w * scale / 2.0, hh = h * scale / 2.0;
    out->ex = std::fabs(out->c) * hw + std::fabs(out->sn) * hh;
    out->ey = std::fabs(out->sn) * hw + std::fabs(out->c) * hh;
    return out->ex <= 1e6 && out->ey <= 1e6;
}

// Queued draws on the screen: each is kept with its box, its opaque cover and
// its key, and made again through the same call.

enum DrawKind : int { kindClear = 1, kindRect, kindImage, kindStretched, kindTurned, kindMasked, kindFade };

// Makes a queued draw with the texture filter it was asked with.
struct FilterAs {
    int old;
    explicit FilterAs(int f) : old(textureFilter.exchange(f)) {}
    ~FilterAs() { textureFilter.store(old); }
    FilterAs(const FilterAs&) = delete;
    FilterAs& operator=(const FilterAs&) = delete;
};

QueuedDraw queued(void (*replay)(const QueuedDraw&, int, int), int kind, std::initializer_list<long long> args) {
    QueuedDraw q;
    q.replay = replay;
    q.filter = textureFilter.load();
    q.key = keyOfInts(static_cast<std::uint64_t>(kind), args);
    q.key = mixKey(q.key, static_cast<std::uint64_t>(q.filter));
    return q;
}

ScreenBox viewAt(int x, int y, const ImageShape& v) { return {x + v.vx0, y + v.vy0, x + v.vx1, y + v.vy1}; }

int queueClear() {
    QueuedDraw q = queued([](const QueuedDraw&, int, int) { ClearScreen(); }, kindClear, {});
    q.box = q.cover = {0, 0, kitScreenWidth, kitScreenHeight};
    queueScreenDraw(q);
    return 0;
}

int queueRect(int x1, int y1, int x2, int y2, unsigned int colour, int filled) {
    QueuedDraw q = queued(
        [](const QueuedDraw& d, int dx, int dy) {
            DrawRect(d.arg[0] - dx, d.arg[1] - dy, d.arg[2] - dx, d.arg[3] - dy, static_cast<unsigned>(d.arg[4]),
                     d.arg[5]);
        },
        kindRect, {x1, y1, x2, y2, colour, filled});
    q.arg[0] = x1, q.arg[1] = y1, q.arg[2] = x2, q.arg[3] = y2, q.arg[4] = static_cast<int>(colour);
    q.arg[5] = filled;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // An outline of a rectangle less than two pixels high or wide still
    // writes its first row and column.
    q.box = {x1, y1, std::max(x2, x1 + 1), std::max(y2, y1 + 1)};
    if (filled) q.cover = {x1, y1, x2, y2};
    queueScreenDraw(q);
    return 0;
}

int queueImage(int x, int y, int image, int transparent) {
    ImageShape v;
    if (!imageShape(image, &v)) return -1;
    QueuedDraw q = queued(
        [](const QueuedDraw& d, int dx, int dy) { DrawImage(d.arg[0] - dx, d.arg[1] - dy, d.arg[2], d.arg[3]); },
        kindImage, {x, y, transparent != 0, static_cast<long long>(v.key)});
    q.arg[0] = x, q.arg[1] = y, q.arg[2] = image, q.arg[3] = transparent;
    q.box = viewAt(x, y, v);
    if (!transparent) q.cover = q.box;
    queueScreenDraw(q);
    return 0;
}

int queueStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
    ImageShape v;
    if (!imageShape(image, &v)) return -1;
    if (x2 <= x1 || y2 <= y1 || v.w <= 0 || v.h <= 0 || v.vx1 <= v.vx0 || v.vy1 <= v.vy0) return 0;
    QueuedDraw q = queued(
        [](const QueuedDraw& d, int dx, int dy) {
            FilterAs f(d.filter);
            DrawImageStretched(d.arg[0] - dx, d.arg[1] - dy, d.arg[2] - dx, d.arg[3] - dy, d.arg[4], d.arg[5]);
        },
        kindStretched, {x1, y1, x2, y2, transparent != 0, static_cast<long long>(v.key)});
    q.arg[0] = x1, q.arg[1] = y1, q.arg[2] = x2, q.arg[3] = y2, q.arg[4] = image, q.arg[5] = transparent;
    q.box = {x1, y1, x2, y2};
    queueScreenDraw(q);
    return 0;
}

int queueTurned(int cx, int cy, double scale, double angle, int image, int transparent, int mirror) {
    ImageShape v;
    if (!imageShape(image, &v)) return -1;
    if (v.vx1 <= v.vx0 || v.vy1 <= v.vy0) return 0;
    TurnedSize ts;
    if (!turnedSize(v.w, v.h, scale, angle, &ts)) return 0;
    const double ex = ts.ex, ey = ts.ey;
    std::uint64_t scaleBits = 0, angleBits = 0;
    std::memcpy(&scaleBits, &scale, sizeof scale);
    std::memcpy(&angleBits, &angle, sizeof angle);
    QueuedDraw q = queued(
        [](const QueuedDraw& d, int dx, int dy) {
            FilterAs f(d.filter);
            DrawImageRotated(d.arg[0] - dx, d.arg[1] - dy, d.real[0], d.real[1], d.arg[2], d.arg[3], d.arg[4]);
        },
        kindTurned,
        {cx, cy, static_cast<long long>(scaleBits), static_cast<long long>(angleBits), transparent != 0, mirror != 0,
         static_cast<long long>(v.key)});
    q.arg[0] = cx, q.arg[1] = cy, q.arg[2] = image, q.arg[3] = transparent, q.arg[4] = mirror;
    q.real[0] = scale, q.real[1] = angle;
    q.box = {static_cast<int>(std::floor(cx - ex)) - 1, static_cast<int>(std::floor(cy - ey)) - 1,
             static_cast<int>(std::ceil(cx + ex)) + 1, static_cast<int>(std::ceil(cy + ey)) + 1};
    queueScreenDraw(q);
    return 0;
}

int queueMasked(int x, int y, int image, int transparent, int mask, int border, int range) {
    ImageShape v, m;
    if (!imageShape(image, &v) || !imageShape(mask, &m)) return -1;
    if (border <= 0) return queueImage(x, y, image, transparent);
    if (border >= 256) return 0;
    if (m.vx1 <= m.vx0 || m.vy1 <= m.vy0) return -1;
    QueuedDraw q = queued(
        [](const QueuedDraw& d, int dx, int dy) {
            DrawImageThroughMask(d.arg[0] - dx, d.arg[1] - dy, d.arg[2], d.arg[3], d.arg[4], d.arg[5], d.arg[6]);
        },
        kindMasked,
        {x, y, transparent != 0, border, range, static_cast<long long>(v.key), static_cast<long long>(m.key)});
    q.arg[0] = x, q.arg[1] = y, q.arg[2] = image, q.arg[3] = transparent, q.arg[4] = mask, q.arg[5] = border;
    q.arg[6] = range;
    q.box = viewAt(x, y, v);
    queueScreenDraw(q);
    return 0;
}

// The mask's luminances under each tile of a fade of the view `box` drawn at
// (x, y): the lowest and highest (lo > hi where it masks nothing). A
// dissolve's pixels on a tile stay as they are while every level there is 0,
// or every level 255.
struct FadeTiles {
    std::uint64_t maskKey = 0;
    int x = 0, y = 0;
    ScreenBox box;
    std::uint8_t lo[screenTileCount];
    std::uint8_t hi[screenTileCount];
};

std::shared_ptr<const FadeTiles> makeFadeTiles(const SourceView& m, std::uint64_t maskKey, int x, int y,
                                               const ScreenBox& box) {
    auto f = std::make_shared<FadeTiles>();
    f->maskKey = maskKey;
    f->x = x;
    f->y = y;
    f->box = box;
    std::fill(std::begin(f->lo), std::end(f->lo), std::uint8_t{255});
    std::fill(std::begin(f->hi), std::end(f->hi), std::uint8_t{0});
    const int mw = m.vx1 - m.vx0, mh = m.vy1 - m.vy0;
    const std::shared_ptr<const DrawCache> kept = lumaPlane(*m.holder);
    for (int sy = box.y0; sy < box.y1; ++sy) {
        const int my = m.vy0 + (sy - y) % mh;
        std::uint8_t* lo = f->lo + (sy / screenTileSide) * screenTileColumns;
        std::uint8_t* hi = f->hi + (sy / screenTileSide) * screenTileColumns;
        for (int sx = box.x0; sx < box.x1; ++sx) {
            const int mx = m.vx0 + (sx - x) % mw;
            const std::uint8_t k = kept ? kept->luma[static_cast<std::size_t>(m.oy + my) * m.stride + (m.ox + mx)]
                                        : lumaOf(m.at(mx, my));
            const int t = sx / screenTileSide;
            lo[t] = std::min(lo[t], k);
            hi[t] = std::max(hi[t], k);
        }
    }
    return f;
}

// Kept for the last few fades: a fade is drawn on many passes in turn.
std::shared_ptr<const FadeTiles> fadeTilesOf(const SourceView& m, std::uint64_t maskKey, int x, int y,
                                             const ScreenBox& box) {
    static std::mutex lock;
    static std::vector<std::shared_ptr<const FadeTiles>> kept;
    std::lock_guard<std::mutex> g(lock);
    for (const auto& f : kept)
        if (f->maskKey == maskKey && f->x == x && f->y == y && f->box.x0 == box.x0 && f->box.y0 == box.y0 &&
            f->box.x1 == box.x1 && f->box.y1 == box.y1)
            return f;
    auto f = makeFadeTiles(m, maskKey, x, y, box);
    if (kept.size() >= 4) kept.erase(kept.begin());
    kept.push_back(f);
    return f;
}

// A tile's key of a fade: what the fade's levels are there, 0 or 255 on all
// of its pixels, or the border itself.
std::uint64_t fadeTileKey(const QueuedDraw& d, int tile) {
    const FadeTiles& f = *static_cast<const FadeTiles*>(d.tileData.get());
    const int lo = f.lo[tile], hi = f.hi[tile];
    if (lo > hi) return d.key;
    const int border = d.arg[5], range = std::clamp(d.arg[6], 1, 255);
    const int t = border * (255 + range) / 255 - range;
    auto level = [&](int k) { return std::clamp((k - t) * 255 / range, 0, 255); };
    if (level(hi) == 0) return mixKey(d.key, 1);
    if (level(lo) == 255) return mixKey(d.key, 2);
    return mixKey(d.key, 3 + static_cast<std::uint64_t>(border));
}

int queueFade(int x, int y, int under, int over, int mask, int border, int range) {
    ImageShape u, v, m;
    if (!imageShape(under, &u) || !imageShape(over, &v) || !imageShape(mask, &m)) return -1;
    const bool maskUsed = border > 0 && border < 256;
    const bool maskEmpty = m.vx1 <= m.vx0 || m.vy1 <= m.vy0;
    auto replay = [](const QueuedDraw& d, int dx, int dy) {
        drawCrossFade(d.arg[0] - dx, d.arg[1] - dy, d.arg[2], d.arg[3], d.arg[4], d.arg[5], d.arg[6]);
    };
    // Where the mask is used, the border is in each tile's key instead.
    SourceView mv;
    const bool byTile = maskUsed && !maskEmpty && imageView(mask, &mv);
    QueuedDraw q = byTile ? queued(replay, kindFade,
                                   {x, y, range, static_cast<long long>(u.key), static_cast<long long>(v.key),
                                    static_cast<long long>(m.key)})
                          : queued(replay, kindFade,
                                   {x, y, border, range, static_cast<long long>(u.key),
                                    static_cast<long long>(v.key), static_cast<long long>(m.key)});
    q.arg[0] = x, q.arg[1] = y, q.arg[2] = under, q.arg[3] = over, q.arg[4] = mask, q.arg[5] = border;
    q.arg[6] = range;
    // The picture under is drawn opaque on every path.
    q.cover = viewAt(x, y, u);
    const ScreenBox overBox = viewAt(x, y, v);
    q.box = joinedBoxes(q.cover, overBox);
    if (byTile) {
        const ScreenBox masked{std::max(overBox.x0, 0), std::max(overBox.y0, 0), std::min(overBox.x1, kitScreenWidth),
                               std::min(overBox.y1, kitScreenHeight)};
        q.tileKey = fadeTileKey;
        q.tileData = fadeTilesOf(mv, m.key, x, y, masked);
    }
    queueScreenDraw(q);
    return maskUsed && maskEmpty ? -1 : 0;
}

}  // namespace

unsigned int MakeColor(int r, int g, int b) {
    return (static_cast<unsigned>(std::clamp(r, 0, 255)) << 16) |
           (static_cast<unsigned>(std::clamp(g, 0, 255)) << 8) | static_cast<unsigned>(std::clamp(b, 0, 255));
}

int SetTextureFilter(int mode) {
    textureFilter.store(mode == 1 ? 1 : 0);
    return 0;
}

int SetDrawTarget(int target) {
    // Draws on another target may change what a queued draw reads.
    if (target != drawTargetBackBuffer) resolveScreen();
    if (target != drawTargetBackBuffer) {
        ImageRef ref;
        if (!findImage(target, &ref) || ref.kind != ImageKind::renderTarget) return -1;
    }
    drawTarget.store(target);
    return 0;
}

int GetDrawTarget() { return drawTarget.load(); }

int ClearScreen() {
    if (queueingScreenDraws()) return queueClear();
    Surface s;
    if (!currentSurface(&s)) return -1;
    for (int y = 0; y < s.h; ++y) std::fill_n(s.px + static_cast<std::size_t>(y) * s.stride, s.w, 0xFF000000u);
    return 0;
}

int DrawRect(int x1, int y1, int x2, int y2, unsigned int colour, int filled) {
    if (queueingScreenDraws()) return queueRect(x1, y1, x2, y2, colour, filled);
    Surface s;
    if (!currentSurface(&s)) return -1;
    const std::uint32_t c = (colour & 0xFFFFFFu) | 0xFF000000u;
    auto fill = [&](int ax, int ay, int bx, int by) {
        ax = std::max(ax, 0);
        ay = std::max(ay, 0);
        bx = std::min(bx, s.w);
        by = std::min(by, s.h);
        if (bx <= ax) return;
        for (int y = ay; y < by; ++y) std::fill_n(s.px + static_cast<std::size_t>(y) * s.stride + ax, bx - ax, c);
    };
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (filled) {
        fill(x1, y1, x2, y2);
    } else {
        fill(x1, y1, x2, y1 + 1);
        fill(x1, y2 - 1, x2, y2);
        fill(x1, y1, x1 + 1, y2);
        fill(x2 - 1, y1, x2, y2);
    }
    return 0;
}

int DrawImage(int x, int y, int image, int transparent) {
    if (queueingScreenDraws()) return queueImage(x, y, image, transparent);
    SourceView v;
    Surface s;
    if (!imageView(image, &v) || !currentSurface(&s)) return -1;
    // Source rows and columns that land inside the target.
    const int sx0 = std::max(v.vx0, -x), sy0 = std::max(v.vy0, -y);
    const int sx1 = std::min(v.vx1, s.w - x), sy1 = std::min(v.vy1, s.h - y);
    if (sx1 <= sx0 || sy1 <= sy0) return 0;
    const bool trans = transparent != 0;
    if (trans && !s.alpha) {
        if (auto runs = runsOf(*v.holder)) {
            drawRuns(s, v, *runs, x, y, sx0, sy0, sx1, sy1);
            return 0;
        }
    }
    // An opaque draw copies the rows as they are onto a target that keeps
    // alpha, and onto an opaque one when the picture is opaque already (a
    // picture with fixed pixels is never a draw target, so only a target
    // drawn on itself overlaps; the address sanitizer's memmove goes byte by
    // byte, so the others use memcpy).
    const bool asIs = !trans && (s.alpha || allOpaque(*v.holder));
    const bool overlaps = v.holder == s.holder;
    for (int sy = sy0; sy < sy1; ++sy) {
        const std::uint32_t* sp = &v.base[static_cast<std::size_t>(v.oy + sy) * v.stride + v.ox + sx0];
        std::uint32_t* dp = s.px + static_cast<std::size_t>(y + sy) * s.stride + (x + sx0);
        const int n = sx1 - sx0;
        if (asIs) {
            const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(std::uint32_t);
            if (overlaps)
                std::memmove(dp, sp, bytes);
            else
                std::memcpy(dp, sp, bytes);
            continue;
        }
        if (!trans) {
            for (int i = 0; i < n; ++i) dp[i] = sp[i] | 0xFF000000u;
            continue;
        }
        if (s.alpha) {
            for (int i = 0; i < n; ++i) putPixel(dp + i, sp[i], sp[i] >> 24, true);
        } else {
            blendRowOpaque(dp, sp, n);
        }
    }
    return 0;
}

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
        std::lock_guard<std::mutex> g(cacheLock);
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
    std::lock_guard<std::mutex> g(cacheLock);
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
    const bool smooth = textureFilter.load() == 1;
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
    t.smooth = textureFilter.load() == 1;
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

namespace {

// How a dissolve turns a mask luminance into an alpha: the table of the
// rule, and for the full border range (the game's) the same as a saturating
// subtraction of t.
struct MaskLevels {
    int range = 255;
    int t = 0;
    std::uint8_t level[256];
};

MaskLevels maskLevels(int border, int range) {
    MaskLevels l;
    l.range = std::clamp(range, 1, 255);
    l.t = border * (255 + l.range) / 255 - l.range;
    for (int k = 0; k < 256; ++k)
        l.level[k] = static_cast<std::uint8_t>(std::clamp((k - l.t) * 255 / l.range, 0, 255));
    return l;
}

// A masked draw of view rows [sy0, sy1) and columns [sx0, sx1) at (x, y) on
// an opaque target that is neither the picture nor the mask: each row's mask
// levels are made once, the mask repeating across it, and blended as a row.
// With `under`, an opaque picture of the same view drawn opaque, each target
// row is that picture's row with the dissolve blended over it, written once.
// With `keep`, each row written is also copied there, rows n pixels apart.
void drawMaskedRows(const Surface& s, const SourceView& v, const SourceView& m, const MaskLevels& l, bool trans, int x,
                    int y, int sx0, int sy0, int sx1, int sy1, const SourceView* under = nullptr,
                    std::uint32_t* keep = nullptr) {
    const int mw = m.vx1 - m.vx0, mh = m.vy1 - m.vy0;
    const int n = sx1 - sx0;
    const std::shared_ptr<const DrawCache> kept = lumaPlane(*m.holder);
    const bool sourceAlpha = trans && !allOpaque(*v.holder);
    thread_local std::vector<std::uint8_t> lumaRow, levels;
    levels.resize(static_cast<std::size_t>(n));
    if (!kept) lumaRow.resize(static_cast<std::size_t>(mw));
    for (int sy = sy0; sy < sy1; ++sy) {
        const int my = m.vy0 + sy % mh;
        const std::uint8_t* luma;
        if (kept) {
            luma = kept->luma.data() + static_cast<std::size_t>(m.oy + my) * m.stride + (m.ox + m.vx0);
        } else {
            for (int c = 0; c < mw; ++c) lumaRow[static_cast<std::size_t>(c)] = lumaOf(m.at(m.vx0 + c, my));
            luma = lumaRow.data();
        }
        for (int i = 0, c = sx0 % mw; i < n; c = 0) {
            const int len = std::min(mw - c, n - i);
            if (l.range == 255) {
                shiftLevelRow(levels.data() + i, luma + c, l.t, len);
            } else {
                for (int j = 0; j < len; ++j) levels[static_cast<std::size_t>(i + j)] = l.level[luma[c + j]];
            }
            i += len;
        }
        std::uint32_t* row = s.px + static_cast<std::size_t>(y + sy) * s.stride + (x + sx0);
        const std::uint32_t* src = v.base + static_cast<std::size_t>(v.oy + sy) * v.stride + (v.ox + sx0);
        if (under)
            blendFadeRow(row, under->base + static_cast<std::size_t>(under->oy + sy) * under->stride + (under->ox + sx0),
                         src, levels.data(), n);
        else
            blendLevelRow(row, src, levels.data(), sourceAlpha, n);
        if (keep) std::memcpy(keep + static_cast<std::size_t>(sy - sy0) * n, row, static_cast<std::size_t>(n) * 4);
    }
}

// Who a fixed picture's pixels are: its draw cache, which lives as long as
// the pixels stay as they are (pixelsChanged drops it); empty for pictures
// that may change.
std::weak_ptr<const DrawCache> fixedIdentity(PixelBuffer& buf) {
    std::lock_guard<std::mutex> g(cacheLock);
    if (!buf.fixedPixels) return {};
    if (!buf.drawCache) buf.drawCache = std::make_shared<DrawCache>();
    return buf.drawCache;
}

bool sameOwner(const std::weak_ptr<const DrawCache>& a, const std::weak_ptr<const DrawCache>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// The rows of the last cross-fade of fixed pictures on an opaque target.
// A fade level is drawn on several passes in turn; drawn again with the
// same pictures, level and place, it is a copy of these rows.
struct KeptFade {
    std::weak_ptr<const DrawCache> under, over, mask;
    std::vector<int> where;  // everything else the rows depend on
    std::vector<std::uint32_t> px;
};

std::vector<int> fadeKey(const SourceView& u, const SourceView& v, const SourceView& m, const MaskLevels& l, int x,
                         int y, int sx0, int sy0, int sx1, int sy1) {
    std::vector<int> key{l.t, l.range, x, y, sx0, sy0, sx1, sy1};
    for (const SourceView* w : {&u, &v, &m})
        key.insert(key.end(), {w->stride, w->ox, w->oy, w->vx0, w->vy0, w->vx1, w->vy1});
    return key;
}

}  // namespace

int DrawImageThroughMask(int x, int y, int image, int transparent, int mask, int border, int range) {
    if (queueingScreenDraws()) return queueMasked(x, y, image, transparent, mask, border, range);
    SourceView v, m;
    Surface s;
    if (!imageView(image, &v) || !imageView(mask, &m) || !currentSurface(&s)) return -1;
    if (border <= 0) return DrawImage(x, y, image, transparent);
    if (border >= 256) return 0;
    if (m.vx1 <= m.vx0 || m.vy1 <= m.vy0) return -1;
    const MaskLevels l = maskLevels(border, range);
    const int mw = m.vx1 - m.vx0, mh = m.vy1 - m.vy0;
    const int sx0 = std::max(v.vx0, -x), sy0 = std::max(v.vy0, -y);
    const int sx1 = std::min(v.vx1, s.w - x), sy1 = std::min(v.vy1, s.h - y);
    if (sx1 <= sx0 || sy1 <= sy0) return 0;
    const bool trans = transparent != 0;
    if (!s.alpha && v.holder != s.holder && m.holder != s.holder) {
        drawMaskedRows(s, v, m, l, trans, x, y, sx0, sy0, sx1, sy1);
        return 0;
    }
    // A target that keeps alpha, or one read while it is drawn: pixel by
    // pixel, in order.
    for (int sy = sy0; sy < sy1; ++sy) {
        std::uint32_t* row = s.px + static_cast<std::size_t>(y + sy) * s.stride;
        const int my = m.vy0 + sy % mh;
        for (int sx = sx0; sx < sx1; ++sx) {
            const std::uint32_t p = v.at(sx, sy);
            const std::uint32_t a = div255(alphaOf(p, trans) * l.level[lumaOf(m.at(m.vx0 + sx % mw, my))]);
            putPixel(row + (x + sx), p, a, s.alpha);
        }
    }
    return 0;
}

int drawCrossFade(int x, int y, int under, int over, int mask, int border, int range) {
    if (queueingScreenDraws()) return queueFade(x, y, under, over, mask, border, range);
    SourceView u, v, m;
    Surface s;
    if (!imageView(under, &u) || !imageView(over, &v) || !imageView(mask, &m) || !currentSurface(&s)) return -1;
    const bool sameView = u.vx0 == v.vx0 && u.vy0 == v.vy0 && u.vx1 == v.vx1 && u.vy1 == v.vy1;
    const bool apart = u.holder != s.holder && v.holder != s.holder && m.holder != s.holder;
    if (border <= 0 || border >= 256 || m.vx1 <= m.vx0 || m.vy1 <= m.vy0 || s.alpha || !apart || !sameView ||
        !allOpaque(*u.holder)) {
        const int drawn = DrawImage(x, y, under, 0);
        return DrawImageThroughMask(x, y, over, 0, mask, border, range) < 0 || drawn < 0 ? -1 : 0;
    }
    const int sx0 = std::max(v.vx0, -x), sy0 = std::max(v.vy0, -y);
    const int sx1 = std::min(v.vx1, s.w - x), sy1 = std::min(v.vy1, s.h - y);
    if (sx1 <= sx0 || sy1 <= sy0) return 0;
    const MaskLevels l = maskLevels(border, range);
    thread_local KeptFade kept;
    KeptFade now{fixedIdentity(*u.holder), fixedIdentity(*v.holder), fixedIdentity(*m.holder),
                 fadeKey(u, v, m, l, x, y, sx0, sy0, sx1, sy1), {}};
    // A fade made from the screen's queue is made again only on the tiles
    // that change, each time on another window: its rows are not kept.
    ScreenBox window;
    const bool keepable = !now.under.expired() && !now.over.expired() && !now.mask.expired() &&
                          !(s.backBuffer && screenDrawWindow(&window));
    const std::size_t n = static_cast<std::size_t>(sx1 - sx0);
    if (keepable && sameOwner(kept.under, now.under) && sameOwner(kept.over, now.over) &&
        sameOwner(kept.mask, now.mask) && kept.where == now.where) {
        for (int sy = sy0; sy < sy1; ++sy)
            std::memcpy(s.px + static_cast<std::size_t>(y + sy) * s.stride + (x + sx0),
                        kept.px.data() + static_cast<std::size_t>(sy - sy0) * n, n * 4);
        return 0;
    }
    if (!keepable) {
        drawMaskedRows(s, v, m, l, false, x, y, sx0, sy0, sx1, sy1, &u);
        return 0;
    }
    now.px = std::move(kept.px);
    now.px.resize(n * static_cast<std::size_t>(sy1 - sy0));
    kept = std::move(now);
    drawMaskedRows(s, v, m, l, false, x, y, sx0, sy0, sx1, sy1, &u, kept.px.data());
    return 0;
}

const unsigned int* screenPixels() {
    resolveScreen();
    return screenBuffer()->px.data();
}
