// Row loops of the drawing operations, in one version per instruction set:
// plain C++, SSE2 and AVX2. Every version gives the same bytes as the
// per-pixel rules of draw_core.h; the fastest one the processor has is
// chosen at the first draw.
#pragma once
#include <cstddef>
#include <cstdint>

enum class PixelRowPath { plain, sse2, avx2 };

// The path the processor's best instruction set gives.
PixelRowPath bestPixelRowPath();
// Forces a path (tests compare the paths); false, changing nothing, when the
// processor lacks it.
bool selectPixelRowPath(PixelRowPath path);
PixelRowPath currentPixelRowPath();

// Blends n source pixels over an opaque destination, each with its own
// alpha: alpha 0 leaves the destination pixel as it is.
void blendRowOpaque(std::uint32_t* d, const std::uint32_t* s, int n);
// Blends one colour over an opaque destination with n coverage values as
// alpha.
void blendCoverageRow(std::uint32_t* d, std::uint32_t colour, const std::uint8_t* coverage, int n);

// The alphas of a dissolve whose border range is full: out[i] =
// clamp(luma[i] - t, 0, 255), for t in -255..255.
void shiftLevelRow(std::uint8_t* out, const std::uint8_t* luma, int t, int n);
// Blends n source pixels over an opaque destination with the alphas
// level[i], or with level[i] times the source pixel's own alpha (rounded as
// div255) when sourceAlpha; alpha 0 leaves the destination pixel as it is.
void blendLevelRow(std::uint32_t* d, const std::uint32_t* s, const std::uint8_t* level, bool sourceAlpha, int n);
// A cross-fade row: the opaque row `under` copied to d and n opaque-drawn
// source pixels blended over it with the alphas level[i], in one pass;
// d must not overlap the sources.
void blendFadeRow(std::uint32_t* d, const std::uint32_t* under, const std::uint32_t* s, const std::uint8_t* level,
                  int n);

// A run of pixels of one kind on a row of a picture: row y, columns
// [x0, x1); opaque runs are copied, the others blended. `at` is where the
// run's pixels start in a packed copy of all the runs, one after another.
struct PixelRun {
    int y;
    int x0;
    int x1;
    bool opaque;
    std::uint32_t at;
};
// Where runs of a picture go: source pixel (x, y) is src[y * srcStride + x]
// (or, with `packed`, packed[run.at + x - run.x0]) and lands on
// dst[(y + dy) * dstStride + x + dx], an opaque target; only columns
// [x0, x1) are drawn, and they must land inside the target.
struct RunTarget {
    const std::uint32_t* src = nullptr;
    const std::uint32_t* packed = nullptr;
    int srcStride = 0;
    std::uint32_t* dst = nullptr;
    int dstStride = 0;
    int dx = 0;
    int dy = 0;
    int x0 = 0;
    int x1 = 0;
};
// Draws n runs with blendRowOpaque's bytes.
void drawPixelRuns(const RunTarget& t, const PixelRun* runs, std::size_t n);

// Bilinear samples of a picture along a line: sample k is taken at
// (fx + k * dfx, fy + k * dfy), 16.16 with 0 at the centre of pixel 0, and
// pixel (x, y) is at base[(oy + y) * stride + ox + x]. Every sample's four
// neighbours must lie in the buffer, and its buffer index and the positions
// must fit in 31 bits (see sampleRowFits).
struct SampleLine {
    const std::uint32_t* base = nullptr;
    int stride = 0;
    int ox = 0;
    int oy = 0;
    std::int64_t fx = 0;
    std::int64_t fy = 0;
    std::int64_t dfx = 0;
    std::int64_t dfy = 0;
};
void sampleBilinearRow(std::uint32_t* out, const SampleLine& line, int n);
// Whether n samples of the line stay within the 31-bit arithmetic of the
// vector paths.
bool sampleRowFits(const SampleLine& line, int n);
