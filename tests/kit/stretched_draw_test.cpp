// Stretched draws give the bytes of the per-pixel rule on every row path:
// nearest and bilinear, at scale 1 and others, clipped at the edges, from
// cuts and onto targets with alpha; and so do the kept copies of stretches
// after every way of writing the stretched picture's pixels.
#include "kit_fixture.h"

#include "platform/kit/draw_core.h"
#include "platform/kit/image.h"
#include "platform/kit/image_table.h"
#include "platform/kit/pixel_rows.h"
#include "platform/kit/window.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

using Pixels = std::vector<std::uint32_t>;

const PixelRowPath allPaths[] = {PixelRowPath::plain, PixelRowPath::sse2, PixelRowPath::avx2};

const char* nameOf(PixelRowPath p) {
    return p == PixelRowPath::plain ? "plain" : p == PixelRowPath::sse2 ? "sse2" : "avx2";
}

class StretchedDrawTest : public KitTest {
protected:
    void TearDown() override {
        selectPixelRowPath(bestPixelRowPath());
        KitTest::TearDown();
    }
};

// A w x h source: pixel (x, y) of the view is px[y * w + x].
struct Source {
    const Pixels& px;
    int w, h;
    std::uint32_t at(int x, int y) const {
        return px[static_cast<std::size_t>(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)];
    }
};

// The rule: each target pixel samples the source at its centre, nearest or
// bilinear with the edge pixels repeated; pixels whose centre falls outside
// the source are left alone.
void stretchByRule(Pixels* target, int tw, int th, bool keepAlpha, const Source& src, int x1, int y1, int x2, int y2,
                   bool smooth, bool trans) {
    const int dw = x2 - x1, dh = y2 - y1;
    for (int ty = std::max(y1, 0); ty < std::min(y2, th); ++ty)
        for (int tx = std::max(x1, 0); tx < std::min(x2, tw); ++tx) {
            const std::int64_t rx = tx - x1, ry = ty - y1;
            std::uint32_t p;
            if (smooth) {
                const std::int64_t fy = ((2 * ry + 1) * src.h * 65536) / (2 * dh) - 32768;
                const std::int64_t fx = ((2 * rx + 1) * src.w * 65536) / (2 * dw) - 32768;
                if (fy < -32768 || fy >= (static_cast<std::int64_t>(src.h) << 16) - 32768) continue;
                if (fx < -32768 || fx >= (static_cast<std::int64_t>(src.w) << 16) - 32768) continue;
                const int ix = static_cast<int>(fx >> 16), iy = static_cast<int>(fy >> 16);
                const std::uint32_t wx = static_cast<std::uint32_t>((fx >> 8) & 0xFF);
                const std::uint32_t wy = static_cast<std::uint32_t>((fy >> 8) & 0xFF);
                p = mix(src.at(ix, iy), src.at(ix + 1, iy), wx);
                if (wy != 0) p = mix(p, mix(src.at(ix, iy + 1), src.at(ix + 1, iy + 1), wx), wy);
            } else {
                const std::int64_t nx = ((2 * rx + 1) * src.w) / (2 * dw), ny = ((2 * ry + 1) * src.h) / (2 * dh);
                if (nx >= src.w || ny >= src.h) continue;
                p = src.at(static_cast<int>(nx), static_cast<int>(ny));
            }
            std::uint32_t& d = (*target)[static_cast<std::size_t>(ty) * tw + tx];
            if (!trans)
                d = keepAlpha ? p : p | 0xFF000000u;
            else
                putPixel(&d, p, p >> 24, keepAlpha);
        }
}

Pixels randomPixels(std::mt19937& rng, std::size_t n) {
    Pixels px(n);
    for (std::uint32_t& p : px) {
        const std::uint32_t kind = rng() % 3;
        const std::uint32_t a = kind == 0 ? 0u : kind == 1 ? 255u : static_cast<std::uint32_t>(rng() % 256);
        p = (a << 24) | (rng() & 0xFFFFFFu);
    }
    return px;
}

struct Box {
    int x1, y1, x2, y2;
};

