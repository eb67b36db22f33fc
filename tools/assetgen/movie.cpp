#include "movie.h"

#include "canvas.h"
#include "mp4_writer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// The ending's last slide comes 139 s after the ending music starts and
// dissolves in over 65 frames (about 1.3 s, longer on a slow machine). The
// slide before it has a black box where the movie runs, so the movie must go
// on through the dissolve: from 139 s it fades into the last slide's own
// picture in the box and holds it until 143 s, and when it ends the box
// already shows what the last slide shows there. The scene changes slowly,
// so a few frames a second are enough and keep the file and its decoding
// small.
constexpr int fps = 4;
constexpr double lastSlideSeconds = 139;
constexpr double fadeSeconds = 1.5;
constexpr int seconds = 143;
constexpr int frameCount = seconds * fps + 1;

constexpr int horizon = 250;     // the town stands on it
constexpr int roofY = 118;
constexpr int platformTop = 300;
constexpr int railNear1 = 372, railFar1 = 390;    // track along the platform
constexpr int railNear2 = 470, railFar2 = 488;    // the through track in front

// 0..1 from a seed.
double unit(std::uint32_t seed) { return (hash32(seed) & 0xFFFF) / 65535.0; }

int clampByte(double v) { return std::clamp(static_cast<int>(v + 0.5), 0, 255); }

// How far the evening has gone, 0 (dusk) .. 255 (night), at t seconds.
int darkness(double t) { return clampByte(40 + 215 * std::min(1.0, t / 105.0)); }

// A colour of the day seen at darkness d: toward its night shade.
Argb dim(Argb day, Argb night, int d) { return mix(day, night, d); }

void drawSky(Canvas& c, double t, int d) {
    const Argb top = dim(rgb(70, 70, 140), rgb(6, 8, 28), d);
    const Argb low = dim(rgb(250, 150, 80), rgb(30, 34, 70), std::min(255, d + d / 3));
    c.gradient(0, 0, movieWidth, horizon, top, low);
    // The sun sets behind the town within the first forty seconds.
    const double sunY = 170 + 130 * std::min(1.0, t / 40.0);
    if (sunY < horizon + 40) c.disc(620, sunY, 36, rgb(255, 214, 140));
    // Stars come out once it is dark.
    const int starAlpha = clampByte((t - 60) * 6);
    for (std::uint32_t s = 0; s < 70 && starAlpha > 0; ++s) {
        const int x = static_cast<int>(unit(s * 3 + 1) * movieWidth);
        const int y = static_cast<int>(unit(s * 3 + 2) * (horizon - 90));
        const int a = starAlpha * (120 + static_cast<int>(unit(s * 3 + 3) * 135)) / 255;
        c.fill(x, y, 2, 2, withAlpha(rgb(240, 240, 255), a));
    }
    // The moon rises over the sea side.
    if (t > 70) {
        const double moonY = 150 - 80 * std::min(1.0, (t - 70) / 70.0);
        c.disc(840, moonY, 18, withAlpha(rgb(250, 246, 220), clampByte((t - 70) * 8)));
    }
}

// The town along the horizon; its windows light up one by one.
void drawTown(Canvas& c, double t, int d) {
    const Argb wall = dim(rgb(96, 84, 100), rgb(18, 18, 30), d);
    int x = 0;
    for (std::uint32_t b = 0; x < movieWidth; ++b) {
        const int w = 40 + static_cast<int>(unit(b * 7 + 101) * 60);
        const int h = 30 + static_cast<int>(unit(b * 7 + 102) * 90);
        c.fill(x, horizon - h, w - 4, h, wall);
        for (int wy = horizon - h + 8; wy < horizon - 8; wy += 14)
            for (int wx = x + 6; wx < x + w - 14; wx += 12) {
                const std::uint32_t k = static_cast<std::uint32_t>(wx * 977 + wy);
                const double on = 10 + unit(k) * 110;
                if (t >= on && unit(k + 5) < 0.7) c.fill(wx, wy, 6, 7, rgb(255, 214, 130));
            }
        x += w;
    }
    c.fill(0, horizon, movieWidth, platformTop - horizon, dim(rgb(84, 80, 76), rgb(16, 16, 22), d));
}

