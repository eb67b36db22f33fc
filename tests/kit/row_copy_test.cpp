// Opaque draws and screen copies, which copy whole rows where they can,
// checked against the pixel-by-pixel rules on small pictures.
#include "kit_fixture.h"

#include "platform/kit/image.h"

#include <algorithm>

namespace {

using RowCopyTest = KitTest;

using Pixels = std::vector<std::uint32_t>;

// A w x h picture whose pixels all differ; alpha 255 everywhere, or a mix of
// 0, faint, half and full.
Pixels pattern(int w, int h, bool opaque, std::uint32_t seed) {
    // The five alphas cycle by pixel index, so with a 12-wide picture the cycle does not restart
    // at each row. Every row therefore mixes zero, faint, half, full and near-full alpha in a
    // different order.
    static const std::uint32_t alphas[] = {0x00u, 0x01u, 0x80u, 0xFFu, 0xFEu};
    Pixels px(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < px.size(); ++i) {
        const std::uint32_t a = opaque ? 0xFFu : alphas[i % 5];
        // Each pixel adds 0x010307 more to the seed, which steps all three colour bytes at once.
        // The 0xFFFFFF mask keeps carries out of the alpha byte set above.
        px[i] = (a << 24) | ((seed + static_cast<std::uint32_t>(i) * 0x010307u) & 0xFFFFFFu);
    }
    return px;
}

// Reads back at the size the kit reports for the handle, so a derived image yields just its own
// window. The read is expected to return 0.
Pixels imagePixels(int image) {
    int w = 0, h = 0;
    GetImageSize(image, &w, &h);
    Pixels px(static_cast<std::size_t>(w) * h);
    EXPECT_EQ(readImagePixels(image, px.data(), w, h), 0);
    return px;
}

// Takes a full-screen snapshot by value, so later draws do not change an expected picture built
// from it.
Pixels screen() { return Pixels(screenPixels(), screenPixels() + kitScreenWidth * kitScreenHeight); }

// A picture's pixels as a draw reads them: the w x h cut at (cx, cy) of a
// pw x ph parent; view pixels off the parent do not exist.
struct Cut {
    const Pixels* parent;
    int pw, ph;
    int cx, cy, w, h;
    bool has(int sx, int sy) const {
        // A view pixel is drawn only if it lies inside both the cut's own w x h and the parent's
        // pw x ph. A cut starting at (-2, -3) therefore yields nothing for its first two columns
        // and three rows.
        return sx >= 0 && sy >= 0 && sx < w && sy < h && cx + sx >= 0 && cy + sy >= 0 && cx + sx < pw &&
               cy + sy < ph;
    }
    // Only meaningful after has() returned true; otherwise the index can fall outside the parent.
    std::uint32_t at(int sx, int sy) const { return (*parent)[static_cast<std::size_t>(cy + sy) * pw + cx + sx]; }
};

// The opaque draw, pixel by pixel, on a tw x th target.
void drawByPixel(Pixels* target, int tw, int th, bool keepsAlpha, const Cut& pic, int x, int y) {
    // Builds the reference result on top of whatever the target already holds. Source pixels off
    // the parent or off the target are skipped, so those target pixels keep their earlier values.
    // A target without alpha gets p | 0xFF000000, so 0x00123456 becomes 0xFF123456.
    for (int sy = 0; sy < pic.h; ++sy)
        for (int sx = 0; sx < pic.w; ++sx) {
            const int tx = x + sx, ty = y + sy;
            if (!pic.has(sx, sy) || tx < 0 || ty < 0 || tx >= tw || ty >= th) continue;
            const std::uint32_t p = pic.at(sx, sy);
            (*target)[static_cast<std::size_t>(ty) * tw + tx] = keepsAlpha ? p : (p | 0xFF000000u);
        }
}

enum class Target { screen, opaque, alpha };

TEST_F(RowCopyTest, OpaqueDrawGivesThePixelByPixelBytes) {
    // The target is 9 x 7, smaller than the 12 x 10 picture, so every draw on it is clipped on
    // some side.
    constexpr int pw = 12, ph = 10, tw = 9, th = 7;
    struct Case {
        const char* what;
        Target target;
        bool opaquePicture;
        int cx, cy, cw, ch;  // the cut drawn (the whole picture: 0, 0, pw, ph)
        int x, y;
    } cases[] = {
        {"whole picture inside the screen", Target::screen, true, 0, 0, pw, ph, 100, 50},
        {"cut at the screen's left and top", Target::screen, true, 0, 0, pw, ph, -3, -2},
        {"cut at the screen's right and bottom", Target::screen, true, 0, 0, pw, ph, 1917, 1021},
        {"wholly right of the screen", Target::screen, true, 0, 0, pw, ph, 1920, 0},
        {"wholly above the screen", Target::screen, true, 0, 0, pw, ph, 0, -ph},
        {"derived cut: source offset, part rows", Target::screen, true, 2, 1, 5, 3, 7, 9},
        {"cut reaching past its parent", Target::screen, true, 4, 3, 12, 12, 30, 40},
        {"cut starting before its parent", Target::screen, true, -2, -3, 6, 6, 0, 0},
        {"see-through picture gets alpha 255", Target::screen, false, 0, 0, pw, ph, 5, 5},
        {"see-through cut near the corner", Target::screen, false, 3, 2, 6, 6, 1915, 1019},
        {"opaque target smaller than the picture", Target::opaque, true, 0, 0, pw, ph, -2, -1},
        {"opaque target, see-through picture", Target::opaque, false, 0, 0, pw, ph, 1, -3},
        {"target with alpha keeps the alpha", Target::alpha, false, 0, 0, pw, ph, -4, 2},
        {"target with alpha, cut at its right", Target::alpha, false, 1, 1, 8, 5, 4, 3},
        {"target with alpha, opaque picture", Target::alpha, true, 0, 0, pw, ph, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Pixels parentPx = pattern(pw, ph, c.opaquePicture, 0x203040u);
        const int parent = picture(parentPx, pw, ph);
        // A cut covering the whole picture draws the parent handle itself; any other cut goes
        // through DeriveImage, including cuts that reach outside the parent.
        const int image = (c.cx == 0 && c.cy == 0 && c.cw == pw && c.ch == ph)
                              ? parent
                              : DeriveImage(c.cx, c.cy, c.cw, c.ch, parent);
        ASSERT_GT(image, 0);
        // A target whose pixels all differ from the picture's.
        int target = drawTargetBackBuffer;
        if (c.target != Target::screen) {
            // The last argument picks a target that keeps alpha (1) or one that does not (0).
            target = CreateRenderTargetImage(tw, th, c.target == Target::alpha ? 1 : 0);
            ASSERT_GT(target, 0);
        }
        ASSERT_EQ(SetDrawTarget(target), 0);
        // Both draws lay down a see-through pattern, one at the top-left and one at the
        // bottom-right corner. There the screen cases clip, so pixels the draw must leave alone
        // are not blank. On a 9 x 7 target the second draw lies wholly off it.
        const int under = picture(pattern(tw, th, false, 0x908070u), tw, th);
        DrawImage(0, 0, under, 0);
        DrawImage(1920 - tw, 1024 - th, under, 0);
        const bool onScreen = c.target == Target::screen;
        // The expected picture starts as the target's current pixels, so anything the draw must
        // not touch is checked as well.
        Pixels expected = onScreen ? screen() : imagePixels(target);
        const Cut cut{&parentPx, pw, ph, c.cx, c.cy, c.cw, c.ch};
        // Alpha is kept only for a target created with alpha; the screen and the opaque target
        // both force alpha to 255.
        drawByPixel(&expected, onScreen ? kitScreenWidth : tw, onScreen ? kitScreenHeight : th,
                    c.target == Target::alpha, cut, c.x, c.y);
        // Twice: the first draw finds out about the picture, the second uses it.
        for (int pass = 0; pass < 2; ++pass) {
            // The same expected bytes are required on both passes. Redrawing an opaque draw over
            // its own result must not change anything.
            EXPECT_EQ(DrawImage(c.x, c.y, image, 0), 0);
            EXPECT_TRUE((onScreen ? screen() : imagePixels(target)) == expected) << "pass " << pass;
        }
        // The back buffer is restored before the target is deleted, so the handle being deleted is
        // never the current draw target.
        SetDrawTarget(drawTargetBackBuffer);
        if (!onScreen) DeleteImage(target);
        if (image != parent) DeleteImage(image);
        DeleteImage(parent);
        DeleteImage(under);
        ClearScreen();
    }
}

TEST_F(RowCopyTest, PictureCopiedOverIsNoLongerTakenAsOpaque) {
    const Pixels opaque = pattern(6, 4, true, 0x111111u);
    const int pic = picture(opaque, 6, 4);
    // The first draw sees the picture with alpha 255 throughout.
    DrawImage(0, 0, pic, 0);  // found opaque
    // Pixels with alpha below 255 copied over it from a target that keeps alpha.
    const int source = CreateRenderTargetImage(6, 4, 1);
    SetDrawTarget(source);
    const Pixels clear = pattern(6, 4, false, 0x404040u);
    const int seeThrough = picture(clear, 6, 4);
    DrawImage(0, 0, seeThrough, 0);
    // Copies from the current draw target, the alpha-keeping source, into pic, replacing its
    // pixels without blending.
    ASSERT_EQ(CopyScreenToImage(0, 0, 6, 4, pic), 0);
    SetDrawTarget(drawTargetBackBuffer);
    // Confirms the copy carried alpha below 255 into pic unchanged before pic is drawn again.
    ASSERT_TRUE(imagePixels(pic) == clear);
    DrawImage(10, 10, pic, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const std::uint32_t p = screenPixels()[static_cast<std::size_t>(10 + y) * kitScreenWidth + 10 + x];
            // The screen must hold the copied colour bytes with alpha forced to 255, the same rule
            // drawByPixel applies to the screen.
            EXPECT_EQ(p, clear[static_cast<std::size_t>(y) * 6 + x] | 0xFF000000u) << x << "," << y;
        }
}

// A screen copy, pixel by pixel: the rectangle's pixel (x, y) of a sw x sh
// source lands on (x - x1 + destX, y - y1 + destY) of a window (ox, oy) on a
// bw-wide buffer, inside [clip). Source and buffer may be the same pixels.
struct Window {
    // bw is the buffer's row width and (ox, oy) is the window's corner in it. The clip rectangle
    // is half-open, in buffer coordinates.
    int bw, ox, oy, clipX0, clipY0, clipX1, clipY1;
};
void copyByPixel(const Pixels* source, int sw, int sh, bool keepsAlpha, int x1, int y1, int x2, int y2,
                 Pixels* buffer, const Window& win, int destX, int destY) {
    // The caller passes corners already ordered, so x1 == x2 gives no iterations and the buffer
    // stays as it was.
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            const int bx = win.ox + destX + x - x1, by = win.oy + destY + y - y1;
            // Rectangle pixels off the source leave their buffer pixel untouched rather than
            // writing anything.
            if (x < 0 || y < 0 || x >= sw || y >= sh) continue;
            if (bx < win.clipX0 || by < win.clipY0 || bx >= win.clipX1 || by >= win.clipY1) continue;
            const std::uint32_t p = (*source)[static_cast<std::size_t>(y) * sw + x];
            (*buffer)[static_cast<std::size_t>(by) * win.bw + bx] = keepsAlpha ? p : (p | 0xFF000000u);
        }
}

TEST_F(RowCopyTest, ScreenCopiesGiveThePixelByPixelBytes) {
    constexpr int dw = 12, dh = 10, tw = 9, th = 7;
    enum class Dest { blank, soft, cutOfBlank, cutOfTarget };
    struct Case {
        const char* what;
        Target source;
        Dest dest;
        int x1, y1, x2, y2;
        // Other destinations ignore these; every such case gives 0.
        int destX, destY;  // soft images only
    } cases[] = {
        {"screen rectangle inside", Target::screen, Dest::blank, 100, 100, 110, 108, 0, 0},
        {"corners given the other way round", Target::screen, Dest::blank, 110, 108, 100, 100, 0, 0},
        {"cut at the screen's left and top", Target::screen, Dest::blank, -5, -3, 7, 7, 0, 0},
        {"cut at the screen's right and bottom", Target::screen, Dest::blank, 1915, 1020, 1930, 1040, 0, 0},
        {"larger than the image", Target::screen, Dest::blank, 0, 0, 40, 40, 0, 0},
        {"part rows into a soft image, offset", Target::screen, Dest::soft, 1900, 10, 1910, 14, 3, 2},
        {"soft image, offset before its corner", Target::screen, Dest::soft, 50, 60, 62, 70, -4, -1},
        {"soft image, offset past its size", Target::screen, Dest::soft, 50, 60, 62, 70, dw, 0},
        {"empty rectangle", Target::screen, Dest::soft, 5, 5, 5, 9, 0, 0},
        {"into a derived window", Target::screen, Dest::cutOfBlank, 0, 0, 20, 20, 0, 0},
        {"target with alpha keeps the alpha", Target::alpha, Dest::soft, -1, 1, 8, 9, 1, 0},
        {"opaque target holding see-through pixels", Target::opaque, Dest::blank, 0, 0, tw, th, 0, 0},
        {"a target copied into itself, shifted", Target::alpha, Dest::cutOfTarget, 0, 0, tw, th, 0, 0},
        {"an opaque target copied into itself", Target::opaque, Dest::cutOfTarget, 1, 0, tw, th, 0, 0},
    };
    // An opaque tile is drawn at the top-left, at (90, 90) and at both right-hand corners, so
    // rectangles that cross the screen's edges copy patterned pixels.
    const int tile = picture(pattern(40, 40, true, 0x5A6B7Cu), 40, 40);
    const Pixels seeThrough = pattern(tw, th, false, 0x302010u);
    const int clearPic = picture(seeThrough, tw, th);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The source: the screen with a pattern at the corners and inside,
        // or a small target that holds alpha below 255.
        int target = drawTargetBackBuffer;
        if (c.source != Target::screen) {
            target = CreateRenderTargetImage(tw, th, c.source == Target::alpha ? 1 : 0);
            ASSERT_GT(target, 0);
            // Copied, not drawn: an opaque target holds the alpha as copied.
            const int keeper = CreateRenderTargetImage(tw, th, 1);
            SetDrawTarget(keeper);
            DrawImage(0, 0, clearPic, 0);
            ASSERT_EQ(CopyScreenToImage(0, 0, tw, th, target), 0);
            DeleteImage(keeper);
            // Checks that the target, opaque or not, now holds the see-through bytes exactly.
            ASSERT_TRUE(imagePixels(target) == seeThrough);
        } else {
            for (const int at : {0, 90})
                DrawImage(at, at, tile, 0);
            DrawImage(1920 - 40, 1024 - 40, tile, 0);
            DrawImage(1920 - 40, 0, tile, 0);
        }
        ASSERT_EQ(SetDrawTarget(target), 0);
        // The destination, filled with a pattern where it can be.
        int buffer = -1, dest = -1;
        // The default window is the whole dw x dh buffer with no offset, clipped to its own size.
        Window win{dw, 0, 0, 0, 0, dw, dh};
        switch (c.dest) {
            case Dest::blank:
                buffer = dest = CreateBlankImage(dw, dh);
                break;
            case Dest::soft:
                buffer = dest = CreateArgbSoftImage(dw, dh);
                break;
            case Dest::cutOfBlank:
                buffer = CreateBlankImage(dw, dh);
                dest = DeriveImage(3, 2, 6, 5, buffer);
                // A 6 x 5 window at (3, 2) clips writes to x in [3, 9) and y in [2, 7) of the
                // 12-wide buffer.
                win = {dw, 3, 2, 3, 2, 9, 7};
                break;
            case Dest::cutOfTarget:
                buffer = target;
                dest = DeriveImage(2, 0, tw, th, target);  // each row onto itself, shifted
                win = {tw, 2, 0, 2, 0, tw, th};
                break;
        }
        ASSERT_GT(dest, 0);
        const bool onScreen = c.source == Target::screen;
        // Taken before the copy, so a screen source is compared against its pixels as they were.
        const Pixels source = onScreen ? screen() : imagePixels(target);
        Pixels expected = imagePixels(buffer);
        const bool same = c.dest == Dest::cutOfTarget;
        // Corners are ordered first, so (110, 108, 100, 100) copies the same rectangle as its
        // reversed form. When source and buffer are the same pixels, reads see earlier writes. A
        // row a b c … copied two to the right becomes a b a b a b …, and with x1 = 1 shifted one
        // right it becomes a b b b ….
        copyByPixel(same ? &expected : &source, onScreen ? kitScreenWidth : tw, onScreen ? kitScreenHeight : th,
                    c.source == Target::alpha, std::min(c.x1, c.x2), std::min(c.y1, c.y2), std::max(c.x1, c.x2),
                    std::max(c.y1, c.y2), &expected, win, c.destX, c.destY);
        // Only the soft-image copy takes a destination offset inside the image.
        if (c.dest == Dest::soft)
            EXPECT_EQ(CopyScreenToSoftImage(c.x1, c.y1, c.x2, c.y2, dest, c.destX, c.destY), 0);
        else
            EXPECT_EQ(CopyScreenToImage(c.x1, c.y1, c.x2, c.y2, dest), 0);
        EXPECT_TRUE(imagePixels(buffer) == expected);
        SetDrawTarget(drawTargetBackBuffer);
        if (dest != buffer) DeleteImage(dest);
        DeleteImage(buffer);
        // In the copy-into-itself cases the target is also the buffer and was deleted just above,
        // so it is not deleted twice.
        if (target != drawTargetBackBuffer && target != buffer) DeleteImage(target);
        ClearScreen();
    }
    DeleteImage(tile);
    DeleteImage(clearPic);
}

