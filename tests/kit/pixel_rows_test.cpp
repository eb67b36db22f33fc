// The row loops give the bytes of the per-pixel rules on every instruction
// set the processor has, and whole frames are the same on every path.
#include "kit_fixture.h"

#include "frame_scene.h"
#include "platform/kit/draw_core.h"
#include "platform/kit/image.h"
#include "platform/kit/pixel_rows.h"

#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

const PixelRowPath allPaths[] = {PixelRowPath::plain, PixelRowPath::sse2, PixelRowPath::avx2};

const char* nameOf(PixelRowPath p) {
    return p == PixelRowPath::plain ? "plain" : p == PixelRowPath::sse2 ? "sse2" : "avx2";
}

// A picture of w x h pixels and a cut of it at (cutX, cutY), cutW x cutH.
struct DrawnPicture {
    const std::vector<std::uint32_t>& px;
    int w, h, image;
    int cutX, cutY, cutW, cutH, cut;
};

// Puts the processor's own path back whatever a test chose.
class PixelRowsTest : public KitTest {
protected:
    void TearDown() override {
        selectPixelRowPath(bestPixelRowPath());
        KitTest::TearDown();
    }
    static void expectDrawsAsBlended(const DrawnPicture& d,
                                     const std::vector<std::pair<bool, std::pair<int, int>>>& draws,
                                     std::uint32_t under);
};

// Alphas as drawings have them: runs of transparent and of opaque pixels
// (so that whole vector groups are skipped or stored) among partial ones.
std::vector<std::uint32_t> randomPixels(std::mt19937& rng, int n, int longestRun = 12) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(n));
    std::uint32_t runAlpha = 0;
    int run = 0;
    for (std::uint32_t& p : px) {
        if (run == 0) {
            run = static_cast<int>(rng() % static_cast<std::uint32_t>(longestRun)) + 1;
            const std::uint32_t kind = rng() % 4;
            runAlpha = kind == 0 ? 0u : kind == 1 ? 255u : 256u;  // 256: a fresh alpha per pixel
        }
        --run;
        const std::uint32_t a = runAlpha == 256u ? rng() % 256 : runAlpha;
        p = (a << 24) | (rng() & 0xFFFFFFu);
    }
    return px;
}

