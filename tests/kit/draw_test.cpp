// Pixel tables for the framebuffer's drawing operations.
#include "kit_fixture.h"

#include "platform/kit/image.h"

#include <algorithm>
#include <cmath>

namespace {

using DrawTest = KitTest;

// Pairs one source pixel with the screen colour under it and the RGB expected after the blend.
struct BlendCase {
    std::uint32_t src;  // ARGB
    std::uint32_t dst;  // RGB under it
    std::uint32_t expected;
};

// The results fit src × a + dst × (255 − a) over 255, rounded. For example, 0x40C08040 over
// 0x204060 gives red (192 × 64 + 32 × 191) / 255 = 72.2, which becomes 0x48, and alpha 0x01 over
// black gives 1, not 0.
TEST_F(DrawTest, AlphaBlendingRoundsToNearest) {
    const BlendCase cases[] = {
        {0x80FF0000u, 0x0000FFu, 0x80007Fu},  // half red over blue
        {0x00FFFFFFu, 0x123456u, 0x123456u},  // fully transparent leaves the screen
        {0xFF102030u, 0x123456u, 0x102030u},  // opaque replaces
        {0x01FFFFFFu, 0x000000u, 0x010101u},  // the faintest alpha still counts
        {0xFE000000u, 0xFFFFFFu, 0x010101u},
        {0x40C08040u, 0x204060u, 0x485058u},
    };
    for (const BlendCase& c : cases) {
        fillScreen(c.dst);
        const int img = picture({c.src}, 1, 1);
        ASSERT_GT(img, 0);
        EXPECT_EQ(DrawImage(5, 7, img, 1), 0);
        EXPECT_EQ(pixel(5, 7), c.expected) << std::hex << c.src << " over " << c.dst;
        // The 1×1 picture touches only its own pixel.
        EXPECT_EQ(pixel(6, 7), c.dst);
        DeleteImage(img);
    }
}

TEST_F(DrawTest, OpaqueDrawIgnoresAlpha) {
    fillScreen(0x0000FFu);
    const int img = picture({0x00FF0000u, 0x8000FF00u}, 2, 1);
    // Mode 0 copies the source colour and ignores its alpha: the transparent red and the
    // half-green pixels land as they are, and the screen pixel's alpha byte becomes 0xFF.
    DrawImage(0, 0, img, 0);
    EXPECT_EQ(pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(pixel(1, 0), 0x00FF00u);
    EXPECT_EQ(screenPixels()[0] >> 24, 0xFFu);
}

TEST_F(DrawTest, RectangleRightAndBottomEdgesAreExclusive) {
    // Corners (10, 20) and (14, 23) fill x 10 to 13 and y 20 to 22; the scan reaches two pixels
    // past each side to catch any overdraw.
    DrawRect(10, 20, 14, 23, 0xABCDEFu, 1);
    for (int y = 18; y < 26; ++y)
        for (int x = 8; x < 17; ++x) {
            const bool inside = x >= 10 && x < 14 && y >= 20 && y < 23;
            EXPECT_EQ(pixel(x, y), inside ? 0xABCDEFu : 0u) << x << "," << y;
        }
    // Corners given the other way round mean the same rectangle.
    ClearScreen();
    DrawRect(14, 23, 10, 20, 0x111111u, 1);
    EXPECT_EQ(pixel(10, 20), 0x111111u);
    EXPECT_EQ(pixel(14, 23), 0u);
    // An outline leaves the inside.
    ClearScreen();
    // With fill 0, only the border pixels where x or y is 0 or 4 are set.
    DrawRect(0, 0, 5, 5, 0x222222u, 0);
    EXPECT_EQ(pixel(0, 0), 0x222222u);
    EXPECT_EQ(pixel(4, 4), 0x222222u);
    EXPECT_EQ(pixel(2, 2), 0u);
    EXPECT_EQ(pixel(5, 5), 0u);
}

TEST_F(DrawTest, DrawsClipAtEveryEdge) {
    std::vector<std::uint32_t> px(16, 0xFF00FF00u);
    const int img = picture(px, 4, 4);
    struct Case {
        int x, y;
        int insideX, insideY;  // a pixel that must be drawn
    } cases[] = {{-2, -2, 0, 0}, {1918, -2, 1919, 0}, {-2, 1022, 0, 1023}, {1918, 1022, 1919, 1023},
                 {-4, 0, -1, -1}, {1920, 0, -1, -1}, {0, 1024, -1, -1}, {0, -4, -1, -1}};
    for (const Case& c : cases) {
        ClearScreen();
        EXPECT_EQ(DrawImage(c.x, c.y, img, 1), 0);
        EXPECT_EQ(DrawImageStretched(c.x, c.y, c.x + 8, c.y + 8, img, 1), 0);
        EXPECT_EQ(DrawImageRotated(c.x, c.y, 3.0, 0.7, img, 1), 0);
        if (c.insideX >= 0) {
            EXPECT_EQ(pixel(c.insideX, c.insideY), 0x00FF00u);
        }
    }
    // Rectangles and pictures reaching past the screen (y 1080, x 2532).
    ClearScreen();
    DrawRect(0, 0, 1920, 1080, 0x010203u, 1);
    DrawRect(1900, 1000, 2532, 1080, 0x040506u, 1);
    // The outline's right and bottom edges fall off screen, so (1919, 1023) keeps the second fill,
    // while the top row and left column take the outline colour.
    DrawRect(0, 0, 2532, 1080, 0x070809u, 0);
    EXPECT_EQ(pixel(1919, 1023), 0x040506u);
    EXPECT_EQ(pixel(0, 0), 0x070809u);
    EXPECT_EQ(pixel(1919, 0), 0x070809u);
    EXPECT_EQ(pixel(1, 1), 0x010203u);
    std::vector<std::uint32_t> wide(640 * 100, 0xFF808080u);
    const int big = picture(wide, 640, 100);
    // At (1892, 980), only the top-left 28 × 44 of the 640×100 picture is on screen.
    EXPECT_EQ(DrawImage(1892, 980, big, 0), 0);
    EXPECT_EQ(DrawImageStretched(1000, 900, 2532, 1080, big, 0), 0);
    EXPECT_EQ(pixel(1919, 1023), 0x808080u);
    const int mask = picture(std::vector<std::uint32_t>(16, 0xFF808080u), 4, 4);
    // The 4×4 mask repeats over the larger picture; the second draw starts far off the top-left,
    // so only its lower-right part is visible.
    EXPECT_EQ(DrawImageThroughMask(1900, 1000, big, 1, mask, 100, 255), 0);
    EXPECT_EQ(DrawImageThroughMask(-600, -90, big, 1, mask, 100, 255), 0);
}

TEST_F(DrawTest, StretchNearestAndBilinear) {
    const int img = picture({0xFF000000u, 0xFFFFFFFFu}, 2, 1);
    SetTextureFilter(0);
    // Nearest sampling doubles each of the two source pixels across 4 columns and both rows; row 2
    // stays untouched.
    DrawImageStretched(0, 0, 4, 2, img, 0);
    const std::uint32_t nearest[4] = {0, 0, 0xFFFFFFu, 0xFFFFFFu};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(pixel(x, 0), nearest[x]) << x;
        EXPECT_EQ(pixel(x, 1), nearest[x]) << x;
    }
    EXPECT_EQ(pixel(0, 2), 0u);
    SetTextureFilter(1);
    ClearScreen();
    DrawImageStretched(0, 0, 4, 1, img, 0);
    // Bilinear sampling works from pixel centres: output x maps to (x + 0.5) × 2 / 4 − 0.5. So x 1
    // sits a quarter of the way from black to white (63.75, giving 0x40), and x 0 clamps to the
    // edge pixel.
    const std::uint32_t smooth[4] = {0, 0x404040u, 0xBFBFBFu, 0xFFFFFFu};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(x, 0), smooth[x]) << x;
    // Shrinking by two samples between source pixels.
    std::vector<std::uint32_t> four = {0xFF000000u, 0xFF646464u, 0xFFC8C8C8u, 0xFFFFFFFFu};
    const int row = picture(four, 4, 1);
    ClearScreen();
    // Halving samples at source 0.5 and 2.5. Midway between 0 and 100 is 50 (0x32), and midway
    // between 200 and 255 rounds 227.5 up to 228 (0xE4).
    DrawImageStretched(0, 0, 2, 1, row, 0);
    EXPECT_EQ(pixel(0, 0), 0x323232u);
    EXPECT_EQ(pixel(1, 0), 0xE4E4E4u);
}