// The platform with its roof, lamps and name board; the lamps come on at 36 s.
void drawPlatform(Canvas& c, double t, int d) {
    const bool lamps = t >= 36;
    const Argb roof = dim(rgb(130, 120, 118), rgb(34, 32, 40), d);
    c.fill(0, roofY, movieWidth, 14, roof);
    for (int x = 40; x < movieWidth; x += 160) c.fill(x, roofY + 14, 8, platformTop - roofY - 14, roof);
    if (lamps)
        for (int x = 120; x < movieWidth; x += 160) {
            const double cone[8] = {x - 14.0, roofY + 18.0, x + 14.0, roofY + 18.0, x + 70.0, platformTop + 16.0,
                                    x - 70.0, platformTop + 16.0};
            c.polygon(cone, 4, withAlpha(rgb(255, 226, 150), 22));
        }
    c.fill(0, platformTop, movieWidth, 16, dim(rgb(150, 140, 130), rgb(60, 58, 64), d));
    if (lamps)
        for (int x = 120; x < movieWidth; x += 160)
            c.fill(x - 70, platformTop, 140, 16, withAlpha(rgb(255, 226, 150), 40));
    c.fill(0, platformTop + 16, movieWidth, 4, rgb(236, 200, 40));  // the edge line
    c.fill(0, platformTop + 20, movieWidth, railNear1 - platformTop - 20, dim(rgb(60, 54, 50), rgb(14, 14, 18), d));
    for (int x = 120; x < movieWidth; x += 160)
        c.fill(x - 16, roofY + 14, 32, 5, lamps ? rgb(255, 250, 230) : dim(rgb(200, 200, 200), rgb(60, 60, 70), d));
    // The name board hangs under the roof.
    const int bx = 380, by = roofY + 30;
    c.fill(bx + 20, roofY + 14, 4, 16, roof);
    c.fill(bx + 176, roofY + 14, 4, 16, roof);
    c.fill(bx, by, 200, 44, lamps ? rgb(240, 244, 250) : dim(rgb(220, 224, 230), rgb(70, 72, 80), d));
    c.frame(bx, by, 200, 44, 3, rgb(40, 60, 120));
    c.textInBox(bx, by + 2, 200, 40, "霧浜", {Face::gothic, 30, rgb(20, 30, 60), false});
}

void drawTrack(Canvas& c, int nearY, int farY, int d) {
    const Argb sleeper = dim(rgb(90, 74, 60), rgb(26, 22, 20), d);
    for (int x = 0; x < movieWidth; x += 24) c.fill(x, farY - 2, 12, 8, sleeper);
    const Argb rail = dim(rgb(180, 180, 190), rgb(90, 92, 110), d);
    c.fill(0, nearY, movieWidth, 4, rail);
    c.fill(0, farY, movieWidth, 4, rail);
}

struct TrainLook {
    Argb body;
    Argb band;
    int cars;
    int carLength;
    bool windows;
};

