// Dissolves through a mask give the bytes of the per-pixel rule on every row
// path: random pictures and masks, borders and ranges, transparent and
// opaque pictures, cuts, clipping at every edge, targets that keep alpha and
// targets drawn through themselves.
#include "kit_fixture.h"

#include "platform/kit/draw_core.h"
#include "platform/kit/image.h"
#include "platform/kit/pixel_rows.h"
#include "platform/kit/window.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Pixels = std::vector<std::uint32_t>;

const PixelRowPath allPaths[] = {PixelRowPath::plain, PixelRowPath::sse2, PixelRowPath::avx2};

const char* nameOf(PixelRowPath p) {
    return p == PixelRowPath::plain ? "plain" : p == PixelRowPath::sse2 ? "sse2" : "avx2";
}

class MaskedDrawTest : public KitTest {
protected:
    void TearDown() override {
        selectPixelRowPath(bestPixelRowPath());
        KitTest::TearDown();
    }
};

// Pixels with runs of alpha 0, of alpha 255 and of random alphas, so that
// whole vector groups are skipped, stored and blended.
Pixels randomPixels(std::mt19937& rng, std::size_t n, bool opaque = false) {
    Pixels px(n);
    std::uint32_t runAlpha = 0;
    int run = 0;
    for (std::uint32_t& p : px) {
        if (run == 0) {
            run = static_cast<int>(rng() % 20) + 1;
            const std::uint32_t kind = rng() % 3;
            runAlpha = kind == 0 ? 0u : kind == 1 ? 255u : 256u;  // 256: a fresh alpha per pixel
        }
        --run;
        const std::uint32_t a = opaque ? 255u : runAlpha == 256u ? rng() % 256 : runAlpha;
        p = (a << 24) | (rng() & 0xFFFFFFu);
    }
    return px;
}

// A mask with smooth stretches (levels that stay 0 or 255 over a group) and
// grain.
Pixels randomMask(std::mt19937& rng, int w, int h) {
    Pixels px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t g = rng() % 4 == 0 ? static_cast<std::uint32_t>(rng() % 256)
                                                   : static_cast<std::uint32_t>((x * 7 + y * 3) % 256);
            const std::uint32_t red = std::min<std::uint32_t>(255u, g + static_cast<std::uint32_t>(rng() % 3));
            const std::uint32_t blue = g ^ static_cast<std::uint32_t>(rng() % 2);
            px[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | (red << 16) | (g << 8) | blue;
        }
    return px;
}

// The rule itself: pixel by pixel, the mask repeating over the picture.
void maskedByRule(Pixels* target, int tw, int th, bool keepAlpha, const Pixels& pic, int pw, int ph,
                  const Pixels& mask, int mw, int mh, int x, int y, bool trans, int border, int range) {
    const int r = std::clamp(range, 1, 255);
    const int t = border * (255 + r) / 255 - r;
    for (int sy = 0; sy < ph; ++sy)
        for (int sx = 0; sx < pw; ++sx) {
            const int tx = x + sx, ty = y + sy;
            if (tx < 0 || ty < 0 || tx >= tw || ty >= th) continue;
            const std::uint32_t mp = mask[static_cast<std::size_t>(sy % mh) * mw + sx % mw];
            const int k = static_cast<int>((((mp >> 16) & 0xFF) + 2 * ((mp >> 8) & 0xFF) + (mp & 0xFF)) >> 2);
            const std::uint32_t level = static_cast<std::uint32_t>(std::clamp((k - t) * 255 / r, 0, 255));
            const std::uint32_t p = pic[static_cast<std::size_t>(sy) * pw + sx];
            const std::uint32_t a = div255((trans ? p >> 24 : 255u) * level);
            putPixel(&(*target)[static_cast<std::size_t>(ty) * tw + tx], p, a, keepAlpha);
        }
}