// Bilinear sampling inside a picture: each channel is mixed across, then
// down, with 8-bit weights, rounding to nearest at each step.
TEST_F(DrawTest, BilinearStretchInsideAPictureMixesWithFixedRounding) {
    std::vector<std::uint32_t> px;
    // Nine distinct opaque colours, so a wrong neighbour in any mix changes the result.
    for (int i = 0; i < 9; ++i) px.push_back(0xFF000000u | (0x1F3D5Bu * static_cast<std::uint32_t>(i + 3)) % 0xFFFFFFu);
    const int img = picture(px, 3, 3);
    SetTextureFilter(1);
    DrawImageStretched(0, 0, 7, 5, img, 0);
    // Adding 128 before the shift rounds the weighted sum to nearest.
    auto mixc = [](int a, int b, int w) { return (a * (256 - w) + b * w + 128) >> 8; };
    for (int dy = 0; dy < 5; ++dy)
        for (int dx = 0; dx < 7; ++dx) {
            // The source position of the output pixel's centre in 16.16 fixed point, (dx + 0.5) ×
            // 3 / 7 − 0.5. For dx 0 that is 14043 − 32768 = −18725, whose arithmetic shift gives
            // ix −1, which at() clamps onto column 0.
            const long long fx = ((2LL * dx + 1) * 3 * 65536) / 14 - 32768;
            const long long fy = ((2LL * dy + 1) * 3 * 65536) / 10 - 32768;
            const int ix = static_cast<int>(fx >> 16), iy = static_cast<int>(fy >> 16);
            // Bits 8 to 15 of each position are the 8-bit mixing weight.
            const int wx = static_cast<int>((fx >> 8) & 0xFF), wy = static_cast<int>((fy >> 8) & 0xFF);
            auto at = [&](int x, int y) { return px[static_cast<std::size_t>(std::clamp(y, 0, 2) * 3 + std::clamp(x, 0, 2))]; };
            std::uint32_t expected = 0;
            // Shifts 0, 8 and 16 cover the three colour channels; alpha is left out because
            // pixel() reads RGB only.
            for (int shift = 0; shift < 24; shift += 8) {
                auto ch = [&](std::uint32_t p) { return static_cast<int>((p >> shift) & 0xFF); };
                const int top = mixc(ch(at(ix, iy)), ch(at(ix + 1, iy)), wx);
                const int bottom = mixc(ch(at(ix, iy + 1)), ch(at(ix + 1, iy + 1)), wx);
                expected |= static_cast<std::uint32_t>(mixc(top, bottom, wy)) << shift;
            }
            EXPECT_EQ(pixel(dx, dy), expected) << dx << "," << dy;
        }
}