TEST_F(PixelRowsTest, RowBlendsEqualThePerPixelRulesOnEveryPath) {
    std::mt19937 rng(21);
    for (PixelRowPath path : allPaths) {
        if (!selectPixelRowPath(path)) continue;
        for (int trial = 0; trial < 400; ++trial) {
            const int n = static_cast<int>(rng() % 70);
            const int start = static_cast<int>(rng() % 8);  // unaligned rows
            const std::vector<std::uint32_t> src = randomPixels(rng, n);
            // Destinations with any alpha byte: a pixel drawn with alpha 0 keeps it.
            std::vector<std::uint32_t> dst(static_cast<std::size_t>(n + start + 8));
            for (std::uint32_t& p : dst) p = rng();
            std::vector<std::uint8_t> cov(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) cov[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(src[static_cast<std::size_t>(i)] >> 24);
            const std::uint32_t colour = rng();

            std::vector<std::uint32_t> want = dst, got = dst;
            for (int i = 0; i < n; ++i)
                putPixel(&want[static_cast<std::size_t>(start + i)], src[static_cast<std::size_t>(i)], src[static_cast<std::size_t>(i)] >> 24, false);
            blendRowOpaque(got.data() + start, src.data(), n);
            ASSERT_EQ(got, want) << nameOf(path) << " image row, trial " << trial;

            want = dst;
            got = dst;
            for (int i = 0; i < n; ++i) putPixel(&want[static_cast<std::size_t>(start + i)], colour, cov[static_cast<std::size_t>(i)], false);
            blendCoverageRow(got.data() + start, colour, cov.data(), n);
            ASSERT_EQ(got, want) << nameOf(path) << " coverage row, trial " << trial;
        }
    }
}

TEST_F(PixelRowsTest, RowSamplesEqualTheBilinearRuleOnEveryPath) {
    std::mt19937 rng(7);
    const int w = 37, h = 29;
    std::vector<std::uint32_t> pic(static_cast<std::size_t>(w) * h);
    for (std::uint32_t& p : pic) p = rng();
    for (PixelRowPath path : allPaths) {
        if (!selectPixelRowPath(path)) continue;
        for (int trial = 0; trial < 300; ++trial) {
            // A line inside the picture, from one inner point to another, of
            // any direction and with any subpixel weights; a window of the
            // buffer offset by (ox, oy), as derived images are.
            const int ox = static_cast<int>(rng() % 4), oy = static_cast<int>(rng() % 4);
            const int n = static_cast<int>(rng() % 40) + 1;
            const std::int64_t limX = static_cast<std::int64_t>(w - 1 - ox) << 16;
            const std::int64_t limY = static_cast<std::int64_t>(h - 1 - oy) << 16;
            const std::int64_t x0 = static_cast<std::int64_t>(rng() % static_cast<std::uint32_t>(limX));
            const std::int64_t y0 = static_cast<std::int64_t>(rng() % static_cast<std::uint32_t>(limY));
            const std::int64_t x1 = static_cast<std::int64_t>(rng() % static_cast<std::uint32_t>(limX));
            const std::int64_t y1 = static_cast<std::int64_t>(rng() % static_cast<std::uint32_t>(limY));
            SampleLine line{pic.data(), w, ox, oy, x0, y0, n > 1 ? (x1 - x0) / (n - 1) : 0, n > 1 ? (y1 - y0) / (n - 1) : 0};
            std::vector<std::uint32_t> got(static_cast<std::size_t>(n));
            sampleBilinearRow(got.data(), line, n);
            for (int k = 0; k < n; ++k) {
                const std::int64_t fx = line.fx + k * line.dfx, fy = line.fy + k * line.dfy;
                const std::uint32_t* p = pic.data() + (oy + (fy >> 16)) * w + ox + (fx >> 16);
                const std::uint32_t want = bilinearInside(p, w, static_cast<std::uint32_t>((fx >> 8) & 0xFF),
                                                          static_cast<std::uint32_t>((fy >> 8) & 0xFF));
                ASSERT_EQ(got[static_cast<std::size_t>(k)], want) << nameOf(path) << " trial " << trial << " sample " << k;
            }
        }
    }
}

// What a transparent draw of the w x h pixels at (x, y) gives over `screen`,
// blending every pixel by the rules.
void blendByRules(std::vector<unsigned>* screen, const std::vector<std::uint32_t>& px, int w, int h, int x, int y) {
    for (int sy = 0; sy < h; ++sy)
        for (int sx = 0; sx < w; ++sx) {
            const int tx = x + sx, ty = y + sy;
            if (tx < 0 || ty < 0 || tx >= kitScreenWidth || ty >= kitScreenHeight) continue;
            const std::uint32_t p = px[static_cast<std::size_t>(sy) * w + sx];
            putPixel(&(*screen)[static_cast<std::size_t>(ty) * kitScreenWidth + tx], p, p >> 24, false);
        }
}

// On every row path, each draw of the picture or its cut at a place gives
// the screen that blending every pixel gives, over a plain colour.
void PixelRowsTest::expectDrawsAsBlended(const DrawnPicture& d,
                                         const std::vector<std::pair<bool, std::pair<int, int>>>& draws,
                                         std::uint32_t under) {
    std::vector<std::uint32_t> cutPx(static_cast<std::size_t>(d.cutW) * d.cutH);
    for (int y = 0; y < d.cutH; ++y)
        for (int x = 0; x < d.cutW; ++x)
            cutPx[static_cast<std::size_t>(y) * d.cutW + x] = d.px[static_cast<std::size_t>(y + d.cutY) * d.w + x + d.cutX];
    for (PixelRowPath path : allPaths) {
        if (!selectPixelRowPath(path)) continue;
        for (const auto& [ofCut, at] : draws) {
            fillScreen(under);
            std::vector<unsigned> want = screenNow();
            if (ofCut)
                blendByRules(&want, cutPx, d.cutW, d.cutH, at.first, at.second);
            else
                blendByRules(&want, d.px, d.w, d.h, at.first, at.second);
            ASSERT_EQ(DrawImage(at.first, at.second, ofCut ? d.cut : d.image, 1), 0);
            EXPECT_TRUE(screenNow() == want)
                << nameOf(path) << (ofCut ? " cut" : "") << " drawn at " << at.first << "," << at.second;
        }
    }
}

// Wide pictures are drawn by their runs of visible pixels: the bytes are
// those of blending every pixel, for cuts and at the screen's edges, and a
// copy over the picture is drawn as it now is.
TEST_F(PixelRowsTest, WidePicturesDrawAsEveryPixelBlended) {
    std::mt19937 rng(3);
    const int w = 150, h = 20;
    std::vector<std::uint32_t> px = randomPixels(rng, w * h, 60);
    const int img = picture(px, w, h);
    const int cut = DeriveImage(40, 5, 90, 30, img);  // reaches past the bottom
    expectDrawsAsBlended({px, w, h, img, 40, 5, 90, 15, cut},
                         {{false, {10, 10}}, {false, {-37, -6}}, {false, {1850, 1010}}, {true, {3, 100}},
                          {true, {-50, 1020}}},
                         0x5A3C1Eu);
    selectPixelRowPath(bestPixelRowPath());
    // Opaque red copied over the left part of the picture.
    DrawRect(0, 0, w, h, 0xFF0000u, 1);
    ASSERT_EQ(CopyScreenToImage(0, 0, 60, h, img), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 60; ++x) px[static_cast<std::size_t>(y) * w + x] = 0xFFFF0000u;
    fillScreen(0x000080u);
    std::vector<unsigned> want = screenNow();
    blendByRules(&want, px, w, h, 200, 200);
    DrawImage(200, 200, img, 1);
    EXPECT_TRUE(screenNow() == want);
}

// A mostly transparent picture, as the screen's layers are, is drawn from a
// packed copy of its runs: the bytes are still those of blending every
// pixel, for cuts that start inside runs and for draws cut at every edge.
TEST_F(PixelRowsTest, SparsePicturesDrawAsEveryPixelBlended) {
    std::mt19937 rng(5);
    const int w = 160, h = 40;
    // A frame of opaque and translucent borders, a patch of mixed pixels and
    // nothing else: a quarter of the pixels or so are drawn.
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, 0u);
    const std::vector<std::uint32_t> patch = randomPixels(rng, 50 * 20, 30);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t& p = px[static_cast<std::size_t>(y) * w + x];
            const std::uint32_t colour = rng() & 0xFFFFFFu;
            if (x < 3 || x >= w - 3 || y < 2) p = 0xFF000000u | colour;
            else if (x < 9 || x >= w - 9) p = ((60u - static_cast<std::uint32_t>(x % 9) * 5u) << 24) | colour;
            else if (x >= 40 && x < 90 && y >= 10 && y < 30) p = patch[static_cast<std::size_t>(y - 10) * 50 + x - 40];
        }
    const int img = picture(px, w, h);
    const int cut = DeriveImage(5, 12, 60, 40, img);  // starts inside the runs, reaches past the bottom
    expectDrawsAsBlended({px, w, h, img, 5, 12, 60, 28, cut},
                         {{false, {10, 10}}, {false, {-7, -1}}, {false, {-45, 3}}, {false, {1800, 1000}},
                          {true, {3, 100}}, {true, {-41, 1010}}},
                         0x2D6E91u);
}