// Scale 1 (the movie of the ending), larger, smaller and uneven, clipped at
// every edge of the screen.
const Box boxes[] = {{100, 50, 161, 93},  {-20, -9, 41, 34},     {1900, 1000, 1961, 1043}, {300, 200, 460, 300},
                     {7, 900, 30, 917},   {-500, 990, 1700, 1100}, {1000, -3, 1001, 60}};

TEST_F(StretchedDrawTest, DrawsEqualThePerPixelRuleOnEveryPath) {
    std::mt19937 rng(23);
    const int w = 61, h = 43;
    const Pixels px = randomPixels(rng, static_cast<std::size_t>(w) * h);
    const Pixels backdrop = randomPixels(rng, static_cast<std::size_t>(kitScreenWidth) * kitScreenHeight);
    const int backdropImage = picture(backdrop, kitScreenWidth, kitScreenHeight);
    // The same pixels as a fixed picture, whose stretches are kept at once,
    // and as a target, whose stretches are kept from the second draw.
    const int fixedPicture = picture(px, w, h);
    const int target = CreateRenderTargetImage(w, h, 1);
    SetDrawTarget(target);
    DrawImage(0, 0, fixedPicture, 0);
    SetDrawTarget(drawTargetBackBuffer);
    ASSERT_EQ(pixelsOf(target, w, h), px);
    const Source src{px, w, h};
    for (PixelRowPath path : allPaths) {
        if (!selectPixelRowPath(path)) continue;
        for (const Box& b : boxes)
            for (int filter : {0, 1})
                for (int trans : {0, 1}) {
                    SetTextureFilter(filter);
                    DrawImage(0, 0, backdropImage, 0);
                    Pixels want = screenNow();
                    stretchByRule(&want, kitScreenWidth, kitScreenHeight, false, src, b.x1, b.y1, b.x2, b.y2,
                                  filter == 1, trans == 1);
                    for (int image : {fixedPicture, target}) {
                        DrawImage(0, 0, backdropImage, 0);
                        ASSERT_EQ(DrawImageStretched(b.x1, b.y1, b.x2, b.y2, image, trans), 0);
                        EXPECT_TRUE(screenIs(want))
                            << nameOf(path) << " box " << b.x1 << "," << b.y1 << "-" << b.x2 << "," << b.y2
                            << " filter " << filter << " transparent " << trans
                            << (image == target ? " from a target" : " from a picture");
                    }
                }
    }
}

TEST_F(StretchedDrawTest, CutsAndAlphaTargetsEqualThePerPixelRule) {
    std::mt19937 rng(29);
    const int w = 40, h = 30;
    const Pixels px = randomPixels(rng, static_cast<std::size_t>(w) * h);
    const int whole = picture(px, w, h);
    const int cut = DeriveImage(9, 4, 25, 20, whole);
    Pixels cutPx(25 * 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 25; ++x) cutPx[static_cast<std::size_t>(y) * 25 + x] = px[static_cast<std::size_t>(y + 4) * w + x + 9];
    const Source cutSrc{cutPx, 25, 20};
    const int tw = 90, th = 70;
    const Pixels start = randomPixels(rng, static_cast<std::size_t>(tw) * th);
    const int startImage = picture(start, tw, th);
    const int alphaTarget = CreateRenderTargetImage(tw, th, 1);
    const Box onTarget[] = {{0, 0, 25, 20}, {-7, 3, 60, 50}, {50, 40, 120, 95}, {10, 10, 22, 17}};
    for (PixelRowPath path : allPaths) {
        if (!selectPixelRowPath(path)) continue;
        for (const Box& b : onTarget)
            for (int filter : {0, 1})
                for (int trans : {0, 1}) {
                    SetTextureFilter(filter);
                    SetDrawTarget(alphaTarget);
                    DrawImage(0, 0, startImage, 0);
                    Pixels want = start;
                    stretchByRule(&want, tw, th, true, cutSrc, b.x1, b.y1, b.x2, b.y2, filter == 1, trans == 1);
                    ASSERT_EQ(DrawImageStretched(b.x1, b.y1, b.x2, b.y2, cut, trans), 0);
                    EXPECT_EQ(pixelsOf(alphaTarget, tw, th), want)
                        << nameOf(path) << " box " << b.x1 << "," << b.y1 << "-" << b.x2 << "," << b.y2 << " filter "
                        << filter << " transparent " << trans;
                    SetDrawTarget(drawTargetBackBuffer);
                }
    }
}

