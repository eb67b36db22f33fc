// The row loops of pixel_rows.h. The vector versions do the per-pixel
// arithmetic of draw_core.h on 16-bit lanes: a channel times a weight plus
// the rounding term never passes 65535, so the lanes give exactly the scalar
// results. A group of pixels that are all transparent is skipped and a group
// that is all opaque is stored as it is.
#include "platform/kit/pixel_rows.h"

#include "platform/kit/draw_core.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
// Set on x86 builds, which compile the SSE2 and AVX2 row loops. On other processors only the plain
// loops exist, and every path resolves to plain.
#define KH_X86_ROWS 1
#include <immintrin.h>
#endif

namespace {

// Each pixel uses the source's own alpha as its weight.
void blendRowPlain(std::uint32_t* d, const std::uint32_t* s, int n) {
    for (int i = 0; i < n; ++i) putPixel(d + i, s[i], s[i] >> 24, false);
}

// Draws one colour, using each pixel's coverage byte as its weight.
void coverageRowPlain(std::uint32_t* d, std::uint32_t colour, const std::uint8_t* cov, int n) {
    for (int i = 0; i < n; ++i) putPixel(d + i, colour, cov[i], false);
}

// Subtracts t from each level and clamps the result: with t = 20, 10 becomes 0; with t = -20, 250
// becomes 255.
void shiftLevelsPlain(std::uint8_t* out, const std::uint8_t* luma, int t, int n) {
    for (int i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(luma[i]) - t, 0, 255));
}

// The weight is the level itself or, with sourceAlpha, the source alpha scaled by the level: alpha
// 255 at level 128 gives div255(32640) = 128.
void levelRowPlain(std::uint32_t* d, const std::uint32_t* s, const std::uint8_t* level, bool sourceAlpha, int n) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t a = sourceAlpha ? div255((s[i] >> 24) * level[i]) : level[i];
        putPixel(d + i, s[i], a, false);
    }
}

// The cross-fade row as the copy of the lower row and the dissolve over it.
void fadeRowPlain(std::uint32_t* d, const std::uint32_t* under, const std::uint32_t* s, const std::uint8_t* level,
                  int n) {
    if (n <= 0) return;
    // The lower row is copied first, so the dissolve blends over its pixels in d.
    std::memcpy(d, under, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
    levelRowPlain(d, s, level, false, n);
}

// One sample of a line, `k` steps along it.
inline std::uint32_t sampleAt(const SampleLine& l, int k) {
    // Positions are 16.16 fixed point: the integer part picks the pixel and the top 8 fraction
    // bits give the weight. fx = 0x18000 (1.5) gives column 1 with weight 128.
    const std::int64_t fx = l.fx + k * l.dfx, fy = l.fy + k * l.dfy;
    const std::ptrdiff_t ix = static_cast<std::ptrdiff_t>(fx >> 16), iy = static_cast<std::ptrdiff_t>(fy >> 16);
    const std::uint32_t* p = l.base + (l.oy + iy) * l.stride + l.ox + ix;
    return bilinearInside(p, l.stride, static_cast<std::uint32_t>((fx >> 8) & 0xFF),
                          static_cast<std::uint32_t>((fy >> 8) & 0xFF));
}

// Each position is computed afresh from the line's start, so no error builds up along the row.
void sampleRowPlain(std::uint32_t* out, const SampleLine& l, int n) {
    for (int k = 0; k < n; ++k) out[k] = sampleAt(l, k);
}

// Runs lie apart in memory, where the processor does not fetch ahead by
// itself: each loop asks for the pixels of the run this many runs ahead.
constexpr std::size_t runsAhead = 24;

// The run is clipped to the target's columns first, so only pixels that will be touched are
// fetched. Only the first and last are requested, the destination ones with the write hint.
inline void fetchRun(const RunTarget& t, const PixelRun& run) {
    const int a = std::max(run.x0, t.x0), b = std::min(run.x1, t.x1);
    if (a >= b) return;
    const std::uint32_t* dst = t.dst + static_cast<std::size_t>(run.y + t.dy) * t.dstStride + t.dx;
    if (!t.packed) {
        // Packed pixels come one after another, where the processor fetches
        // ahead by itself.
        const std::uint32_t* src = t.src + static_cast<std::size_t>(run.y) * t.srcStride;
        __builtin_prefetch(src + a, 0);
        __builtin_prefetch(src + b - 1, 0);
    }
    __builtin_prefetch(dst + a, 1);
    __builtin_prefetch(dst + b - 1, 1);
}

// Where a run's pixels from column a are read.
inline const std::uint32_t* runSource(const RunTarget& t, const PixelRun& run, int a) {
    // Packed runs are stored back to back, with run.at indexing the pixel of column run.x0, so
    // column a lies a - x0 further on.
    if (t.packed) return t.packed + run.at + (a - run.x0);
    return t.src + static_cast<std::size_t>(run.y) * t.srcStride + a;
}

// Each run is clipped to [t.x0, t.x1) and moved by dx, dy into the destination. Opaque runs are
// copied; the others are blended by the row loop given as the template parameter.
template <void (*blend)(std::uint32_t*, const std::uint32_t*, int)>
void runsWith(const RunTarget& t, const PixelRun* runs, std::size_t n) {
    for (std::size_t r = 0; r < n; ++r) {
        if (r + runsAhead < n) fetchRun(t, runs[r + runsAhead]);
        const PixelRun& run = runs[r];
        const int a = std::max(run.x0, t.x0), b = std::min(run.x1, t.x1);
        if (a >= b) continue;
        const std::uint32_t* sp = runSource(t, run, a);
        std::uint32_t* dp = t.dst + static_cast<std::size_t>(run.y + t.dy) * t.dstStride + (a + t.dx);
        if (run.opaque)
            std::memcpy(dp, sp, static_cast<std::size_t>(b - a) * sizeof(std::uint32_t));
        else
            blend(dp, sp, b - a);
    }
}

#ifdef KH_X86_ROWS

// ---- SSE2: four pixels at a time ----

// (s * a + d * (255 - a) + 128) / 255 rounded as div255, per 16-bit lane.
inline __m128i blendLanes(__m128i s, __m128i d, __m128i a) {
    // Every term fits in 16 bits: at most 255 * 255 + 128 = 65153, so the unsigned lanes never
    // wrap.
    const __m128i v = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a),
                                                  _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), a))),
                                    _mm_set1_epi16(128));
    // (v + (v >> 8)) >> 8 equals v * 257 >> 16 for every v below 65536.
    return _mm_mulhi_epu16(v, _mm_set1_epi16(257));
}