TEST_F(MaskedDrawTest, RowLoopsEqualThePerPixelRuleOnEveryPath) {
    std::mt19937 rng(31);
    for (PixelRowPath path : allPaths) {
        if (!selectPixelRowPath(path)) continue;
        for (int trial = 0; trial < 600; ++trial) {
            const int n = static_cast<int>(rng() % 90);
            const int start = static_cast<int>(rng() % 8);  // unaligned rows
            const Pixels src = randomPixels(rng, static_cast<std::size_t>(n));
            Pixels dst(static_cast<std::size_t>(n + start + 8));
            for (std::uint32_t& p : dst) p = rng();
            // Luminances in stretches, so that levels of 0 and 255 fill groups.
            std::vector<std::uint8_t> luma(static_cast<std::size_t>(n));
            for (std::uint8_t& l : luma) l = static_cast<std::uint8_t>(rng() % 5 == 0 ? rng() % 256 : (rng() % 2) * 255);
            const int t = static_cast<int>(rng() % 511) - 255;
            std::vector<std::uint8_t> levels(static_cast<std::size_t>(n) + 1, 0xAB);
            shiftLevelRow(levels.data(), luma.data(), t, n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(levels[static_cast<std::size_t>(i)], std::clamp(luma[static_cast<std::size_t>(i)] - t, 0, 255))
                    << nameOf(path) << " t " << t << " pixel " << i;
            ASSERT_EQ(levels[static_cast<std::size_t>(n)], 0xAB) << "written past the row";
            for (bool sourceAlpha : {false, true}) {
                Pixels want = dst, got = dst;
                for (int i = 0; i < n; ++i) {
                    const std::uint32_t p = src[static_cast<std::size_t>(i)];
                    const std::uint32_t l = levels[static_cast<std::size_t>(i)];
                    putPixel(&want[static_cast<std::size_t>(start + i)], p, sourceAlpha ? div255((p >> 24) * l) : l, false);
                }
                blendLevelRow(got.data() + start, src.data(), levels.data(), sourceAlpha, n);
                ASSERT_EQ(got, want) << nameOf(path) << " trial " << trial << " source alpha " << sourceAlpha;
            }
            // The cross-fade row: a lower row copied, the opaque draw over it.
            const Pixels under = randomPixels(rng, static_cast<std::size_t>(n), true);
            Pixels want = dst, got = dst;
            for (int i = 0; i < n; ++i) {
                std::uint32_t& w = want[static_cast<std::size_t>(start + i)];
                w = under[static_cast<std::size_t>(i)];
                putPixel(&w, src[static_cast<std::size_t>(i)], levels[static_cast<std::size_t>(i)], false);
            }
            blendFadeRow(got.data() + start, under.data(), src.data(), levels.data(), n);
            ASSERT_EQ(got, want) << nameOf(path) << " trial " << trial << " cross-fade row";
        }
    }
}

// Random pictures through random masks on the screen, at every edge.
TEST_F(MaskedDrawTest, ScreenDrawsEqualThePerPixelRuleOnEveryPath) {
    std::mt19937 rng(8);
    const Pixels backdrop = randomPixels(rng, static_cast<std::size_t>(kitScreenWidth) * kitScreenHeight, true);
    const int backdropImage = picture(backdrop, kitScreenWidth, kitScreenHeight);
    struct Case {
        int pw, ph, mw, mh;
        int x, y;
        bool opaquePicture, trans;
        int border, range;
    } cases[] = {
        {123, 77, 40, 30, 10, 20, false, true, 128, 255},        // smaller mask repeats
        {123, 77, 300, 200, 500, 300, false, true, 1, 255},      // larger mask, the faintest border
        {123, 77, 300, 200, 500, 300, false, false, 255, 255},   // the last border, opaque draw
        {90, 60, 37, 41, -45, -17, false, true, 64, 255},        // clipped at the top left
        {90, 60, 37, 41, 1870, 990, true, true, 200, 255},       // bottom right, opaque picture
        {90, 60, 37, 41, 1900, -30, true, false, 100, 255},      // top right
        {90, 60, 8, 3, -80, 1000, false, true, 128, 40},         // narrow range, bottom left
        {90, 60, 8, 3, 300, 300, false, false, 90, 1},           // range 1: a hard edge
        {90, 60, 64, 64, 300, 300, false, true, 90, 0},          // range below 1 counts as 1
        {90, 60, 64, 64, 300, 300, true, true, 90, 999},         // range above 255 counts as 255
        {77, 50, 1, 1, 3, 5, false, true, 130, 255},             // a one-pixel mask
        {1, 1, 5, 5, 1919, 1023, false, true, 50, 255},          // the last pixel of the screen
    };
    for (PixelRowPath path : allPaths) {
        if (!selectPixelRowPath(path)) continue;
        for (const Case& c : cases) {
            const Pixels pic = randomPixels(rng, static_cast<std::size_t>(c.pw) * c.ph, c.opaquePicture);
            const Pixels mask = randomMask(rng, c.mw, c.mh);
            const int picImage = picture(pic, c.pw, c.ph);
            const int maskImage = picture(mask, c.mw, c.mh);
            DrawImage(0, 0, backdropImage, 0);
            Pixels want = screenNow();
            maskedByRule(&want, kitScreenWidth, kitScreenHeight, false, pic, c.pw, c.ph, mask, c.mw, c.mh, c.x, c.y,
                         c.trans, c.border, c.range);
            // Twice: the second draw goes through what the first kept of the mask.
            for (int again = 0; again < 2; ++again) {
                DrawImage(0, 0, backdropImage, 0);
                ASSERT_EQ(DrawImageThroughMask(c.x, c.y, picImage, c.trans, maskImage, c.border, c.range), 0);
                EXPECT_TRUE(screenIs(want)) << nameOf(path) << " " << c.pw << "x" << c.ph << " at " << c.x << ","
                                                 << c.y << " border " << c.border << " range " << c.range;
            }
            DeleteImage(picImage);
            DeleteImage(maskImage);
        }
    }
    DeleteImage(backdropImage);
}

// A full-screen cross-fade, as the game draws it, over its whole course.
TEST_F(MaskedDrawTest, FullScreenCrossFadeEqualsTheRule) {
    std::mt19937 rng(5);
    const std::size_t screen = static_cast<std::size_t>(kitScreenWidth) * kitScreenHeight;
    const Pixels current = randomPixels(rng, screen, true), previous = randomPixels(rng, screen, true);
    const Pixels mask = randomMask(rng, 640, 512);
    const int currentImage = picture(current, kitScreenWidth, kitScreenHeight, false);
    const int previousImage = picture(previous, kitScreenWidth, kitScreenHeight, false);
    const int maskImage = picture(mask, 640, 512);
    for (PixelRowPath path : allPaths) {
        if (!selectPixelRowPath(path)) continue;
        for (int border : {3, 128, 250}) {
            DrawImage(0, 0, currentImage, 0);
            Pixels want = screenNow();
            maskedByRule(&want, kitScreenWidth, kitScreenHeight, false, previous, kitScreenWidth, kitScreenHeight,
                         mask, 640, 512, 0, 0, false, border, 255);
            ASSERT_EQ(DrawImageThroughMask(0, 0, previousImage, 0, maskImage, border, 255), 0);
            EXPECT_TRUE(screenIs(want)) << nameOf(path) << " border " << border;
        }
    }
}

// A cross-fade in one pass gives the bytes of the opaque draw and the
// masked draw in turn: pictures at the screen's edges, of different sizes,
// with alpha, borders at and past both ends, and a target with alpha.
TEST_F(MaskedDrawTest, CrossFadeEqualsTheTwoDrawsInTurn) {
    std::mt19937 rng(41);
    const Pixels backdrop = randomPixels(rng, static_cast<std::size_t>(kitScreenWidth) * kitScreenHeight, true);
    const int backdropImage = picture(backdrop, kitScreenWidth, kitScreenHeight);
    const Pixels mask = randomMask(rng, 70, 50);
    const int maskImage = picture(mask, 70, 50);
    struct Case {
        int uw, uh, ow, oh;
        int x, y;
        bool opaqueUnder;
        int border, range;
    } cases[] = {
        {300, 200, 300, 200, 40, 30, true, 128, 255},      // the game's kind, inside the screen
        {300, 200, 300, 200, -50, -20, true, 3, 255},      // clipped at the top left
        {300, 200, 300, 200, 1800, 950, true, 250, 255},   // clipped at the bottom right
        {300, 200, 300, 200, 10, 10, true, 90, 40},        // a narrow range
        {300, 200, 300, 200, 10, 10, false, 128, 255},     // the new picture has alpha
        {300, 200, 200, 300, 10, 10, true, 128, 255},      // sizes differ
        {300, 200, 300, 200, 10, 10, true, 0, 255},        // the old picture whole
        {300, 200, 300, 200, 10, 10, true, 256, 255},      // the old picture gone
    };
    for (PixelRowPath path : allPaths) {
        if (!selectPixelRowPath(path)) continue;
        for (const Case& c : cases) {
            const int under = picture(randomPixels(rng, static_cast<std::size_t>(c.uw) * c.uh, c.opaqueUnder), c.uw, c.uh);
            const int over = picture(randomPixels(rng, static_cast<std::size_t>(c.ow) * c.oh, true), c.ow, c.oh, false);
            DrawImage(0, 0, backdropImage, 0);
            DrawImage(c.x, c.y, under, 0);
            DrawImageThroughMask(c.x, c.y, over, 0, maskImage, c.border, c.range);
            const Pixels want = screenNow();
            DrawImage(0, 0, backdropImage, 0);
            ASSERT_EQ(drawCrossFade(c.x, c.y, under, over, maskImage, c.border, c.range), 0);
            EXPECT_TRUE(screenIs(want)) << nameOf(path) << " " << c.uw << "x" << c.uh << " under " << c.ow << "x"
                                             << c.oh << " at " << c.x << "," << c.y << " border " << c.border;
            DeleteImage(under);
            DeleteImage(over);
        }
    }
    // A target that keeps alpha, and handles that name nothing.
    const int under = picture(randomPixels(rng, 64 * 48, true), 64, 48);
    const int over = picture(randomPixels(rng, 64 * 48, true), 64, 48);
    const int target = CreateRenderTargetImage(64, 48, 1);
    SetDrawTarget(target);
    ClearScreen();
    DrawImage(-2, 3, under, 0);
    DrawImageThroughMask(-2, 3, over, 0, maskImage, 100, 255);
    const Pixels want = pixelsOf(target, 64, 48);
    ClearScreen();
    ASSERT_EQ(drawCrossFade(-2, 3, under, over, maskImage, 100, 255), 0);
    EXPECT_EQ(pixelsOf(target, 64, 48), want) << "target with alpha";
    SetDrawTarget(drawTargetBackBuffer);
    EXPECT_EQ(drawCrossFade(0, 0, -1, over, maskImage, 100, 255), -1);
    EXPECT_EQ(drawCrossFade(0, 0, under, over, -1, 100, 255), -1);
    DeleteImage(under);
    DeleteImage(over);
    DeleteImage(target);
    DeleteImage(maskImage);
    DeleteImage(backdropImage);
}

// A cross-fade drawn again, as the game draws each fade level on several
// passes, gives the bytes of the two draws in turn whatever changed since:
// nothing but the screen under it, the level, the place, a cut of the same
// pictures, new pixels copied into a picture, a picture made anew in place
// of a deleted one.
TEST_F(MaskedDrawTest, CrossFadeDrawnAgainEqualsTheTwoDrawsInTurn) {
    std::mt19937 rng(77);
    const int w = 320, h = 200;
    const Pixels mask = randomMask(rng, 90, 60);
    const int maskImage = picture(mask, 90, 60);
    int under = picture(randomPixels(rng, static_cast<std::size_t>(w) * h, true), w, h, false);
    int over = picture(randomPixels(rng, static_cast<std::size_t>(w) * h, true), w, h, false);
    const int overCut = DeriveImage(0, 0, w, h - 1, over);
    const int underCut = DeriveImage(0, 0, w, h - 1, under);
    enum Change { nothing, screenScribbled, nextLevel, moved, cuts, overCopiedInto, overMadeAnew, underMadeAnew };
    struct Step {
        Change change;
        const char* what;
    } steps[] = {
        {nothing, "the same again"},           {screenScribbled, "screen drawn over"},
        {nextLevel, "the next level"},         {moved, "another place"},
        {cuts, "cuts of the pictures"},        {overCopiedInto, "the old picture copied into"},
        {nothing, "the same after the copy"},  {overMadeAnew, "the old picture made anew"},
        {underMadeAnew, "the new picture made anew"},
    };
    for (PixelRowPath path : allPaths) {
        if (!selectPixelRowPath(path)) continue;
        int border = 100, x = 30, y = 20, u = under, o = over;
        for (const Step& step : steps) {
            switch (step.change) {
            case nothing: break;
            case screenScribbled:
                fillScreen(rng() & 0xFFFFFFu);
                ASSERT_EQ(drawCrossFade(x, y, u, o, maskImage, border, 255), 0);
                break;
            case nextLevel: ++border; break;
            case moved: x = -7, y = 900; break;
            case cuts: u = underCut, o = overCut; break;
            case overCopiedInto:
                u = under, o = over;
                fillScreen(0x123456u);
                ASSERT_EQ(CopyScreenToImage(0, 0, w, h / 2, over), 0);
                break;
            case overMadeAnew:
                DeleteImage(over);
                o = over = picture(randomPixels(rng, static_cast<std::size_t>(w) * h, true), w, h, false);
                break;
            case underMadeAnew:
                DeleteImage(under);
                u = under = picture(randomPixels(rng, static_cast<std::size_t>(w) * h, true), w, h, false);
                break;
            }
            fillScreen(0x445566u);
            DrawImage(x, y, u, 0);
            DrawImageThroughMask(x, y, o, 0, maskImage, border, 255);
            const Pixels want = screenNow();
            fillScreen(0x445566u);
            ASSERT_EQ(drawCrossFade(x, y, u, o, maskImage, border, 255), 0);
            EXPECT_TRUE(screenIs(want)) << nameOf(path) << ": " << step.what;
        }
    }
    DeleteImage(overCut);
    DeleteImage(underCut);
    DeleteImage(under);
    DeleteImage(over);
    DeleteImage(maskImage);
}

// Cuts of a picture and of a mask draw their own windows; a mask that is a
// render target (whose pixels change) is read as it is at each draw.
TEST_F(MaskedDrawTest, CutsAndChangingMasksEqualTheRule) {
    std::mt19937 rng(13);
    const int pw = 100, ph = 70, mw = 50, mh = 40;
    const Pixels pic = randomPixels(rng, static_cast<std::size_t>(pw) * ph);
    const Pixels mask = randomMask(rng, mw, mh);
    const int picImage = picture(pic, pw, ph);
    const int maskImage = picture(mask, mw, mh);
    const int picCut = DeriveImage(20, 10, 60, 50, picImage);
    const int maskCut = DeriveImage(7, 5, 30, 20, maskImage);
    Pixels picCutPx(60 * 50), maskCutPx(30 * 20);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) picCutPx[static_cast<std::size_t>(y) * 60 + x] = pic[static_cast<std::size_t>(y + 10) * pw + x + 20];
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) maskCutPx[static_cast<std::size_t>(y) * 30 + x] = mask[static_cast<std::size_t>(y + 5) * mw + x + 7];
    const int maskTarget = CreateRenderTargetImage(mw, mh, 0);
    for (PixelRowPath path : allPaths) {
        if (!selectPixelRowPath(path)) continue;
        fillScreen(0x30405Au);
        Pixels want = screenNow();
        maskedByRule(&want, kitScreenWidth, kitScreenHeight, false, picCutPx, 60, 50, maskCutPx, 30, 20, -13, 40, true,
                     110, 255);
        ASSERT_EQ(DrawImageThroughMask(-13, 40, picCut, 1, maskCut, 110, 255), 0);
        EXPECT_TRUE(screenIs(want)) << nameOf(path) << " cuts";
        // The render-target mask, drawn with two masks one after the other.
        for (int round = 0; round < 2; ++round) {
            const Pixels now = round == 0 ? mask : randomMask(rng, mw, mh);
            const int source = picture(now, mw, mh);
            SetDrawTarget(maskTarget);
            DrawImage(0, 0, source, 0);
            SetDrawTarget(drawTargetBackBuffer);
            DeleteImage(source);
            fillScreen(0x30405Au);
            want = screenNow();
            maskedByRule(&want, kitScreenWidth, kitScreenHeight, false, pic, pw, ph, now, mw, mh, 200, 100, true, 140,
                         255);
            ASSERT_EQ(DrawImageThroughMask(200, 100, picImage, 1, maskTarget, 140, 255), 0);
            EXPECT_TRUE(screenIs(want)) << nameOf(path) << " render-target mask, round " << round;
        }
    }
}

