#include "frame_scene.h"

#include "platform/kit/image.h"
#include "platform/kit/text_draw.h"
#include "platform/kit/window.h"

#include <cstdint>
#include <vector>

namespace {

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
        const std::uint32_t h = hashOf(static_cast<std::uint32_t>(i / 16) * 31u + static_cast<std::uint32_t>(seed));
        const std::uint32_t pick = h % 100;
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

}  // namespace

FrameScene makeFrameScene(int semi, int opaque) {
    FrameScene s;
    std::vector<std::uint32_t> bg(static_cast<std::size_t>(kitScreenWidth) * kitScreenHeight);
    for (std::size_t i = 0; i < bg.size(); ++i) bg[i] = 0xFF000000u | hashOf(static_cast<std::uint32_t>(i / 64));
    s.background = createImageFromPixels(bg.data(), kitScreenWidth, kitScreenHeight, 0);
    for (int k = 0; k < 3; ++k) s.layers[k] = layer(k + 1, semi, opaque);
    s.sprite = solid(48, 24, 0xC0E0A040u);
    s.cell = solid(24, 32, 0xFF204080u);
    s.font = CreateFontToHandle("ＭＳＰゴシック", 20, -1, fontTypeAntialiased);
    return s;
}

void deleteFrameScene(const FrameScene& s) {
    DeleteImage(s.background);
    for (int k = 0; k < 3; ++k) DeleteImage(s.layers[k]);
    DeleteImage(s.sprite);
    DeleteImage(s.cell);
    DeleteFont(s.font);
}

void drawFrameScene(const FrameScene& s, int parts) {
    SetTextureFilter(1);
    if (parts & framePartBackground) DrawImage(0, 0, s.background, 0);
    if (parts & framePartLayers)
        for (int k = 0; k < 3; ++k) DrawImage(0, 0, s.layers[k], 1);
    if (parts & framePartSprites)
        for (int i = 0; i < 200; ++i)
            DrawImageRotated(40 + (i * 97) % 1840, 40 + (i * 53) % 940, 1.0, i * 0.0314f, s.sprite, 1);
    // Eleven departure boards of 3 rows x 24 cells.
    if (parts & framePartCells)
        for (int b = 0; b < 11; ++b)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 24; ++c)
                    DrawImage(20 + (b % 2) * 960 + c * 26, 20 + (b / 2) * 170 + r * 36, s.cell, 1);
    if (parts & framePartText) {
        DrawRect(0, 0, 1920, 40, MakeColor(240, 240, 240), 1);
        for (int line = 0; line < 44; ++line)
            DrawTextFormat(10, line * 23, MakeColor(16, 16, 16), s.font, "%02d:%02d  %s", line, line * 7 % 60,
                           "霧浜駅 発車 ｷﾘﾊﾏ 快速 普通 各駅停車 3番線 到着 ４両 定刻 遅延1分 DEST 東口方面");
    }
    FlipScreen();
}
