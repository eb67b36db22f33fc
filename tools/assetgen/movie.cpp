#include "movie.h"

#include "canvas.h"
#include "mp4_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int fps = 24;
constexpr int frameCount = 8 * fps;

// One frame: a train runs through the station at dusk and the day's
// closing words fade in.
Canvas drawFrame(int i) {
    Canvas c(movieWidth, movieHeight, rgb(0, 0, 0));
    c.gradient(0, 0, movieWidth, 300, rgb(40, 40, 100), rgb(250, 150, 80));
    c.gradient(0, 300, movieWidth, 240, rgb(50, 44, 48), rgb(20, 18, 22));
    c.disc(700, 250, 40, rgb(255, 220, 150));
    c.fill(0, 300, movieWidth, 14, rgb(110, 100, 100));  // platform edge
    c.fill(0, 380, movieWidth, 4, rgb(170, 170, 180));   // rails
    c.fill(0, 404, movieWidth, 4, rgb(170, 170, 180));
    for (int x = -40 + (i * 6) % 60; x < movieWidth; x += 60) c.fill(x, 410, 30, 6, rgb(70, 60, 50));
    // The train: five cars running from right to left, slowing down.
    const double t = static_cast<double>(i) / frameCount;
    const double head = movieWidth + 40 - 1300 * (1 - (1 - t) * (1 - t));
    for (int car = 0; car < 5; ++car) {
        const int x = static_cast<int>(head) + car * 164;
        c.roundRect(x, 318, 160, 64, car == 0 ? 18 : 6, rgb(226, 230, 236));
        c.fill(x + 4, 356, 152, 8, rgb(40, 120, 60));
        for (int w = 0; w < 5; ++w) c.fill(x + 14 + 28 * w, 330, 18, 18, rgb(255, 226, 150));
    }
    const int alpha = std::clamp((i - 4 * fps) * 255 / (2 * fps), 0, 255);
    if (alpha > 0)
        c.textInBox(0, 440, movieWidth, 80, "本日の運転は終了しました",
                    {Face::mincho, 40, withAlpha(rgb(255, 255, 255), alpha), true});
    return c;
}

void toYuv(const Canvas& c, const YuvPlanes& f) {
    for (int y = 0; y < movieHeight; ++y)
        for (int x = 0; x < movieWidth; ++x) {
            const Argb p = c.at(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            f.y[y * f.yStride + x] = static_cast<std::uint8_t>((66 * r + 129 * g + 25 * b + 128) / 256 + 16);
        }
    for (int y = 0; y < movieHeight / 2; ++y)
        for (int x = 0; x < movieWidth / 2; ++x) {
            int r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                const Argb p = c.at(2 * x + k % 2, 2 * y + k / 2);
                r += (p >> 16) & 0xFF, g += (p >> 8) & 0xFF, b += p & 0xFF;
            }
            r /= 4, g /= 4, b /= 4;
            f.u[y * f.uStride + x] = static_cast<std::uint8_t>((-38 * r - 74 * g + 112 * b + 128) / 256 + 128);
            f.v[y * f.vStride + x] = static_cast<std::uint8_t>((112 * r - 94 * g - 18 * b + 128) / 256 + 128);
        }
}

}  // namespace

int writeEndingMovie(const std::string& path) {
    Mp4Plan plan;
    plan.width = movieWidth;
    plan.height = movieHeight;
    plan.fps = fps;
    plan.frameCount = frameCount;
    plan.gopSize = fps;
    plan.bitRate = 1500000;
    plan.bitExact = true;
    const int r = writeMp4(path, plan, [](int i, const YuvPlanes& planes) { toYuv(drawFrame(i), planes); });
    if (r == -2) std::fprintf(stderr, "assetgen: no MP4 muxer\n");
    if (r == -1) std::fprintf(stderr, "assetgen: could not write %s\n", path.c_str());
    return r == 0 ? 0 : -1;
}