// Four source pixels over four destination pixels with alphas a32 (one per
// 32-bit lane); lanes with alpha 0 keep the destination.
inline __m128i blendFour(__m128i src, __m128i dst, __m128i a32) {
    const __m128i zero = _mm_setzero_si128();
    // The alpha is copied into both 16-bit halves of its lane, and the unpacks then duplicate each
    // lane, so all four 16-bit channel lanes of a pixel get the same weight.
    const __m128i a16 = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));
    const __m128i lo = blendLanes(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero),
                                  _mm_unpacklo_epi32(a16, a16));
    const __m128i hi = blendLanes(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero),
                                  _mm_unpackhi_epi32(a16, a16));
    // With alpha 0 every byte, alpha too, comes out as the destination's;
    // any other alpha gives an opaque pixel.
    const __m128i keep = _mm_cmpeq_epi32(a32, zero);
    return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_andnot_si128(keep, _mm_set1_epi32(static_cast<int>(0xFF000000u))));
}

// Pixels go through the vector blend in groups of four; the last n % 4 go through blendRowPlain.
void blendRowSse2(std::uint32_t* d, const std::uint32_t* s, int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(255);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i a32 = _mm_srli_epi32(src, 24);
        // A movemask of 0xFFFF means all 16 compare bytes are set, so all four alphas are 0 and
        // the destination stays as it is. The next test finds four opaque pixels, which are stored
        // unchanged.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a32, zero)) == 0xFFFF) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a32, full)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), src);
            continue;
        }
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), blendFour(src, dst, a32));
    }
    blendRowPlain(d + i, s + i, n - i);
}

void coverageRowSse2(std::uint32_t* d, std::uint32_t colour, const std::uint8_t* cov, int n) {
    const __m128i zero = _mm_setzero_si128();
    // The colour with an opaque alpha: a fully covered group stores it directly, and blendFour
    // takes its bytes as the source.
    const __m128i col = _mm_set1_epi32(static_cast<int>(colour | 0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint32_t c;
        // The four coverage bytes are read as one word: 0 means no pixel is covered, all ones
        // means all four are fully covered.
        std::memcpy(&c, cov + i, 4);
        if (c == 0) continue;
        if (c == 0xFFFFFFFFu) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), col);
            continue;
        }
        const __m128i a32 =
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(c)), zero), zero);
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), blendFour(col, dst, a32));
    }
    coverageRowPlain(d + i, colour, cov + i, n - i);
}

// Saturating byte arithmetic is the clamp of the plain rule.
void shiftLevelsSse2(std::uint8_t* out, const std::uint8_t* luma, int t, int n) {
    // Only the size of t is loaded; its sign chooses between subtracting and adding.
    const __m128i by = _mm_set1_epi8(static_cast<char>(t >= 0 ? t : -t));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), t >= 0 ? _mm_subs_epu8(l, by) : _mm_adds_epu8(l, by));
    }
    shiftLevelsPlain(out + i, luma + i, t, n - i);
}

