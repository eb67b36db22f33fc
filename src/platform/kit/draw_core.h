// Pixel arithmetic shared by the drawing operations. Blending is integer
// arithmetic with fixed rounding, so the same drawing gives the same bytes on
// every machine.
#pragma once
#include "platform/kit/image_table.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The destination of a draw: the current draw target.
struct Surface {
    std::shared_ptr<PixelBuffer> holder;
    std::uint32_t* px = nullptr;
    int stride = 0;
    int w = 0;
    int h = 0;
    bool alpha = false;
    // The screen's back buffer. Only drawing writes it, and every draw on an
    // opaque target writes alpha 255, so all its pixels have alpha 255.
    bool backBuffer = false;
};

// A readable window on an image: view pixel (sx, sy) lives at
// base[(oy + sy) * stride + ox + sx] and exists when vx0 <= sx < vx1 and
// vy0 <= sy < vy1.
struct SourceView {
    std::shared_ptr<PixelBuffer> holder;
    const std::uint32_t* base = nullptr;
    int stride = 0;
    int ox = 0;
    int oy = 0;
    int w = 0;
    int h = 0;
    int vx0 = 0;
    int vy0 = 0;
    int vx1 = 0;
    int vy1 = 0;
    std::uint32_t at(int sx, int sy) const {
        return base[static_cast<std::size_t>(oy + sy) * static_cast<std::size_t>(stride) +
                    static_cast<std::size_t>(ox + sx)];
    }
};

// Marks a picture's pixels as written: what drawing kept about them is
// dropped and no longer kept.
void pixelsChanged(PixelBuffer& buf);
// Marks a new picture's pixels as fixed once made.
void pixelsFixed(PixelBuffer& buf);

// The current draw target; false when it no longer exists.
bool currentSurface(Surface* out);
// A view on an image (refreshing a movie's frame first); false for a bad handle.
bool imageView(int handle, SourceView* out);
int textureFilterMode();

// v / 255 rounded to nearest, for v in 0..65535.
inline std::uint32_t div255(std::uint32_t v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// Blends colour `s` over `d` with alpha a (0..255); the result is opaque
// unless the surface keeps alpha.
inline std::uint32_t blendOver(std::uint32_t d, std::uint32_t s, std::uint32_t a, bool keepAlpha) {
    const std::uint32_t ia = 255 - a;
    std::uint32_t rb = (s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t g = ((s >> 8) & 0xFFu) * a + ((d >> 8) & 0xFFu) * ia + 0x80u;
    g = ((g + (g >> 8)) >> 8) & 0xFFu;
    std::uint32_t outA = 0xFFu;
    if (keepAlpha) outA = a + div255((d >> 24) * ia);
    return (outA << 24) | rb | (g << 8);
}

// Writes one source pixel with alpha `a` (already combined with any mask).
inline void putPixel(std::uint32_t* dp, std::uint32_t s, std::uint32_t a, bool keepAlpha) {
    if (a == 0) return;
    if (a == 255) {
        // A fully covering pixel leaves an opaque result on every target:
        // the blend's alpha is a + d * (255 - a) / 255 = 255.
        *dp = s | 0xFF000000u;
        return;
    }
    *dp = blendOver(*dp, s, a, keepAlpha);
}

// Linear mix of two pixels with an 8-bit weight w (0..255) for b, rounded;
// two channels at a time.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t iw = 256 - w;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

// The bilinear sample between p[0], p[1], p[stride] and p[stride + 1] with
// weights wx across and wy down (0..255): mixed across, then down.
inline std::uint32_t bilinearInside(const std::uint32_t* p, int stride, std::uint32_t wx, std::uint32_t wy) {
    const std::uint32_t top = mix(p[0], p[1], wx);
    if (wy == 0) return top;
    return mix(top, mix(p[stride], p[stride + 1], wx), wy);
}

// The source sampled at (fx, fy), 16.16 with 0 at the centre of pixel 0;
// samples beyond the edge repeat the edge pixel.
inline std::uint32_t bilinear(const SourceView& v, std::int64_t fx, std::int64_t fy) {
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

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

inline std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

// Narrows [*kmin, *kmax] to the k with lo <= f0 + k * m <= hi - 1.
inline void keepInside(std::int64_t f0, std::int64_t m, std::int64_t lo, std::int64_t hi, std::int64_t* kmin,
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
inline std::uint32_t alphaOf(std::uint32_t s, bool transparent) { return transparent ? (s >> 24) : 255u; }

// A picture of w x h turned by `angle` at `scale`: the cosine and sine, and
// half the width and height of its box around the centre; false when nothing
// is drawn (a scale that is not positive, a value that is not finite, or a
// box too large).
struct TurnedSize {
    double c = 1, sn = 0, ex = 0, ey = 0;
};
bool turnedSize(int w, int h, double scale, double angle, TurnedSize* out);

// The level (0..255) of a dissolve at a mask luminance k, for the border's
// offset t and a range of 1..255: 0 leaves the target, 255 draws the picture.
inline int maskLevel(int k, int t, int range) { return std::clamp((k - t) * 255 / range, 0, 255); }
// The border's offset t of that rule.
inline int maskOffset(int border, int range) { return border * (255 + range) / 255 - range; }
