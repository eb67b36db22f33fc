// Draws on the screen are queued and made when it is read, keeping the tiles
// whose draws did not change: every frame must be the bytes of drawing at once.
#include "kit_fixture.h"

#include "platform/kit/image.h"
#include "platform/kit/image_table.h"
#include "platform/kit/screen_queue.h"
#include "platform/kit/text_draw.h"
#include "platform/kit/window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <string>

namespace {

class ScreenQueueTest : public KitTest {
protected:
    void TearDown() override {
        setScreenQueueing(true);
        KitTest::TearDown();
    }
    // Starts the kit again with the check mode on: it is read at the start.
    void restartWithCheck() {
        EndKit();
        setenv("KH_SCREEN_QUEUE_CHECK", "1", 1);
        ASSERT_EQ(DxLib_Init(), 0);
    }

private:
    // Whatever restartWithCheck sets is undone when the test ends.
    ScopedEnv check_{"KH_SCREEN_QUEUE_CHECK"};
};

// Everything one run of frames draws with, made afresh for each run.
struct Scene {
    int background[2] = {-1, -1};
    int mask = -1;
    int sprite = -1;   // see-through, 40 x 30
    int cut = -1;      // a window on the sprite
    int solid = -1;    // opaque, 24 x 24
    int target = -1;   // a render target drawn on between frames
    int font = -1;
    int outlined = -1;
};

// One frame of a changing screen. Most of what it draws stays from one frame
// to the next; a few things move or change, as on a game screen.
void drawFrame(const Scene& s, int frame) {
    std::mt19937 rng(static_cast<unsigned>(frame / 4));  // what moves, moves every 4 frames
    const int shape = frame % 9;
    if (shape == 3) {
        ClearScreen();
    } else if (shape == 5) {
        // No cover: everything is drawn over what was there.
    } else if (frame >= 18 && frame < 30) {
        drawCrossFade(0, 0, s.background[0], s.background[1], s.mask, (frame - 17) * 20 + (frame % 2), 255);
    } else {
        DrawImage(0, 0, s.background[frame % 2 == 0 && frame > 30 ? 1 : 0], 0);
    }
    // Marks that stay put, and a few that move.
    for (int i = 0; i < 40; ++i) {
        const int x = (i * 97) % 1900 - 10, y = (i * 53) % 1060 - 5;
        DrawImage(x, y, i % 3 == 0 ? s.cut : s.sprite, 1);
    }
    for (int i = 0; i < 6; ++i) {
        SetTextureFilter(i % 2);
        const int x = static_cast<int>(rng() % 1960) - 20, y = static_cast<int>(rng() % 1120) - 20;
        DrawImageRotated(x, y, 0.5 + (i % 3) * 0.6, (i + frame / 4) * 0.7, s.sprite, 1, i % 2);
        DrawImageStretched(x, y, x + 13 + i * 17, y + 50 - i * 5, s.sprite, i % 2);
    }
    SetTextureFilter(0);
    DrawImageThroughMask(300, 200, s.solid, 0, s.mask, 40 + frame * 5, 64);
    DrawImageThroughMask(1900, 1070, s.sprite, 1, s.mask, 100, 255);
    DrawImage(600 + (frame / 2) * 7, 400, s.target, 1);
    DrawRect(100, 100, 300, 140 + frame % 3, 0x336699u, 1);
    DrawRect(50 + frame, 900, 120 + frame, 960, 0xFFEE00u, 0);
    DrawRect(1910, 1075, 1930, 1090, 0x00FF00u, 0);
    // Text that stays, text that changes (a clock), text cut by the edge.
    DrawTextFormat(40, 40, 0xFFFFFFu, s.font, "%s", "Platform 3");
    DrawTextFormat(1800, 60, 0x10FF10u, s.outlined, "%02d:%02d", frame / 6, frame % 60);
    DrawTextFormat(-6, 1070, 0xFF8080u, s.outlined, "%s", "edge");
}

// Between frames: the render target is drawn on now and then.
void betweenFrames(const Scene& s, int frame) {
    if (frame % 5 != 2) return;
    SetDrawTarget(s.target);
    DrawRect(0, 0, 16, 16, 0x101010u * static_cast<unsigned>(frame % 16), 1);
    SetDrawTarget(drawTargetBackBuffer);
}

// Every frame of a run as read back by `read`.
std::vector<std::vector<std::uint32_t>> runFrames(bool queued, int frames, std::vector<std::uint32_t> (*read)()) {
    setScreenQueueing(queued);
    std::mt19937 rng(7);
    auto picture = [&](int w, int h, bool seeThrough) {
        std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
        for (std::uint32_t& p : px) {
            const unsigned pick = rng() % 4;
            const std::uint32_t a = !seeThrough ? 255u : pick == 0 ? 0u : pick == 1 ? 255u : rng() % 256;
            p = (rng() & 0xFFFFFFu) | a << 24;
        }
        return createImageFromPixels(px.data(), w, h, seeThrough ? 1 : 0);
    };
    Scene s;
    s.background[0] = picture(kitScreenWidth, kitScreenHeight, false);
    s.background[1] = picture(kitScreenWidth, kitScreenHeight, false);
    s.mask = picture(64, 48, false);
    s.sprite = picture(40, 30, true);
    s.cut = DeriveImage(5, 3, 20, 20, s.sprite);
    s.solid = picture(24, 24, false);
    s.target = CreateRenderTargetImage(32, 32, 1);
    s.font = CreateFontToHandle(nullptr, 20, -1, fontTypeAntialiased);
    s.outlined = CreateFontToHandle(nullptr, 24, -1, fontTypeAntialiasedEdge, -1, 2);
    std::vector<std::vector<std::uint32_t>> out;
    for (int frame = 0; frame < frames; ++frame) {
        betweenFrames(s, frame);
        drawFrame(s, frame);
        out.push_back(read());
    }
    for (int h : {s.background[0], s.background[1], s.mask, s.sprite, s.cut, s.solid, s.target}) DeleteImage(h);
    DeleteFont(s.font);
    DeleteFont(s.outlined);
    return out;
}

// The check mode also compares the queue with drawing at once at every read
// of the screen, and would end the program at a difference.
TEST_F(ScreenQueueTest, EveryFrameIsTheBytesOfDrawingAtOnce) {
    restartWithCheck();
    constexpr int frames = 40;
    const auto atOnce = runFrames(false, frames, screenNow);
    ClearScreen();
    const auto queued = runFrames(true, frames, screenNow);
    ASSERT_EQ(queued.size(), atOnce.size());
    for (int f = 0; f < frames; ++f) {
        const auto& a = atOnce[static_cast<std::size_t>(f)];
        const auto& b = queued[static_cast<std::size_t>(f)];
        if (std::memcmp(a.data(), b.data(), a.size() * 4) == 0) continue;
        std::size_t i = 0;
        while (a[i] == b[i]) ++i;
        ADD_FAILURE() << "frame " << f << " differs first at (" << i % kitScreenWidth << ", " << i / kitScreenWidth
                      << "): " << std::hex << b[i] << " instead of " << a[i];
    }
}

// A draw whose pixels change with its key the same (here, written behind the
// kit's back) keeps a stale tile, which only the pixels show; the check mode
// stops the program there, naming the frame and the first pixel.
TEST_F(ScreenQueueTest, TheCheckModeStopsAtATileKeptWithAStaleKey) {
    auto staleFrame = [] {
        const int image = picture(std::vector<std::uint32_t>(64 * 64, 0xFFFF0000u), 64, 64, false);
        DrawImage(0, 0, image, 0);
        (void)screenPixels();
        ImageRef ref;
        if (!findImage(image, &ref)) return 0u;
        std::fill(ref.buf->px.begin(), ref.buf->px.end(), 0xFF0000FFu);
        DrawImage(0, 0, image, 0);
        return pixel(0, 0);
    };
    EXPECT_EQ(staleFrame(), 0xFF0000u);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            restartWithCheck();
            staleFrame();
        },
        "kit: screen queue check: the screen made for frame [0-9]+ differs from drawing at once in 4096 pixels, "
        "first at \\(0, 0\\): FFFF0000 made from the queue, FF0000FF at once");
}