// A render target holding the same pixels as a fixed picture: it is turned
// and stretched afresh at every draw, as a picture whose pixels may change.
int renderTargetCopy(int fixedPicture, int w, int h) {
    const int target = CreateRenderTargetImage(w, h, 1);
    if (target < 0 || SetDrawTarget(target) != 0) return -1;
    DrawImage(0, 0, fixedPicture, 0);
    return SetDrawTarget(drawTargetBackBuffer) == 0 ? target : -1;
}

// A turned picture is kept and blended from its copy the next times; the
// bytes are those of a render target with the same pixels, which is turned
// afresh at every draw, at any angle, scale, mirroring and screen edge.
TEST_F(PixelRowsTest, KeptTurnsDrawAsFreshOnes) {
    std::mt19937 rng(11);
    const int w = 33, h = 18;
    const std::vector<std::uint32_t> px = randomPixels(rng, w * h);
    const int fixedPicture = picture(px, w, h);
    const int target = renderTargetCopy(fixedPicture, w, h);
    ASSERT_GT(target, 0);
    struct Case {
        int cx, cy;
        double scale, angle;
        int mirror, filter;
    } cases[] = {{300, 200, 1.0, 0.0, 0, 1},     {300, 200, 1.0, 0.7, 0, 1},      {5, 3, 1.7, 2.2, 1, 1},
                 {1915, 1020, 0.6, -1.1, 0, 0},  {960, 500, 3.0, M_PI / 2, 1, 0}, {-10, 600, 2.0, 4.0, 0, 1},
                 {1000, -12, 0.3, 0.0314, 1, 1}, {700, 700, 1.0, 0.0314f, 0, 1}};
    for (const Case& c : cases) {
        SetTextureFilter(c.filter);
        fillScreen(0x204060u);
        DrawImageRotated(c.cx, c.cy, c.scale, c.angle, target, 1, c.mirror);
        const std::vector<unsigned> fresh = screenNow();
        for (int again = 0; again < 2; ++again) {
            fillScreen(0x204060u);
            DrawImageRotated(c.cx, c.cy, c.scale, c.angle, fixedPicture, 1, c.mirror);
            EXPECT_TRUE(screenNow() == fresh) << "at " << c.cx << "," << c.cy << " angle " << c.angle << " draw " << again;
        }
    }
}