TEST_F(DrawTest, RotationByNinetyDegreesTurnsClockwise) {
    // 2 x 4 picture, pixel (x, y) = 0x10 * y + x + 1.
    std::vector<std::uint32_t> px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) px.push_back(0xFF000000u | static_cast<std::uint32_t>(0x10 * y + x + 1));
    const int img = picture(px, 2, 4);
    // With both filters, each source pixel must land on exactly one screen pixel at this quarter
    // turn, with no mixing.
    for (int filter = 0; filter < 2; ++filter) {
        SetTextureFilter(filter);
        ClearScreen();
        const int cx = 100, cy = 50;
        DrawImageRotated(cx, cy, 1.0, M_PI / 2, img, 1);
        // Source (sx, sy) lands on (cx + 1 - sy, cy - 1 + sx).
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 2; ++sx)
                EXPECT_EQ(pixel(cx + 1 - sy, cy - 1 + sx), static_cast<std::uint32_t>(0x10 * sy + sx + 1))
                    << "filter " << filter << " source " << sx << "," << sy;
        // The turned picture spans x cx − 2 to cx + 1 and y cy − 1 to cy; one step past each side
        // must stay clear.
        EXPECT_EQ(pixel(cx - 3, cy), 0u);
        EXPECT_EQ(pixel(cx + 2, cy), 0u);
        EXPECT_EQ(pixel(cx, cy - 2), 0u);
        EXPECT_EQ(pixel(cx, cy + 1), 0u);
    }
    // Angle 0 and scale 1 draw the picture as it is, centred.
    ClearScreen();
    DrawImageRotated(100, 50, 1.0, 0.0, img, 1);
    // Centring the 2×4 picture at (100, 50) puts source (0, 0) at (99, 48) and source (1, 3),
    // value 0x32, at (100, 51).
    EXPECT_EQ(pixel(99, 48), 0x01u);
    EXPECT_EQ(pixel(100, 51), 0x32u);
}