// A train with its front at x, running toward `dir` (-1 left, +1 right),
// standing on the rails at railY.
void drawTrain(Canvas& c, double frontX, int dir, int railY, const TrainLook& look, int d) {
    const int h = 56, top = railY - h - 10;
    const Argb body = dim(look.body, mix(look.body, rgb(10, 10, 20), 200), d);
    const Argb band = dim(look.band, mix(look.band, rgb(10, 10, 20), 160), d);
    const bool lit = d > 90;
    for (int k = 0; k < look.cars; ++k) {
        const double x0 = dir < 0 ? frontX + k * (look.carLength + 4) : frontX - (k + 1) * look.carLength - k * 4;
        const int x = static_cast<int>(std::lround(x0));
        if (x > movieWidth || x + look.carLength < 0) continue;
        c.roundRect(x, top, look.carLength, h, 8, body);
        c.fill(x + 4, top + 40, look.carLength - 8, 7, band);
        for (int w = x + 14; look.windows && w + 22 < x + look.carLength - 8; w += 30)
            c.fill(w, top + 12, 20, 20, lit ? rgb(255, 228, 160) : dim(rgb(150, 180, 200), rgb(40, 44, 60), d));
        // Bogies under both ends.
        for (const int bx : {x + 14, x + look.carLength - 50}) {
            c.fill(bx, railY - 10, 36, 6, rgb(24, 24, 28));
            c.disc(bx + 8, railY - 5, 5, rgb(40, 40, 44));
            c.disc(bx + 28, railY - 5, 5, rgb(40, 40, 44));
        }
    }
    // Head lights in front, tail lights behind.
    const double backX = frontX - dir * (look.cars * (look.carLength + 4) - 4);
    const double headX = dir < 0 ? frontX + 6 : frontX - 6;
    const double tailX = dir < 0 ? backX - 6 : backX + 6;
    c.disc(headX, top + 48, 4, rgb(255, 255, 220));
    c.disc(tailX, top + 48, 4, rgb(230, 40, 30));
}

// Where a train runs at time t: it comes in from beyond the right edge, slows
// down to stand with its front at stopX from `stop` to `leave`, and runs out
// to the left, speeding up.
double stoppingFront(double t, double arrive, double stop, double leave, double stopX) {
    if (t < stop) {
        const double u = (stop - t) / (stop - arrive);  // 1 .. 0
        return stopX + (movieWidth + 40 - stopX) * u * u;
    }
    if (t < leave) return stopX;
    const double u = t - leave;
    return stopX - 22 * u * u;
}

void drawTrains(Canvas& c, double t, int d) {
    const TrainLook local{rgb(222, 226, 232), rgb(40, 120, 60), 4, 200, true};
    const TrainLook express{rgb(240, 236, 228), rgb(200, 40, 40), 6, 220, true};
    const TrainLook freight{rgb(60, 64, 80), rgb(110, 60, 40), 9, 120, false};
    // Three locals call at the platform, the last of the day staying there.
    struct Call {
        double arrive, stop, leave;
    };
    for (const Call k : {Call{0, 14, 30}, Call{58, 72, 92}, Call{112, 128, 999}})
        if (t >= k.arrive && t < k.leave + 12)
            drawTrain(c, stoppingFront(t, k.arrive, k.stop, k.leave, 60), -1, railNear1, local, d);
    // An express and a freight pass on the front track.
    if (t >= 40 && t < 52) drawTrain(c, -40 + (t - 40) * 280, 1, railNear2, express, d);
    if (t >= 96 && t < 112) drawTrain(c, -40 + (t - 96) * 180, 1, railNear2, freight, d);
}

// One frame: the station from dusk to night, trains calling and passing, the
// day's closing words in the last seconds, then the fade into `last`, the
// last slide's part in the box.
void drawFrame(Canvas& c, int i, const Canvas& last) {
    const double t = std::min(static_cast<double>(i) / fps, lastSlideSeconds);
    const int d = darkness(t);
    c.clear(0, 0, movieWidth, movieHeight, rgb(0, 0, 0));
    drawSky(c, t, d);
    drawTown(c, t, d);
    drawPlatform(c, t, d);
    drawTrack(c, railNear1, railFar1, d);
    c.fill(0, railFar1 + 6, movieWidth, railNear2 - railFar1 - 6, dim(rgb(70, 62, 56), rgb(16, 15, 18), d));
    drawTrack(c, railNear2, railFar2, d);
    c.fill(0, railFar2 + 6, movieWidth, movieHeight - railFar2 - 6, dim(rgb(70, 62, 56), rgb(16, 15, 18), d));
    drawTrains(c, t, d);
    const int alpha = clampByte((t - 130) * 255 / 4);
    if (alpha > 0)
        c.textInBox(0, 490, movieWidth, 50, "本日の運転は終了しました",
                    {Face::mincho, 36, withAlpha(rgb(255, 255, 255), alpha), true});
    const int toLast = clampByte((static_cast<double>(i) / fps - lastSlideSeconds) * 255 / fadeSeconds);
    if (toLast == 0) return;
    for (int y = 0; y < movieHeight; ++y)
        for (int x = 0; x < movieWidth; ++x) c.set(x, y, mix(c.at(x, y), last.at(x, y), toLast));
}