// The alphas of four pixels, one per 32-bit lane: the levels, or
// div255(source alpha * level) as (v + 128) * 257 >> 16 on the low 16 bits.
inline __m128i levelAlphas(__m128i src, std::uint32_t levels, bool sourceAlpha) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a32 = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(levels)), zero), zero);
    if (!sourceAlpha) return a32;
    // The source alpha sits in the low 16 bits of each lane and the high halves are 0, so mullo
    // gives alpha * level there. Alpha 128 at level 255 gives (32640 + 128) * 257 >> 16 = 128.
    const __m128i v = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi32(src, 24), a32), _mm_set1_epi32(128));
    return _mm_mulhi_epu16(v, _mm_set1_epi32(257));
}

void levelRowSse2(std::uint32_t* d, const std::uint32_t* s, const std::uint8_t* level, bool sourceAlpha, int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(255);
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint32_t c;
        std::memcpy(&c, level + i, 4);
        // If all four levels are 0, nothing is drawn.
        if (c == 0) continue;
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i a32 = levelAlphas(src, c, sourceAlpha);
        // With sourceAlpha, the alphas can all be 0 even when the levels are not.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a32, zero)) == 0xFFFF) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a32, full)) == 0xFFFF) {
            // When all four weights are 255, the source is stored with its alpha forced to opaque,
            // the same result blendFour would give.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(src, alphaBits));
            continue;
        }
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), blendFour(src, dst, a32));
    }
    levelRowPlain(d + i, s + i, level + i, sourceAlpha, n - i);
}

void fadeRowSse2(std::uint32_t* d, const std::uint32_t* under, const std::uint32_t* s, const std::uint8_t* level,
                 int n) {
    if (n <= 0) return;
    // The lower row is copied first; the upper row is then dissolved over it, with the levels as
    // weights and the source alpha ignored.
    std::memcpy(d, under, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
    levelRowSse2(d, s, level, false, n);
}

// One sample with all four channels in 16-bit lanes, as the plain mix().
inline std::uint32_t sampleSse2(const SampleLine& l, int k) {
    const std::int64_t fx = l.fx + k * l.dfx, fy = l.fy + k * l.dfy;
    const std::ptrdiff_t ix = static_cast<std::ptrdiff_t>(fx >> 16), iy = static_cast<std::ptrdiff_t>(fy >> 16);
    const std::uint32_t* p = l.base + (l.oy + iy) * l.stride + l.ox + ix;
    const short wx = static_cast<short>((fx >> 8) & 0xFF), wy = static_cast<short>((fy >> 8) & 0xFF);
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi16(128);
    const short iwx = static_cast<short>(256 - wx);
    // Lanes 0-3 take the left pixel's channels weighted 256 - wx, and lanes 4-7 take the right
    // pixel's weighted wx.
    const __m128i wxv = _mm_set_epi16(wx, wx, wx, wx, iwx, iwx, iwx, iwx);
    auto row = [&](const std::uint32_t* q) {
        const __m128i px = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)), zero);
        const __m128i m = _mm_mullo_epi16(px, wxv);
        // The 8-byte shift moves the right pixel's products under the left's. Adding, rounding and
        // shifting then gives (left * (256 - wx) + right * wx + 128) >> 8 per channel; the largest
        // sum, 255 * 256 + 128 = 65408, stays inside 16 unsigned bits.
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(m, _mm_srli_si128(m, 8)), round), 8);
    };
    const __m128i top = row(p);
    const __m128i bottom = row(p + l.stride);
    // The two row results are mixed the same way with wy, the top row weighted 256 - wy.
    const __m128i out = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(256 - wy))),
                                    _mm_mullo_epi16(bottom, _mm_set1_epi16(wy))),
                      round),
        8);
    // Only the low four lanes hold the mixed pixel; packus returns them as bytes in the low 32
    // bits.
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, zero)));
}

void sampleRowSse2(std::uint32_t* out, const SampleLine& l, int n) {
    for (int k = 0; k < n; ++k) out[k] = sampleSse2(l, k);
}

// ---- AVX2: eight pixels at a time ----

// The constants of blendEight, made once per row.
struct BlendConstants {
    __m256i bias, pickLo, pickHi, flip, offset, c257, alphaBits;
};