TEST_F(DrawTest, MaskDissolveAtBorders) {
    const int white = picture(std::vector<std::uint32_t>(4, 0xFFFFFFFFu), 4, 1);
    // Mask greys 0, 0x40, 0x80 and 0xFF run across four columns. Border 0 lets all of the white
    // through, 256 and 300 let none through, and 128 keeps a grade that follows the mask.
    const int mask = picture({0xFF000000u, 0xFF404040u, 0xFF808080u, 0xFFFFFFFFu}, 4, 1);
    struct Case {
        int border;
        std::uint32_t expected[4];
    } cases[] = {
        {0, {0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu}},
        {128, {0, 0x3F3F3Fu, 0x7F7F7Fu, 0xFEFEFEu}},
        {256, {0, 0, 0, 0}},
        {300, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ClearScreen();
        EXPECT_EQ(DrawImageThroughMask(0, 0, white, 1, mask, c.border, 255), 0);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(x, 0), c.expected[x]) << "border " << c.border << " x " << x;
    }
    // A smaller mask repeats over the picture.
    const int wide = picture(std::vector<std::uint32_t>(8, 0xFFFFFFFFu), 8, 1);
    ClearScreen();
    DrawImageThroughMask(0, 0, wide, 1, mask, 128, 255);
    // Mask column 1 repeats at x 5, giving the same 0x3F3F3F as x 1.
    EXPECT_EQ(pixel(5, 0), 0x3F3F3Fu);
    // An invalid mask handle makes the draw return -1.
    EXPECT_EQ(DrawImageThroughMask(0, 0, wide, 1, -1, 128, 255), -1);
}