// The frames of draw(frame) for frames 0..n-1, made at once and queued; a
// failure names the first frame that differs and where.
void expectSameFrames(int frames, const std::function<void(int)>& draw, std::vector<std::uint32_t> (*read)()) {
    std::vector<std::vector<std::uint32_t>> atOnce;
    for (bool queued : {false, true}) {
        setScreenQueueing(queued);
        for (int f = 0; f < frames; ++f) {
            draw(f);
            if (!queued) {
                atOnce.push_back(read());
                continue;
            }
            const std::vector<std::uint32_t> b = read();
            const std::vector<std::uint32_t>& a = atOnce[static_cast<std::size_t>(f)];
            if (std::memcmp(a.data(), b.data(), a.size() * 4) == 0) continue;
            std::size_t i = 0;
            while (a[i] == b[i]) ++i;
            ADD_FAILURE() << "frame " << f << " differs first at (" << i % kitScreenWidth << ", "
                          << i / kitScreenWidth << ")";
            return;
        }
    }
}

// A fade's tiles where every level stays 0 or 255 keep their pixels while
// the border moves on; those still fading are drawn again.
TEST_F(ScreenQueueTest, FadesRedrawOnlyTheTilesStillFading) {
    std::mt19937 rng(3);
    auto picture = [&](int w, int h, auto colour) {
        std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y) * w + x] = colour(x, y) | 0xFF000000u;
        return createImageFromPixels(px.data(), w, h, 0);
    };
    const int under = picture(kitScreenWidth, kitScreenHeight, [&](int, int) { return rng() & 0xFFFFFFu; });
    const int over = picture(kitScreenWidth, kitScreenHeight, [&](int, int) { return rng() & 0xFFFFFFu; });
    // Grey rising from left to right with a little grain, repeating.
    const int mask = picture(300, 200, [&](int x, int) {
        const std::uint32_t g = std::min<std::uint32_t>(255, static_cast<std::uint32_t>(x * 255 / 299) + rng() % 6);
        return g * 0x010101u;
    });
    const int mark = picture(8, 8, [](int, int) { return 0x00FF00u; });
    struct Step {
        int border, range, x, y;
    };
    const Step steps[] = {{0, 255, 0, 0},     {1, 255, 0, 0},     {2, 255, 0, 0},   {60, 255, 0, 0},
                          {61, 255, 0, 0},    {61, 255, 0, 0},    {128, 255, 0, 0}, {200, 255, 0, 0},
                          {255, 255, 0, 0},   {256, 255, 0, 0},   {257, 255, 0, 0}, {100, 40, 0, 0},
                          {101, 40, 0, 0},    {140, 40, 0, 0},    {141, 40, -7, 13}, {142, 40, -7, 13},
                          {143, 1, -7, 13},   {144, 1, -7, 13}};
    expectSameFrames(
        static_cast<int>(std::size(steps)),
        [&](int f) {
            const Step& s = steps[f];
            drawCrossFade(s.x, s.y, under, over, mask, s.border, s.range);
            DrawImage(400 + f * 9, 500, mark, 1);
        },
        screenNow);
    for (int h : {under, over, mask, mark}) DeleteImage(h);
}