__attribute__((target("avx2"))) inline BlendConstants blendConstants() {
    BlendConstants k;
    // XOR with 0x80 turns each unsigned byte u into the signed byte u - 128.
    k.bias = _mm256_set1_epi8(static_cast<char>(0x80));
    // a in both bytes of a 16-bit lane (then 255 - a in the high one).
    k.pickLo = _mm256_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7, 3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7,
                                7, 7);
    // Bytes 11 and 15 are the alpha bytes of the third and fourth pixels in each 128-bit half,
    // just as bytes 3 and 7 are those of the first and second.
    k.pickHi = _mm256_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15, 11, 11, 11, 11, 11, 11,
                                11, 11, 15, 15, 15, 15, 15, 15, 15, 15);
    // XOR with 0xFF00 turns the high byte a into 255 - a, giving the weight pair (a, 255 - a) in
    // each 16-bit lane.
    k.flip = _mm256_set1_epi16(static_cast<short>(0xFF00));
    // 255 * 128 + 128 = 32768; adding it moves the signed multiply-add result back to s * a + d *
    // (255 - a) + 128.
    k.offset = _mm256_set1_epi16(static_cast<short>(255 * 128 + 128));
    k.c257 = _mm256_set1_epi16(257);
    k.alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    // Kept in registers: the compiler would otherwise build these anew in
    // every pass of the loop.
    __asm__("" : "+x"(k.offset), "+x"(k.c257));
    return k;
}

// Eight pixels blended with the alphas in the top bytes of `alphas` (one per
// 32-bit lane). The channels are taken less 128, so that with the weights a
// and 255 - a as unsigned bytes one multiply-add gives
// s * a + d * (255 - a) - 255 * 128, which fits 16 signed bits; adding
// 255 * 128 + 128 gives s * a + d * (255 - a) + 128 in 16 unsigned bits.
__attribute__((target("avx2"))) inline __m256i blendEight(__m256i src, __m256i dst, __m256i alphas,
                                                          const BlendConstants& k) {
    // Unpacking interleaves the source and destination bytes of each channel to match the weight
    // pairs, so maddubs gives a * (s - 128) + (255 - a) * (d - 128). That value lies between
    // -32640 and 32385, so the pairwise sum never saturates.
    const __m256i sb = _mm256_xor_si256(src, k.bias), db = _mm256_xor_si256(dst, k.bias);
    const __m256i wLo = _mm256_xor_si256(_mm256_shuffle_epi8(alphas, k.pickLo), k.flip);
    const __m256i wHi = _mm256_xor_si256(_mm256_shuffle_epi8(alphas, k.pickHi), k.flip);
    // After the offset, mulhi by 257 performs the same divide by 255 as blendLanes.
    const __m256i lo = _mm256_mulhi_epu16(
        _mm256_add_epi16(_mm256_maddubs_epi16(wLo, _mm256_unpacklo_epi8(sb, db)), k.offset), k.c257);
    const __m256i hi = _mm256_mulhi_epu16(
        _mm256_add_epi16(_mm256_maddubs_epi16(wHi, _mm256_unpackhi_epi8(sb, db)), k.offset), k.c257);
    // With alpha 0 every byte, alpha too, comes out as the destination's;
    // any other alpha gives an opaque pixel.
    const __m256i none = _mm256_cmpeq_epi32(_mm256_and_si256(alphas, k.alphaBits), _mm256_setzero_si256());
    return _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_andnot_si256(none, k.alphaBits));
}

// Lanes 0..n-1 set, for the last n (1..7) pixels of a row.
__attribute__((target("avx2"))) inline __m256i tailMask(int n) {
    // Lane i is set when i < n: n = 3 sets lanes 0, 1 and 2.
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// The source also supplies the weights: blendEight reads each pixel's top byte as its alpha.
__attribute__((target("avx2"))) inline void blendRowWith(std::uint32_t* d, const std::uint32_t* s, int n,
                                                          const BlendConstants& k) {
    const __m256i alphaBits = k.alphaBits;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        if (_mm256_testz_si256(src, alphaBits)) continue;  // eight transparent pixels
        if (_mm256_testc_si256(src, alphaBits)) {          // eight opaque ones
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), src);
            continue;
        }
        const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), blendEight(src, dst, src, k));
    }
    if (i < n) {
        // The last pixels through masked loads and stores: missing source
        // lanes read as transparent and are not written.
        const __m256i mask = tailMask(n - i);
        const __m256i src = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), mask);
        // Masked-off lanes are not read either, so nothing past the row's end is touched.
        const __m256i dst = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), mask);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), mask, blendEight(src, dst, src, k));
    }
}

__attribute__((target("avx2"))) void blendRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n) {
    // The constants are built afresh for each call; runsAvx2 builds them once for all of its runs.
    blendRowWith(d, s, n, blendConstants());
}