TEST_F(DrawTest, DerivedImageSharesPixelsAndClipsAtItsParent) {
    std::vector<std::uint32_t> px;
    for (int i = 0; i < 16; ++i) px.push_back(0xFF000000u | static_cast<std::uint32_t>(i + 1));
    const int parent = picture(px, 4, 4);
    // This is a 4×4 cut from (2, 2) of a 4×4 parent whose pixel i holds i + 1. Only the cut's
    // top-left 2×2 lies over parent pixels, so out[0] is parent (2, 2), which is 11, and out[5] is
    // parent (3, 3), which is 16.
    const int cut = DeriveImage(2, 2, 4, 4, parent);
    ASSERT_GT(cut, 0);
    int w = 0, h = 0;
    GetImageSize(cut, &w, &h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
    std::vector<unsigned> out(16);
    ASSERT_EQ(readImagePixels(cut, out.data(), 4, 4), 0);
    EXPECT_EQ(out[0], 0xFF00000Bu);
    EXPECT_EQ(out[5], 0xFF000010u);
    EXPECT_EQ(out[2], 0u);   // past the parent's right edge
    EXPECT_EQ(out[12], 0u);  // past its bottom edge
    fillScreen(0x777777u);
    // Pixels of the cut that lie past the parent are not drawn at all, so the grey stays rather
    // than turning black.
    DrawImage(10, 10, cut, 0);
    EXPECT_EQ(pixel(10, 10), 0x0Bu);
    EXPECT_EQ(pixel(11, 11), 0x10u);
    EXPECT_EQ(pixel(12, 10), 0x777777u);
    EXPECT_EQ(pixel(10, 12), 0x777777u);
    // A cut of the cut keeps to the first cut's visible part.
    const int inner = DeriveImage(1, 1, 3, 3, cut);
    std::vector<unsigned> in(9);
    ASSERT_EQ(readImagePixels(inner, in.data(), 3, 3), 0);
    EXPECT_EQ(in[0], 0xFF000010u);
    EXPECT_EQ(in[1], 0u);
    // Negative offsets and cuts wholly outside draw nothing but are valid.
    const int before = DeriveImage(-2, -2, 3, 3, parent);
    ASSERT_GT(before, 0);
    std::vector<unsigned> b(9);
    readImagePixels(before, b.data(), 3, 3);
    EXPECT_EQ(b[0], 0u);
    EXPECT_EQ(b[8], 0xFF000001u);
    const int outside = DeriveImage(100, 100, 5, 5, parent);
    ASSERT_GT(outside, 0);
    EXPECT_EQ(DrawImage(0, 0, outside, 1), 0);
    // Bad sizes and sources.
    EXPECT_EQ(DeriveImage(0, 0, 0, 4, parent), -1);
    EXPECT_EQ(DeriveImage(0, 0, 4, 4, -1), -1);
    // The cut shares its parent's pixels, even after the parent is deleted.
    DeleteImage(parent);
    EXPECT_EQ(DrawImage(0, 0, parent, 0), -1);
    ClearScreen();
    EXPECT_EQ(DrawImage(0, 0, cut, 0), 0);
    EXPECT_EQ(pixel(0, 0), 0x0Bu);
}

TEST_F(DrawTest, RenderTargetsAndScreenCopies) {
    const int target = CreateRenderTargetImage(8, 8, 1);
    ASSERT_GT(target, 0);
    ASSERT_EQ(SetDrawTarget(target), 0);
    // Drawing goes into the 8×8 target, clipped to it, and leaves the back buffer black.
    DrawRect(0, 0, 20, 20, 0x00FF00u, 1);
    DrawRect(2, 2, 4, 4, 0xFF0000u, 1);
    ASSERT_EQ(SetDrawTarget(drawTargetBackBuffer), 0);
    EXPECT_EQ(pixel(0, 0), 0u);
    DrawImage(100, 100, target, 1);
    EXPECT_EQ(pixel(100, 100), 0x00FF00u);
    EXPECT_EQ(pixel(102, 102), 0xFF0000u);
    // (108, 108) lies past the 8×8 target, so it stays black.
    EXPECT_EQ(pixel(108, 108), 0u);
    // A picture is no draw target.
    const int pic = picture({0xFFFFFFFFu}, 1, 1);
    EXPECT_EQ(SetDrawTarget(pic), -1);
    // Screen copies, clipped to both sides.
    const int grab = CreateBlankImage(4, 4);
    EXPECT_EQ(CopyScreenToImage(100, 100, 104, 104, grab), 0);
    // The copy runs past the screen's right and bottom edges and still succeeds.
    EXPECT_EQ(CopyScreenToImage(1910, 1020, 1930, 1040, grab), 0);
    std::vector<unsigned> out(16);
    readImagePixels(grab, out.data(), 4, 4);
    EXPECT_EQ(out[15] & 0xFFFFFFu, 0u);
    const int soft = CreateArgbSoftImage(4, 4);
    EXPECT_EQ(CopyScreenToSoftImage(100, 100, 104, 104, soft), 0);
    readImagePixels(soft, out.data(), 4, 4);
    // Soft pixel 10 is (2, 2) of the copy taken from (100, 100), inside the red square drawn into
    // the target.
    EXPECT_EQ(out[10] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(CopyScreenToSoftImage(0, 0, 4, 4, grab), -1);  // not a soft image
    // Deleting the target in use falls back to the back buffer.
    SetDrawTarget(target);
    DeleteImage(target);
    // Deleting the active target leaves drawing on the back buffer.
    EXPECT_EQ(GetDrawTarget(), drawTargetBackBuffer);
}

// Hashes every screen pixel by xor then multiply, so two whole screens can be compared as one
// number.
std::uint64_t screenHash() {
    std::uint64_t h = 1469598103934665603ull;
    const unsigned* p = screenPixels();
    for (int i = 0; i < kitScreenWidth * kitScreenHeight; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Builds a 64×64 picture with alpha rising along x and red rising along y. It is drawn blended,
// stretched, rotated with bilinear filtering, and through itself as a mask. The scene starts from
// ClearScreen and deletes its picture, so each run begins from the same state.
void drawScene() {
    std::vector<std::uint32_t> px(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            px[static_cast<std::size_t>(y) * 64 + x] = (static_cast<std::uint32_t>(x * 4) << 24) |
                                                       (static_cast<std::uint32_t>(y * 4) << 16) | 0x3377u;
    const int img = createImageFromPixels(px.data(), 64, 64, 1);
    ClearScreen();
    DrawRect(0, 0, 1920, 1024, MakeColor(20, 40, 60), 1);
    SetTextureFilter(1);
    for (int i = 0; i < 50; ++i) {
        DrawImage(i * 37 % 1900, i * 53 % 1000, img, 1);
        DrawImageStretched(i * 11, i * 7, i * 11 + 90, i * 7 + 45, img, 1);
        DrawImageRotated(300 + i * 30, 500, 0.75, i * 0.31, img, 1);
    }
    DrawImageThroughMask(700, 700, img, 1, img, 100, 64);
    DeleteImage(img);
}

// Two runs of the same scene must give the same hash, so no drawing step may depend on state left
// behind by the previous run.
TEST_F(DrawTest, SameDrawingGivesSameBytes) {
    drawScene();
    const std::uint64_t first = screenHash();
    drawScene();
    EXPECT_EQ(screenHash(), first);
}

}  // namespace
