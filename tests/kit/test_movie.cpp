/*
 * Writes a test MP4 by handing writeMp4 a plan and a callback that paints frame i one flat grey:
 * luma from levels[i], both chroma planes at 128. Returns true only when writeMp4 returns 0.
 */
#include "test_movie.h"

#include "mp4_writer.h"

bool writeTestMovie(const std::string& path, int w, int h, int fps, const std::vector<int>& levels) {
    Mp4Plan plan;
    plan.width = w;
    plan.height = h;
    plan.fps = fps;
    plan.frameCount = static_cast<int>(levels.size());
    plan.gopSize = 1;
    plan.bitRate = 2000000;
    const auto fill = [&](int i, const YuvPlanes& f) {
        // Scales 0..255 into luma 16..235: level 40 gives 16 + 8760/255 = 50, level 255 gives 235.
        const int yv = 16 + levels[static_cast<std::size_t>(i)] * 219 / 255;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) f.y[y * f.yStride + x] = static_cast<std::uint8_t>(yv);
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w / 2; ++x) {
                f.u[y * f.uStride + x] = 128;
                f.v[y * f.vStride + x] = 128;
            }
    };
    return writeMp4(path, plan, fill) == 0;
}