// Cuts of one sheet stretched on every frame, one of them over the whole
// screen (a shade), are all kept side by side and drawn from their copies.
TEST_F(StretchedDrawTest, CutsOfOneSheetKeepTheirStretchesSideBySide) {
    std::mt19937 rng(37);
    const int sheet = picture(randomPixels(rng, 48 * 16), 48, 16);
    const int cuts[3] = {DeriveImage(0, 0, 16, 16, sheet), DeriveImage(16, 0, 16, 16, sheet),
                         DeriveImage(32, 0, 16, 16, sheet)};
    const Box places[3] = {{0, 0, kitScreenWidth, kitScreenHeight}, {100, 100, 600, 400}, {700, 500, 800, 580}};
    auto frame = [&] {
        fillScreen(0x204060u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(DrawImageStretched(places[i].x1, places[i].y1, places[i].x2, places[i].y2, cuts[i], 1), 0);
        return screenNow();
    };
    frame();
    const Pixels kept = frame();
    // Drawn from the copies: a write behind the kit's back is not seen.
    ImageRef ref;
    ASSERT_TRUE(findImage(sheet, &ref));
    for (std::uint32_t& p : ref.buf->px) p ^= 0xFFFFFFu;
    EXPECT_TRUE(frame() == kept);
}

// How the stretched picture of a case is made: a target, a cut of a target
// (written through the target), a soft image grabbed from the screen, or a
// fixed picture.
enum class Kind { target, cut, soft, picture };

struct Stretchee {
    int image = -1;
    int parent = -1;  // the target under a cut, or the target itself
};

// A stretch is kept once it was drawn twice with the same pixels (at once
// for a fixed picture) and is drawn from its copy after that. Every way of
// writing the picture's pixels drops the copy: the next stretches are those
// of the new pixels, transparent and opaque, nearest and bilinear, onto
// targets with and without alpha.
TEST_F(StretchedDrawTest, KeptStretchesFollowEveryWriteToThePicture) {
    std::mt19937 rng(31);
    const int w = 24, h = 16;
    const int firstPicture = picture(randomPixels(rng, static_cast<std::size_t>(w) * h), w, h);
    const int secondPicture = picture(randomPixels(rng, static_cast<std::size_t>(w) * h), w, h);
    auto onto = [](int target, const std::function<void()>& draw) {
        SetDrawTarget(target);
        draw();
        SetDrawTarget(drawTargetBackBuffer);
    };
    auto make = [&](Kind kind) {
        Stretchee s;
        if (kind == Kind::picture) {
            s.image = picture(pixelsOf(firstPicture, w, h), w, h);
            return s;
        }
        if (kind == Kind::soft) {
            s.image = CreateArgbSoftImage(w, h);
            DrawImage(0, 0, firstPicture, 0);
            CopyScreenToSoftImage(0, 0, w, h, s.image);
            return s;
        }
        s.parent = CreateRenderTargetImage(w, h, 1);
        onto(s.parent, [&] { DrawImage(0, 0, firstPicture, 0); });
        s.image = kind == Kind::cut ? DeriveImage(2, 1, w - 4, h - 3, s.parent) : s.parent;
        return s;
    };
    auto grabSecond = [&](Stretchee* s) {
        DrawImage(0, 0, secondPicture, 0);
        CopyScreenToImage(0, 0, w, h, s->image);
    };
    const struct Case {
        const char* name;
        Kind kind;
        std::function<void(Stretchee*)> change;
    } cases[] = {
        {"a picture drawn on it", Kind::target, [&](Stretchee* s) { onto(s->parent, [&] { DrawImage(3, 2, secondPicture, 1); }); }},
        {"a rectangle drawn on its target", Kind::cut, [&](Stretchee* s) { onto(s->parent, [] { DrawRect(3, 2, 11, 9, 0x123456u, 1); }); }},
        {"a picture drawn on its target", Kind::cut, [&](Stretchee* s) { onto(s->parent, [&] { DrawImage(-5, 4, secondPicture, 0); }); }},
        {"cleared", Kind::target, [&](Stretchee* s) { onto(s->parent, [] { ClearScreen(); }); }},
        {"stretched onto itself", Kind::target, [&](Stretchee* s) { onto(s->parent, [&] { DrawImageStretched(0, 0, w / 2, h / 2, s->image, 0); }); }},
        {"turned onto itself", Kind::target, [&](Stretchee* s) { onto(s->parent, [&] { DrawImageRotated(w / 2, h / 2, 1.0, 0.5, secondPicture, 0); }); }},
        {"the screen grabbed into it", Kind::target, grabSecond},
        {"the screen grabbed into a picture", Kind::picture, grabSecond},
        {"the screen grabbed into a soft image", Kind::soft, [&](Stretchee* s) {
             DrawImage(0, 0, secondPicture, 0);
             CopyScreenToSoftImage(0, 0, w, h, s->image);
         }},
        {"deleted and made again", Kind::picture, [&](Stretchee* s) {
             DeleteImage(s->image);
             s->image = picture(pixelsOf(secondPicture, w, h), w, h);
         }},
    };
    const int tw = 90, th = 70;
    const Pixels start = randomPixels(rng, static_cast<std::size_t>(tw) * th);
    const int startImage = picture(start, tw, th);
    const Box box{-6, 5, 70, 66};
    for (const Case& c : cases)
        for (int alpha : {0, 1})
            for (int filter : {0, 1})
                for (int trans : {0, 1}) {
                    SetTextureFilter(filter);
                    const int dest = CreateRenderTargetImage(tw, th, alpha);
                    Stretchee s = make(c.kind);
                    int sw = 0, sh = 0;
                    ASSERT_EQ(GetImageSize(s.image, &sw, &sh), 0);
                    const std::string what = std::string(c.name) + (alpha ? ", onto alpha" : ", onto opaque") +
                                             " filter " + std::to_string(filter) + " transparent " + std::to_string(trans);
                    Pixels before;
                    for (int round = 0; round < 2; ++round) {
                        const Pixels now = pixelsOf(s.image, sw, sh);
                        if (round == 1) {
                            ASSERT_NE(now, before) << what << ": the write changed nothing";
                        }
                        Pixels want;
                        for (int again = 0; again < 3; ++again) {
                            onto(dest, [&] { DrawImage(0, 0, startImage, 0); });
                            want = pixelsOf(dest, tw, th);
                            stretchByRule(&want, tw, th, alpha == 1, Source{now, sw, sh}, box.x1, box.y1, box.x2,
                                          box.y2, filter == 1, trans == 1);
                            onto(dest, [&] { DrawImageStretched(box.x1, box.y1, box.x2, box.y2, s.image, trans); });
                            EXPECT_EQ(pixelsOf(dest, tw, th), want) << what << ", round " << round << " draw " << again;
                        }
                        if (round == 0) {
                            // The third draw came from the copy: a write behind the kit's back is not seen.
                            ImageRef ref;
                            ASSERT_TRUE(findImage(s.image, &ref));
                            std::uint32_t& p = ref.buf->px[static_cast<std::size_t>(ref.oy + sh / 2) * ref.buf->w + ref.ox + sw / 2];
                            p ^= 0xFFFFFFu;
                            onto(dest, [&] { DrawImage(0, 0, startImage, 0); });
                            onto(dest, [&] { DrawImageStretched(box.x1, box.y1, box.x2, box.y2, s.image, trans); });
                            EXPECT_EQ(pixelsOf(dest, tw, th), want) << what << ": the stretch was not kept";
                            p ^= 0xFFFFFFu;
                            before = now;
                            c.change(&s);
                        }
                    }
                    DeleteImage(dest);
                    if (s.image != s.parent) DeleteImage(s.image);
                    if (s.parent > 0) DeleteImage(s.parent);
                }
    SetTextureFilter(0);
}

}  // namespace