// Targets that keep alpha, and a target drawn through its own pixels, keep
// to the rule pixel by pixel.
TEST_F(MaskedDrawTest, AlphaTargetsAndSelfDrawsEqualTheRule) {
    std::mt19937 rng(17);
    const int tw = 64, th = 48;
    const Pixels start = randomPixels(rng, static_cast<std::size_t>(tw) * th);
    const Pixels pic = randomPixels(rng, 40 * 30);
    const Pixels mask = randomMask(rng, 16, 16);
    const int startImage = picture(start, tw, th);
    const int picImage = picture(pic, 40, 30);
    const int maskImage = picture(mask, 16, 16);
    const int target = CreateRenderTargetImage(tw, th, 1);
    for (PixelRowPath path : allPaths) {
        if (!selectPixelRowPath(path)) continue;
        SetDrawTarget(target);
        DrawImage(0, 0, startImage, 0);  // copied as it is, alpha and all
        Pixels want = pixelsOf(target, tw, th);
        ASSERT_EQ(want, start);
        maskedByRule(&want, tw, th, true, pic, 40, 30, mask, 16, 16, 30, -5, true, 120, 200);
        ASSERT_EQ(DrawImageThroughMask(30, -5, picImage, 1, maskImage, 120, 200), 0);
        EXPECT_EQ(pixelsOf(target, tw, th), want) << nameOf(path) << " target with alpha";
        SetDrawTarget(drawTargetBackBuffer);

        // An opaque target through itself, shifted by a few pixels: each
        // pixel reads what the draw has already written before it.
        const int opaqueTarget = CreateRenderTargetImage(tw, th, 0);
        SetDrawTarget(opaqueTarget);
        DrawImage(0, 0, startImage, 0);
        Pixels self = pixelsOf(opaqueTarget, tw, th);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                const int tx = x + 3, ty = y + 1;
                if (tx >= tw || ty >= th) continue;
                const std::uint32_t mp = mask[static_cast<std::size_t>(y % 16) * 16 + x % 16];
                const int k = static_cast<int>((((mp >> 16) & 0xFF) + 2 * ((mp >> 8) & 0xFF) + (mp & 0xFF)) >> 2);
                const int r = 255, t = 100 * (255 + r) / 255 - r;
                const std::uint32_t level = static_cast<std::uint32_t>(std::clamp((k - t) * 255 / r, 0, 255));
                const std::uint32_t p = self[static_cast<std::size_t>(y) * tw + x];
                putPixel(&self[static_cast<std::size_t>(ty) * tw + tx], p, div255((p >> 24) * level), false);
            }
        ASSERT_EQ(DrawImageThroughMask(3, 1, opaqueTarget, 1, maskImage, 100, 255), 0);
        EXPECT_EQ(pixelsOf(opaqueTarget, tw, th), self) << nameOf(path) << " target through itself";
        SetDrawTarget(drawTargetBackBuffer);
        DeleteImage(opaqueTarget);
    }
}

}  // namespace
