// Pixel arithmetic shared by the drawing operations. Blending is integer
// arithmetic with fixed rounding, so the same drawing gives the same bytes on
// every machine.
#pragma once
#include "platform/kit/image_table.h"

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
        *dp = keepAlpha ? (s | 0xFF000000u) : (s | 0xFF000000u);
        return;
    }
    *dp = blendOver(*dp, s, a, keepAlpha);
}

// Blends a row of n source pixels over an opaque destination with each
// pixel's own alpha; the same arithmetic as blendOver, four pixels at a time.
inline void blendRowOpaque(std::uint32_t* d, const std::uint32_t* s, int n) {
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i a32 = _mm_srli_epi32(src, 24);
        const int zeroMask = _mm_movemask_epi8(_mm_cmpeq_epi32(a32, zero));
        if (zeroMask == 0xFFFF) continue;  // four transparent pixels
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a32, _mm_set1_epi32(255))) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), src);
            continue;
        }
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        // Alpha of each pixel in all four 16-bit lanes of that pixel.
        __m128i a16 = _mm_packs_epi32(a32, a32);                  // a0 a1 a2 a3 a0 a1 a2 a3
        a16 = _mm_unpacklo_epi16(a16, a16);                       // a0 a0 a1 a1 a2 a2 a3 a3
        const __m128i aLo = _mm_unpacklo_epi32(a16, a16);         // a0 x4, a1 x4
        const __m128i aHi = _mm_unpackhi_epi32(a16, a16);         // a2 x4, a3 x4
        auto half = [&](__m128i sp, __m128i dp, __m128i a) {
            __m128i v = _mm_add_epi16(_mm_mullo_epi16(sp, a), _mm_mullo_epi16(dp, _mm_sub_epi16(c255, a)));
            v = _mm_add_epi16(v, c128);
            return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
        };
        const __m128i lo = half(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero), aLo);
        const __m128i hi = half(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero), aHi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_packus_epi16(lo, hi), alphaBits));
    }
#endif
    for (; i < n; ++i) putPixel(d + i, s[i], s[i] >> 24, false);
}