// Runs drawn in one loop with the blend's constants made once.
__attribute__((target("avx2"))) void runsAvx2(const RunTarget& t, const PixelRun* runs, std::size_t n) {
    const BlendConstants k = blendConstants();
    for (std::size_t r = 0; r < n; ++r) {
        if (r + runsAhead < n) fetchRun(t, runs[r + runsAhead]);
        const PixelRun& run = runs[r];
        const int a = std::max(run.x0, t.x0), b = std::min(run.x1, t.x1);
        if (a >= b) continue;
        const std::uint32_t* sp = runSource(t, run, a);
        std::uint32_t* dp = t.dst + static_cast<std::size_t>(run.y + t.dy) * t.dstStride + (a + t.dx);
        if (!run.opaque) {
            blendRowWith(dp, sp, b - a, k);
            continue;
        }
        // Opaque runs are copied eight pixels at a time, with the remainder moved through masked
        // loads and stores.
        int i = 0;
        for (; i + 8 <= b - a; i += 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp + i),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp + i)));
        if (i < b - a) {
            const __m256i mask = tailMask(b - a - i);
            _mm256_maskstore_epi32(reinterpret_cast<int*>(dp + i), mask,
                                   _mm256_maskload_epi32(reinterpret_cast<const int*>(sp + i), mask));
        }
    }
}

__attribute__((target("avx2"))) void coverageRowAvx2(std::uint32_t* d, std::uint32_t colour,
                                                     const std::uint8_t* cov, int n) {
    // The colour with an opaque alpha: it is stored directly for full coverage and used as the
    // source otherwise.
    const __m256i col = _mm256_set1_epi32(static_cast<int>(colour | 0xFF000000u));
    const BlendConstants k = blendConstants();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t c;
        // The eight coverage bytes are read as one word: 0 means no pixel is covered, all ones
        // means all eight are fully covered.
        std::memcpy(&c, cov + i, 8);
        if (c == 0) continue;
        if (c == ~std::uint64_t{0}) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), col);
            continue;
        }
        // Each coverage value in the top byte of its pixel's lane.
        const __m256i alphas =
            _mm256_slli_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(c))), 24);
        const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), blendEight(col, dst, alphas, k));
    }
    if (i < n) {
        std::uint64_t c = 0;
        // Only the bytes inside the row are read, arranged so that cov[i] lands in the lowest
        // byte: with three left, c = cov[i+2] << 16 | cov[i+1] << 8 | cov[i].
        for (int j = n - i - 1; j >= 0; --j) c = (c << 8) | cov[i + j];
        const __m256i mask = tailMask(n - i);
        const __m256i alphas =
            _mm256_slli_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(c))), 24);
        const __m256i dst = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), mask);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), mask, blendEight(col, dst, alphas, k));
    }
}

__attribute__((target("avx2"))) void shiftLevelsAvx2(std::uint8_t* out, const std::uint8_t* luma, int t, int n) {
    const __m256i by = _mm256_set1_epi8(static_cast<char>(t >= 0 ? t : -t));
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(luma + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            t >= 0 ? _mm256_subs_epu8(l, by) : _mm256_adds_epu8(l, by));
    }
    // The last n % 32 levels go through the SSE2 loop, which in turn passes its own remainder to
    // the plain loop.
    shiftLevelsSse2(out + i, luma + i, t, n - i);
}

// The alphas of eight pixels, one per 32-bit lane, as levelAlphas.
__attribute__((target("avx2"))) inline __m256i levelAlphasAvx2(__m256i src, std::uint64_t levels, bool sourceAlpha) {
    const __m256i a32 = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(levels)));
    if (!sourceAlpha) return a32;
    // The same low-half multiply and divide by 255 as levelAlphas, over eight lanes.
    const __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi32(src, 24), a32), _mm256_set1_epi32(128));
    return _mm256_mulhi_epu16(v, _mm256_set1_epi32(257));
}

