// Time of a worst-case game frame on the software framebuffer, one core:
// an opaque background, three full-screen layers with transparency, 200
// rotated sprites, the boards' cells and a screen of text. Prints the mean,
// median and slowest of the repetitions.
#include "platform/backend/headless/headless.h"
#include "platform/kit/image.h"
#include "platform/kit/text_draw.h"
#include "platform/kit/window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Scene {
    int background = -1;
    int layers[3] = {-1, -1, -1};
    int sprite = -1;
    int cell = -1;
    int font = -1;
};

std::uint32_t hashOf(std::uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    return v ^ (v >> 16);
}

// A full-screen layer: `semi` is the share (0..100) of partly transparent
// pixels, `opaque` of opaque ones; the rest are fully transparent.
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

Scene makeScene(int semi, int opaque) {
    Scene s;
    std::vector<std::uint32_t> bg(static_cast<std::size_t>(kitScreenWidth) * kitScreenHeight);
    for (std::size_t i = 0; i < bg.size(); ++i) bg[i] = 0xFF000000u | hashOf(static_cast<std::uint32_t>(i / 64));
    s.background = createImageFromPixels(bg.data(), kitScreenWidth, kitScreenHeight, 0);
    for (int k = 0; k < 3; ++k) s.layers[k] = layer(k + 1, semi, opaque);
    s.sprite = solid(48, 24, 0xC0E0A040u);
    s.cell = solid(24, 32, 0xFF204080u);
    s.font = CreateFontToHandle("ＭＳＰゴシック", 20, -1, fontTypeAntialiased);
    return s;
}

enum Part { background = 1, layers = 2, sprites = 4, cells = 8, text = 16, all = 31 };

void drawFrame(const Scene& s, int parts = all) {
    if (parts & background) DrawImage(0, 0, s.background, 0);
    if (parts & layers)
        for (int k = 0; k < 3; ++k) DrawImage(0, 0, s.layers[k], 1);
    if (parts & sprites)
        for (int i = 0; i < 200; ++i)
            DrawImageRotated(40 + (i * 97) % 1840, 40 + (i * 53) % 940, 1.0, i * 0.0314f, s.sprite, 1);
    // Eleven departure boards of 3 rows x 24 cells.
    if (parts & cells)
        for (int b = 0; b < 11; ++b)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 24; ++c)
                    DrawImage(20 + (b % 2) * 960 + c * 26, 20 + (b / 2) * 170 + r * 36, s.cell, 1);
    if (parts & text) {
        DrawRect(0, 0, 1920, 40, MakeColor(240, 240, 240), 1);
        for (int line = 0; line < 44; ++line)
            DrawTextFormat(10, line * 23, MakeColor(16, 16, 16), s.font, "%02d:%02d  %s", line, line * 7 % 60,
                           "霧浜駅 発車 ｷﾘﾊﾏ 快速 普通 各駅停車 3番線 到着 ４両 定刻 遅延1分 DEST 東口方面");
    }
    FlipScreen();
}

void run(benchmark::State& state, int semi, int opaque, int parts = all) {
    registerHeadlessBackend();
    setenv("KH_BACKEND", "headless", 1);
    DxLib_Init();
    SetTextureFilter(1);
    const Scene s = makeScene(semi, opaque);
    drawFrame(s);  // glyph cache warm, as after the first frame of a game
    for (auto _ : state) drawFrame(s, parts);
    EndKit();
}

void BM_WorstFrame_AllLayersSemiTransparent(benchmark::State& state) { run(state, 100, 0); }
void BM_Frame_MostlyTransparentLayers(benchmark::State& state) { run(state, 10, 10); }
// Each part of the worst frame alone.
void BM_Part(benchmark::State& state) { run(state, 100, 0, static_cast<int>(state.range(0))); }

double slowest(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

}  // namespace

BENCHMARK(BM_WorstFrame_AllLayersSemiTransparent)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ComputeStatistics("max", slowest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Frame_MostlyTransparentLayers)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ComputeStatistics("max", slowest)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_Part)
    ->ArgName("part")
    ->Arg(background)
    ->Arg(layers)
    ->Arg(sprites)
    ->Arg(cells)
    ->Arg(text)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