// What a queued draw reads may change before the screen is read: the queue is
// made first, so the screen shows what drawing at once would have shown.
TEST_F(ScreenQueueTest, ChangesToWhatQueuedDrawsReadComeAfterThem) {
    struct Case {
        const char* name;
        void (*change)(int image, int font);
    };
    const Case cases[] = {
        {"the image drawn on",
         [](int image, int) {
             SetDrawTarget(image);
             DrawRect(0, 0, 64, 64, 0xFF0000u, 1);
             SetDrawTarget(drawTargetBackBuffer);
         }},
        {"the image deleted", [](int image, int) { DeleteImage(image); }},
        {"the font deleted", [](int, int font) { DeleteFont(font); }},
        {"the screen copied into the image", [](int image, int) { CopyScreenToImage(0, 0, 64, 64, image); }},
        {"the kit ended", [](int, int) { EndKit(); }},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> want;
        for (bool queued : {false, true}) {
            setScreenQueueing(queued);
            ClearScreen();
            const int image = CreateRenderTargetImage(64, 64, 0);
            SetDrawTarget(image);
            DrawRect(0, 0, 64, 64, 0x00FF00u, 1);
            SetDrawTarget(drawTargetBackBuffer);
            const int font = CreateFontToHandle(nullptr, 20, -1, fontTypeAntialiased);
            DrawRect(0, 0, 64, 64, 0x0000FFu, 1);
            DrawImage(10, 10, image, 0);
            DrawTextFormat(12, 12, 0xFFFFFFu, font, "%s", "A1");
            c.change(image, font);
            DrawImage(100, 10, image, 0);  // after the change, if it is still there
            if (!queued) want = screenNow();
            else EXPECT_TRUE(screenIs(want)) << c.name;
            DeleteImage(image);
            DeleteFont(font);
            if (!kitRunning()) {
                ASSERT_EQ(DxLib_Init(), 0);
            }
        }
    }
}

// A tile kept from the last frame still needs the draw that covered it: with
// no cover, a see-through draw again blends over what is there.
TEST_F(ScreenQueueTest, TilesWithoutACoverAreDrawnAgainOverWhatIsThere) {
    const int half = picture({0x80FFFFFFu}, 1, 1);
    std::vector<std::uint32_t> want;
    for (bool queued : {false, true}) {
        setScreenQueueing(queued);
        fillScreen(0);
        for (int frame = 0; frame < 3; ++frame) {
            DrawImageStretched(0, 0, 64, 64, half, 1);
            if (!queued && frame == 2) want = screenNow();
            (void)screenPixels();
        }
    }
    EXPECT_TRUE(screenIs(want));
    EXPECT_GT(pixel(5, 5) & 0xFF, 0xD0u);  // three halves of white over black
}

}  // namespace