// Groups of eight whose levels are all 0 or all 255 with opaque sources are
// told from the levels alone; with the sources' alphas, from the alphas.
template <bool sourceAlpha>
__attribute__((target("avx2"))) void levelRowAvx2With(std::uint32_t* d, const std::uint32_t* s,
                                                      const std::uint8_t* level, int n) {
    const BlendConstants k = blendConstants();
    const __m256i full = _mm256_set1_epi32(255);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t c;
        std::memcpy(&c, level + i, 8);
        if (c == 0) continue;
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i a32 = levelAlphasAvx2(src, c, sourceAlpha);
        // Without source alpha, eight levels of 255 are enough to call the group opaque; with it,
        // every computed alpha must be 255.
        const bool opaque = sourceAlpha ? _mm256_movemask_epi8(_mm256_cmpeq_epi32(a32, full)) == -1 : c == ~std::uint64_t{0};
        // With source alpha, nonzero levels can still give eight zero alphas, which leave the
        // destination unchanged.
        if (sourceAlpha && _mm256_testz_si256(a32, a32)) continue;
        if (opaque) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_or_si256(src, k.alphaBits));
            continue;
        }
        const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        // blendEight reads each weight from the top byte of its lane, hence the shift by 24.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), blendEight(src, dst, _mm256_slli_epi32(a32, 24), k));
    }
    if (i < n) {
        std::uint64_t c = 0;
        // Only the levels inside the row are read, with level[i] in the lowest byte, as in
        // coverageRowAvx2.
        for (int j = n - i - 1; j >= 0; --j) c = (c << 8) | level[i + j];
        const __m256i mask = tailMask(n - i);
        const __m256i src = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), mask);
        const __m256i dst = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), mask);
        const __m256i a32 = levelAlphasAvx2(src, c, sourceAlpha);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), mask, blendEight(src, dst, _mm256_slli_epi32(a32, 24), k));
    }
}

// Calls a separate instantiation for each setting, so the test on sourceAlpha is fixed at compile
// time inside the loop.
__attribute__((target("avx2"))) void levelRowAvx2(std::uint32_t* d, const std::uint32_t* s, const std::uint8_t* level,
                                                  bool sourceAlpha, int n) {
    if (sourceAlpha)
        levelRowAvx2With<true>(d, s, level, n);
    else
        levelRowAvx2With<false>(d, s, level, n);
}

// The lower row read and the upper one blended over it in registers, each
// target pixel written once: the bytes of the copy and levelRowAvx2 in turn.
__attribute__((target("avx2"))) void fadeRowAvx2(std::uint32_t* d, const std::uint32_t* under, const std::uint32_t* s,
                                                 const std::uint8_t* level, int n) {
    const BlendConstants k = blendConstants();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t c;
        std::memcpy(&c, level + i, 8);
        // The lower row is loaded for every group, since each target pixel is written exactly once
        // here whatever the levels are.
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i));
        // If all levels are 0, the target gets the lower row unchanged.
        if (c == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), low);
            continue;
        }
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        // If all levels are 255, the target gets the upper row with its alpha forced to opaque.
        if (c == ~std::uint64_t{0}) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_or_si256(src, k.alphaBits));
            continue;
        }
        const __m256i a32 = levelAlphasAvx2(src, c, false);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), blendEight(src, low, _mm256_slli_epi32(a32, 24), k));
    }
    if (i < n) {
        // The tail uses the two-step form of fadeRowPlain on the remaining pixels.
        std::memcpy(d + i, under + i, static_cast<std::size_t>(n - i) * sizeof(std::uint32_t));
        levelRowAvx2With<false>(d + i, s + i, level + i, n - i);
    }
}

// (p * iw + q * w + 128) >> 8 per 16-bit lane.
__attribute__((target("avx2"))) inline __m256i mixLanes(__m256i p, __m256i q, __m256i w) {
    // p is weighted 256 - w and q is weighted w. The largest sum, 255 * 256 + 128 = 65408, fits in
    // 16 unsigned bits, and the logical shift divides by 256.
    const __m256i iw = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(p, iw), _mm256_mullo_epi16(q, w)),
                         _mm256_set1_epi16(128)),
        8);
}