// Every draw on the screen leaves alpha 255, which its copies rely on.
TEST_F(RowCopyTest, ScreenPixelsKeepAlpha255) {
    const int clear = picture(pattern(64, 64, false, 0x123456u), 64, 64);
    const int mask = picture(pattern(8, 8, true, 0x777777u), 8, 8);
    // Filtering is turned on so the stretched and rotated draws blend neighbouring pixels,
    // including those with alpha below 255.
    SetTextureFilter(1);
    DrawImage(3, 3, clear, 0);
    DrawImage(70, 3, clear, 1);
    DrawImageStretched(140, 3, 240, 50, clear, 0);
    DrawImageStretched(250, 3, 300, 90, clear, 1);
    DrawImageRotated(400, 60, 0.8, 0.5, clear, 0);
    DrawImageRotated(500, 60, 1.3, 2.0, clear, 1);
    DrawImageThroughMask(600, 3, clear, 1, mask, 90, 40);
    DrawImageThroughMask(700, 3, clear, 0, mask, 90, 40);
    DrawRect(800, 3, 850, 40, 0x123456u, 0);
    const int target = CreateRenderTargetImage(32, 32, 1);
    SetDrawTarget(target);
    DrawImage(0, 0, clear, 0);
    SetDrawTarget(drawTargetBackBuffer);
    // A render target that holds see-through pixels is drawn in both modes of the last argument,
    // like each picture above.
    DrawImage(900, 3, target, 0);
    DrawImage(950, 3, target, 1);
    const Pixels px = screen();
    // Every pixel of the screen is checked, whether a draw touched it or not.
    for (std::size_t i = 0; i < px.size(); ++i)
        ASSERT_EQ(px[i] >> 24, 0xFFu) << "pixel " << i % kitScreenWidth << "," << i / kitScreenWidth;
}

}  // namespace