// Turns kept of one picture are told apart by everything they depend on:
// cuts of the same size at other places, mirroring and the filter, turned by
// the same angle and scale one after another, each draw as a fresh turn.
TEST_F(PixelRowsTest, KeptTurnsOfOnePictureAreTheirOwn) {
    std::mt19937 rng(13);
    const int w = 40, h = 24;
    const std::vector<std::uint32_t> px = randomPixels(rng, w * h);
    const int fixedPicture = picture(px, w, h);
    const int target = renderTargetCopy(fixedPicture, w, h);
    ASSERT_GT(target, 0);
    struct Cut {
        int x, y;
    } const cuts[] = {{0, 0}, {9, 0}, {0, 7}, {30, 20}};
    for (int round = 0; round < 2; ++round)
        for (const Cut& c : cuts)
            for (int mirror : {0, 1})
                for (int filter : {0, 1}) {
                    SetTextureFilter(filter);
                    const int fixedCut = DeriveImage(c.x, c.y, 16, 11, fixedPicture);
                    const int targetCut = DeriveImage(c.x, c.y, 16, 11, target);
                    fillScreen(0x204060u);
                    DrawImageRotated(500, 300, 1.5, 0.6, targetCut, 1, mirror);
                    const std::vector<unsigned> fresh = screenNow();
                    fillScreen(0x204060u);
                    DrawImageRotated(500, 300, 1.5, 0.6, fixedCut, 1, mirror);
                    EXPECT_TRUE(screenNow() == fresh) << "cut at " << c.x << "," << c.y << " mirror " << mirror
                                                      << " filter " << filter << " round " << round;
                    DeleteImage(fixedCut);
                    DeleteImage(targetCut);
                }
    SetTextureFilter(0);
}

// A stretched picture is kept and blended from its copy the next times; the
// bytes are those of a render target with the same pixels, stretched afresh
// at every draw, at any size, filter and screen edge, also through a part
// cut from the picture that reaches past it.
TEST_F(PixelRowsTest, KeptStretchesDrawAsFreshOnes) {
    std::mt19937 rng(12);
    const int w = 29, h = 14;
    const std::vector<std::uint32_t> px = randomPixels(rng, w * h);
    const int fixedPicture = picture(px, w, h);
    const int target = renderTargetCopy(fixedPicture, w, h);
    ASSERT_GT(target, 0);
    const int fixedPart = DeriveImage(20, 5, 16, 12, fixedPicture), targetPart = DeriveImage(20, 5, 16, 12, target);
    struct Case {
        int x1, y1, x2, y2, filter;
        bool part;
    } cases[] = {{100, 80, 200, 104, 1, false}, {100, 80, 200, 104, 0, false}, {-30, -7, 61, 33, 1, false},
                 {1900, 1000, 1960, 1100, 1, false}, {400, 300, 410, 305, 1, false}, {700, 600, 1100, 700, 0, false},
                 {50, 60, 150, 140, 1, true},     {50, 60, 83, 70, 0, true}};
    for (const Case& c : cases) {
        SetTextureFilter(c.filter);
        fillScreen(0x204060u);
        DrawImageStretched(c.x1, c.y1, c.x2, c.y2, c.part ? targetPart : target, 1);
        const std::vector<unsigned> fresh = screenNow();
        for (int again = 0; again < 2; ++again) {
            fillScreen(0x204060u);
            DrawImageStretched(c.x1, c.y1, c.x2, c.y2, c.part ? fixedPart : fixedPicture, 1);
            EXPECT_TRUE(screenNow() == fresh) << "to " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2
                                              << " filter " << c.filter << " draw " << again;
        }
    }
    SetTextureFilter(0);
}

std::vector<unsigned> frameOn(PixelRowPath path, const FrameScene& scene) {
    EXPECT_TRUE(selectPixelRowPath(path));
    ClearScreen();
    drawFrameScene(scene, framePartAll | framePartMasked | framePartMovie);
    return std::vector<unsigned>(screenPixels(), screenPixels() + kitScreenWidth * kitScreenHeight);
}

TEST_F(PixelRowsTest, BenchmarkFramesAreTheSameOnEveryPath) {
    const FrameScene scenes[] = {makeWorstFrameScene(), makeRealisticFrameScene()};
    for (const FrameScene& scene : scenes) {
        ASSERT_GT(scene.font, 0);
        const std::vector<unsigned> plain = frameOn(PixelRowPath::plain, scene);
        for (PixelRowPath path : {PixelRowPath::sse2, PixelRowPath::avx2}) {
            if (!selectPixelRowPath(path)) continue;
            const std::vector<unsigned> frame = frameOn(path, scene);
            std::size_t firstDiff = 0;
            while (firstDiff < frame.size() && frame[firstDiff] == plain[firstDiff]) ++firstDiff;
            EXPECT_EQ(firstDiff, frame.size()) << nameOf(path) << " differs from the plain path at pixel ("
                                               << firstDiff % kitScreenWidth << ", " << firstDiff / kitScreenWidth << ")";
        }
        deleteFrameScene(scene);
    }
}

}  // namespace