__attribute__((target("avx2"))) void sampleRowAvx2(std::uint32_t* out, const SampleLine& l, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i byte = _mm256_set1_epi32(0xFF);
    // The 64-bit coordinates are narrowed to 32 bits. sampleBilinearRow calls this only after
    // sampleRowFits has shown that the row's positions and eight steps of each delta fit.
    const int dfx = static_cast<int>(l.dfx), dfy = static_cast<int>(l.dfy);
    // Lane j starts at fx + j * dfx; each pass then advances all eight lanes by 8 * dfx.
    __m256i fx = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(l.fx)),
                                  _mm256_mullo_epi32(lane, _mm256_set1_epi32(dfx)));
    __m256i fy = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(l.fy)),
                                  _mm256_mullo_epi32(lane, _mm256_set1_epi32(dfy)));
    const __m256i stepX = _mm256_set1_epi32(dfx * 8), stepY = _mm256_set1_epi32(dfy * 8);
    const __m256i stride = _mm256_set1_epi32(l.stride);
    const __m256i ox = _mm256_set1_epi32(l.ox), oy = _mm256_set1_epi32(l.oy);
    const __m256i one = _mm256_set1_epi32(1);
    const int* base = reinterpret_cast<const int*>(l.base);
    int k = 0;
    for (; k < n; k += 8) {
        // All lanes, or those left at the row's end (the others load nothing).
        const __m256i mask = n - k >= 8 ? _mm256_set1_epi32(-1) : tailMask(n - k);
        const __m256i ix = _mm256_srai_epi32(fx, 16), iy = _mm256_srai_epi32(fy, 16);
        // The index, in pixels, of the top-left neighbour; the other neighbours are one column to
        // the right and one stride down.
        const __m256i idx = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_add_epi32(iy, oy), stride),
                                             _mm256_add_epi32(ix, ox));
        const __m256i idxDown = _mm256_add_epi32(idx, stride);
        // Lanes outside the mask are not read and come back as 0.
        const __m256i p00 = _mm256_mask_i32gather_epi32(zero, base, idx, mask, 4);
        const __m256i p01 = _mm256_mask_i32gather_epi32(zero, base, _mm256_add_epi32(idx, one), mask, 4);
        const __m256i p10 = _mm256_mask_i32gather_epi32(zero, base, idxDown, mask, 4);
        const __m256i p11 = _mm256_mask_i32gather_epi32(zero, base, _mm256_add_epi32(idxDown, one), mask, 4);
        // The weights are bits 8 to 15 of each position, the top 8 fraction bits, as in sampleAt.
        const __m256i wx32 = _mm256_and_si256(_mm256_srli_epi32(fx, 8), byte);
        const __m256i wy32 = _mm256_and_si256(_mm256_srli_epi32(fy, 8), byte);
        const __m256i wx16 = _mm256_or_si256(wx32, _mm256_slli_epi32(wx32, 16));
        const __m256i wy16 = _mm256_or_si256(wy32, _mm256_slli_epi32(wy32, 16));
        // Pixels 0, 1 (and 4, 5) in the low halves of the lanes, 2, 3 (6, 7) in the high.
        const __m256i wxLo = _mm256_unpacklo_epi32(wx16, wx16), wxHi = _mm256_unpackhi_epi32(wx16, wx16);
        const __m256i wyLo = _mm256_unpacklo_epi32(wy16, wy16), wyHi = _mm256_unpackhi_epi32(wy16, wy16);
        // Horizontal mixes of the top and bottom pairs come first, then a vertical mix with wy,
        // using the same order and rounding as sampleSse2.
        const __m256i lo = mixLanes(
            mixLanes(_mm256_unpacklo_epi8(p00, zero), _mm256_unpacklo_epi8(p01, zero), wxLo),
            mixLanes(_mm256_unpacklo_epi8(p10, zero), _mm256_unpacklo_epi8(p11, zero), wxLo), wyLo);
        const __m256i hi = mixLanes(
            mixLanes(_mm256_unpackhi_epi8(p00, zero), _mm256_unpackhi_epi8(p01, zero), wxHi),
            mixLanes(_mm256_unpackhi_epi8(p10, zero), _mm256_unpackhi_epi8(p11, zero), wxHi), wyHi);
        // lo holds pixels 0, 1, 4 and 5 and hi holds 2, 3, 6 and 7, so packing each 128-bit half
        // returns pixels 0 to 7 in order. Masked lanes are not stored.
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out + k), mask, _mm256_packus_epi16(lo, hi));
        fx = _mm256_add_epi32(fx, stepX);
        fy = _mm256_add_epi32(fy, stepY);
    }
}

#endif  // KH_X86_ROWS

// Holds one set of row loops; ops() returns the chosen set, and each exported function forwards to
// it.
struct RowOps {
    PixelRowPath path;
    void (*blend)(std::uint32_t*, const std::uint32_t*, int);
    void (*runs)(const RunTarget&, const PixelRun*, std::size_t);
    void (*coverage)(std::uint32_t*, std::uint32_t, const std::uint8_t*, int);
    void (*sample)(std::uint32_t*, const SampleLine&, int);
    void (*levels)(std::uint8_t*, const std::uint8_t*, int, int);
    void (*levelBlend)(std::uint32_t*, const std::uint32_t*, const std::uint8_t*, bool, int);
    void (*fade)(std::uint32_t*, const std::uint32_t*, const std::uint32_t*, const std::uint8_t*, int);
};

// Every member of each table is set, so no call through ops() meets a null pointer.
constexpr RowOps plainOps{PixelRowPath::plain, blendRowPlain,   runsWith<blendRowPlain>, coverageRowPlain,
                          sampleRowPlain,      shiftLevelsPlain, levelRowPlain, fadeRowPlain};
#ifdef KH_X86_ROWS
constexpr RowOps sse2Ops{PixelRowPath::sse2, blendRowSse2,    runsWith<blendRowSse2>, coverageRowSse2,
                         sampleRowSse2,      shiftLevelsSse2, levelRowSse2, fadeRowSse2};