// The part of the last slide under the box.
Canvas boxOf(const Canvas& picture) {
    Canvas box(movieWidth, movieHeight, rgb(0, 0, 0));
    for (int y = 0; y < movieHeight; ++y)
        for (int x = 0; x < movieWidth; ++x) {
            const int sx = movieBoxX + x, sy = movieBoxY + y;
            if (sx < picture.width() && sy < picture.height()) box.set(x, y, picture.at(sx, sy) | 0xFF000000u);
        }
    return box;
}

void toYuv(const Canvas& c, const YuvPlanes& f) {
    const Argb* px = c.pixels().data();
    for (int y = 0; y < movieHeight; ++y) {
        const Argb* row = px + static_cast<std::ptrdiff_t>(y) * movieWidth;
        std::uint8_t* out = f.y + static_cast<std::ptrdiff_t>(y) * f.yStride;
        for (int x = 0; x < movieWidth; ++x) {
            const Argb p = row[x];
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            out[x] = static_cast<std::uint8_t>((66 * r + 129 * g + 25 * b + 128) / 256 + 16);
        }
    }
    // Each chroma sample from the mean of its 2 x 2 pixels.
    for (int y = 0; y < movieHeight / 2; ++y) {
        const Argb* top = px + static_cast<std::ptrdiff_t>(2 * y) * movieWidth;
        const Argb* bottom = top + movieWidth;
        std::uint8_t* u = f.u + static_cast<std::ptrdiff_t>(y) * f.uStride;
        std::uint8_t* v = f.v + static_cast<std::ptrdiff_t>(y) * f.vStride;
        for (int x = 0; x < movieWidth / 2; ++x) {
            int r = 0, g = 0, b = 0;
            for (const Argb p : {top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]})
                r += (p >> 16) & 0xFF, g += (p >> 8) & 0xFF, b += p & 0xFF;
            r /= 4, g /= 4, b /= 4;
            u[x] = static_cast<std::uint8_t>((-38 * r - 74 * g + 112 * b + 128) / 256 + 128);
            v[x] = static_cast<std::uint8_t>((112 * r - 94 * g - 18 * b + 128) / 256 + 128);
        }
    }
}

}  // namespace

int writeEndingMovie(const std::string& path, const Canvas& lastPicture) {
    Mp4Plan plan;
    plan.width = movieWidth;
    plan.height = movieHeight;
    plan.fps = fps;
    plan.frameCount = frameCount;
    plan.gopSize = 10 * fps;
    plan.bitRate = 400000;
    plan.bitExact = true;
    // One canvas drawn over for every frame: no fresh frame-sized allocation each time.
    Canvas canvas(movieWidth, movieHeight);
    const Canvas last = boxOf(lastPicture);
    const int r = writeMp4(path, plan, [&canvas, &last](int i, const YuvPlanes& planes) {
        drawFrame(canvas, i, last);
        toYuv(canvas, planes);
    });
    if (r == -2) std::fprintf(stderr, "assetgen: no MP4 muxer\n");
    if (r == -1) std::fprintf(stderr, "assetgen: could not write %s\n", path.c_str());
    return r == 0 ? 0 : -1;
}
