/*
 * Builds the benchmark's pictures from generated pixels and draws any chosen set of them as one
 * frame. makeFrameScene creates every image and the font through the kit, so the kit must already
 * be started. It returns their handles in a FrameScene, which drawFrameScene reads and
 * deleteFrameScene releases. drawFrameScene draws each part whose bit is set in `parts`, in a
 * fixed order, and presents the frame. The `step` argument alters only a few sprites' angles and
 * the first text line.
 */
#include "frame_scene.h"

#include "platform/kit/image.h"
#include "platform/kit/text_draw.h"
#include "platform/kit/window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Mixes the input bits through xor-shifts and multiplies, so neighbouring inputs give unrelated
// values. The same input always gives the same output.
std::uint32_t hashOf(std::uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    return v ^ (v >> 16);
}

// A full-screen layer in runs of 16 pixels of one kind.
int layer(int seed, int semi, int opaque) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(kitScreenWidth) * kitScreenHeight);
    for (std::size_t i = 0; i < px.size(); ++i) {
        // Dividing by 16 gives 16 consecutive pixels the same hash and so the same kind. The seed
        // makes each layer differ.
        const std::uint32_t h = hashOf(static_cast<std::uint32_t>(i / 16) * 31u + static_cast<std::uint32_t>(seed));
        const std::uint32_t pick = h % 100;
        // pick runs 0 to 99. Below `semi` the alpha is 0x20 plus 0 to 191 (range 32 to 223); below
        // `semi + opaque` it is 0xFF; otherwise 0. With semi = 100, every pixel is partly
        // transparent.
        const std::uint32_t alpha = pick < static_cast<std::uint32_t>(semi) ? 0x20u + (h >> 8) % 0xC0u
                                    : pick < static_cast<std::uint32_t>(semi + opaque) ? 0xFFu
                                                                                      : 0u;
        px[i] = (alpha << 24) | (h & 0xFFFFFFu);
    }
    return createImageFromPixels(px.data(), kitScreenWidth, kitScreenHeight, 1);
}

int solid(int w, int h, std::uint32_t argb) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, argb);
    for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(x)] = 0u;  // a transparent edge row
    return createImageFromPixels(px.data(), w, h, 1);
}

// A mask as the game's: tiles of a soft iris with grain, 640 x 512.
int blendMask() {
    const int w = 640, h = 512;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Normalised distance from the centre: 0 at the middle, 1 at the corners.
            const double d = std::hypot(x - w / 2.0, y - h / 2.0) / std::hypot(w / 2.0, h / 2.0);
            const double grain = (hashOf(static_cast<std::uint32_t>(y * w + x)) & 0xFF) / 255.0;
            // Grey mixes 80% distance with 20% grain. For example, the centre with grain 0 gives
            // 0, and a corner with grain 1 gives 255.
            const std::uint32_t g = static_cast<std::uint32_t>(std::clamp((d * 0.8 + grain * 0.2) * 255, 0.0, 255.0));
            px[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | (g << 16) | (g << 8) | g;
        }
    return createImageFromPixels(px.data(), w, h, 0);
}

}  // namespace

FrameScene makeFrameScene(int semi, int opaque) {
    FrameScene s;
    std::vector<std::uint32_t> bg(static_cast<std::size_t>(kitScreenWidth) * kitScreenHeight);
    // Runs of 64 pixels share one colour. `previous` below uses runs of 48 and an offset of 7, so
    // the two backgrounds differ almost everywhere.
    for (std::size_t i = 0; i < bg.size(); ++i) bg[i] = 0xFF000000u | hashOf(static_cast<std::uint32_t>(i / 64));
    s.background = createImageFromPixels(bg.data(), kitScreenWidth, kitScreenHeight, 0);
    for (std::size_t i = 0; i < bg.size(); ++i) bg[i] = 0xFF000000u | hashOf(static_cast<std::uint32_t>(i / 48) + 7u);
    s.previous = createImageFromPixels(bg.data(), kitScreenWidth, kitScreenHeight, 0);
    s.mask = blendMask();
    // A target, as a movie's frame, is never kept as a fixed picture.
    s.movie = CreateRenderTargetImage(960, 540, 0);
    // The movie target is filled by drawing `previous` into it. The draw target is then set back
    // to the back buffer, so later draws do not land in the movie.
    SetDrawTarget(s.movie);
    DrawImage(-480, -240, s.previous, 0);
    SetDrawTarget(drawTargetBackBuffer);
    for (int k = 0; k < 3; ++k) s.layers[k] = layer(k + 1, semi, opaque);
    s.sprite = solid(48, 24, 0xC0E0A040u);
    s.cell = solid(24, 32, 0xFF204080u);
    s.font = CreateFontToHandle("ＭＳＰゴシック", 20, -1, fontTypeAntialiased);
    return s;
}

void deleteFrameScene(const FrameScene& s) {
    DeleteImage(s.background);
    DeleteImage(s.previous);
    DeleteImage(s.mask);
    DeleteImage(s.movie);
    for (int k = 0; k < 3; ++k) DeleteImage(s.layers[k]);
    DeleteImage(s.sprite);
    DeleteImage(s.cell);
    DeleteFont(s.font);
}

void drawFrameScene(const FrameScene& s, int parts, int step) {
    SetTextureFilter(1);
    if (parts & framePartBackground) DrawImage(0, 0, s.background, 0);
    if (parts & framePartOtherBackground) DrawImage(0, 0, s.previous, 0);
    // Blend level 128 of 255: the dissolve half way.
    if (parts & framePartMasked) DrawImageThroughMask(0, 0, s.previous, 0, s.mask, 128, 255);
    // The box from (928, 162) to (1888, 702) is 960 x 540, the movie target's own size, so the
    // stretch is at scale 1.
    if (parts & framePartMovie) DrawImageStretched(928, 162, 1888, 702, s.movie, 0);
    if (parts & framePartLayers)
        for (int k = 0; k < 3; ++k) DrawImage(0, 0, s.layers[k], 1);
    // The 0.25 turn toggles with ((step + i) / 20 - i / 20) % 2. For i = 0 it is off for steps 0
    // to 19 and on at step 20.
    if (parts & framePartSprites)
        for (int i = 0; i < 200; ++i)
            DrawImageRotated(40 + (i * 97) % 1840, 40 + (i * 53) % 940, 1.0,
                             i * 0.0314f + ((step + i) / 20 - i / 20) % 2 * 0.25, s.sprite, 1);
    // Eleven departure boards of 3 rows x 24 cells.
    if (parts & framePartCells)
        for (int b = 0; b < 11; ++b)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 24; ++c)
                    DrawImage(20 + (b % 2) * 960 + c * 26, 20 + (b / 2) * 170 + r * 36, s.cell, 1);
    if (parts & framePartText) {
        DrawRect(0, 0, 1920, 40, MakeColor(240, 240, 240), 1);
        for (int line = 0; line < 44; ++line)
            DrawTextFormat(10, line * 23, MakeColor(16, 16, 16), s.font, "%02d:%02d  %s", line,
                           (line * 7 + (line == 0 ? step : 0)) % 60,
                           "霧浜駅 発車 ｷﾘﾊﾏ 快速 普通 各駅停車 3番線 到着 ４両 定刻 遅延1分 DEST 東口方面");
    }
    // Presents the frame after all the chosen parts are drawn.
    FlipScreen();
}