// The AVX2 set has its own runs loop, which builds the blend constants once per call.
constexpr RowOps avx2Ops{PixelRowPath::avx2, blendRowAvx2,    runsAvx2,    coverageRowAvx2,
                         sampleRowAvx2,      shiftLevelsAvx2, levelRowAvx2, fadeRowAvx2};
#endif

// SSE2 is taken as present on every x86 build, while AVX2 is checked with the processor at run
// time.
bool processorHas(PixelRowPath path) {
    switch (path) {
        case PixelRowPath::plain:
            return true;
#ifdef KH_X86_ROWS
        case PixelRowPath::sse2:
            return true;
        case PixelRowPath::avx2:
            // __builtin_cpu_init prepares the processor data that __builtin_cpu_supports reads.
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2");
#endif
        // Paths not built here, such as SSE2 and AVX2 on other processors, are reported as absent.
        default:
            return false;
    }
}

// A path with no table here gets the plain one.
const RowOps* opsFor(PixelRowPath path) {
#ifdef KH_X86_ROWS
    if (path == PixelRowPath::avx2) return &avx2Ops;
    if (path == PixelRowPath::sse2) return &sse2Ops;
#endif
    (void)path;
    return &plainOps;
}

// Stays null until the first call through ops() or selectPixelRowPath.
std::atomic<const RowOps*> chosen{nullptr};

// Chooses the best path on first use. Two first calls at the same time each store the pointer for
// the path that bestPixelRowPath returns; relaxed order is enough because the tables are constant
// data.
const RowOps& ops() {
    const RowOps* o = chosen.load(std::memory_order_relaxed);
    if (!o) {
        o = opsFor(bestPixelRowPath());
        chosen.store(o, std::memory_order_relaxed);
    }
    return *o;
}

}  // namespace

// Tries the widest path first.
PixelRowPath bestPixelRowPath() {
    if (processorHas(PixelRowPath::avx2)) return PixelRowPath::avx2;
    if (processorHas(PixelRowPath::sse2)) return PixelRowPath::sse2;
    return PixelRowPath::plain;
}

// A path the processor lacks is refused and the current choice is kept; otherwise every later row
// call uses the given path.
bool selectPixelRowPath(PixelRowPath path) {
    if (!processorHas(path)) return false;
    chosen.store(opsFor(path), std::memory_order_relaxed);
    return true;
}

// Calling this also makes the first choice if none has been made yet.
PixelRowPath currentPixelRowPath() { return ops().path; }

void blendRowOpaque(std::uint32_t* d, const std::uint32_t* s, int n) { ops().blend(d, s, n); }

void drawPixelRuns(const RunTarget& t, const PixelRun* runs, std::size_t n) { ops().runs(t, runs, n); }

void blendCoverageRow(std::uint32_t* d, std::uint32_t colour, const std::uint8_t* coverage, int n) {
    ops().coverage(d, colour, coverage, n);
}

void shiftLevelRow(std::uint8_t* out, const std::uint8_t* luma, int t, int n) { ops().levels(out, luma, t, n); }

void blendLevelRow(std::uint32_t* d, const std::uint32_t* s, const std::uint8_t* level, bool sourceAlpha, int n) {
    ops().levelBlend(d, s, level, sourceAlpha, n);
}

void blendFadeRow(std::uint32_t* d, const std::uint32_t* under, const std::uint32_t* s, const std::uint8_t* level,
                  int n) {
    ops().fade(d, under, s, level, n);
}

// Positions must stay within ±2^30 at both ends of the row, and each step must be below 2^27. That
// way the 32-bit lanes of sampleRowAvx2 can hold every lane's position, including those past the
// row's end in the last group, plus its 8 * dfx step. For n = 100 starting at 0 in whole-pixel
// steps of 65536, the end is 99 * 65536 = 6488064, well inside.
bool sampleRowFits(const SampleLine& l, int n) {
    constexpr std::int64_t limit = std::int64_t{1} << 30;
    auto fits = [&](std::int64_t f, std::int64_t df) {
        return std::llabs(df) < limit / 8 && std::llabs(f) < limit && std::llabs(f + (n - 1) * df) < limit;
    };
    return n > 0 && fits(l.fx, l.dfx) && fits(l.fy, l.dfy);
}

// Rows whose positions would overflow 32-bit lanes use the plain loop whatever path is chosen; a
// count of zero or less draws nothing.
void sampleBilinearRow(std::uint32_t* out, const SampleLine& line, int n) {
    if (n <= 0) return;
    if (!sampleRowFits(line, n)) {
        sampleRowPlain(out, line, n);
        return;
    }
    ops().sample(out, line, n);
}
