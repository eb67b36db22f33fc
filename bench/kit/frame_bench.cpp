// Time of game frames on the software framebuffer, one core. Each round
// times a plain full-screen copy (its buffers in cache) and two scenes, the
// worst case and a realistic one, three ways:
// - at once: every draw made when asked, as with queueing off; the drawing
//   of a frame in which every tile changes. No goal: it is the drawing's
//   own speed, to compare row paths (--path) and changes to the loops.
// - queued: the frame as the game makes it, through the screen's queue,
//   after the same scene a step before (ten sprites turn, a clock line
//   changes); most tiles keep their pixels. Goal: at most two copies (a
//   whole game pass costs about one).
// - redrawn: through the queue after a frame with another background, so
//   that every tile is drawn again. Goal: at most a tenth above at once, the
//   queue's own work.
// Then, at once, each part of the worst frame alone, the full-screen
// dissolve of a cross-fade at half way ("masked", which a fading tile costs)
// and the ending's movie frame stretched into its box ("movie"). A busy
// machine slows all of them alike; the table gives medians over the rounds
// in milliseconds and in copies. Run pinned to one core:
//   taskset -c 2 kit_frame_bench [rounds] [--path plain|sse2|avx2] [--only NAME]
// (NAME as in the table, for a profiler).
#include "frame_scene.h"

#include "platform/backend/headless/headless.h"

#include "platform/kit/pixel_rows.h"
#include "platform/kit/screen_queue.h"
#include "platform/kit/image.h"
#include "platform/kit/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <time.h>
#include <vector>

namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A goal: at most `most` copies, or at most `most` times the median of the
// item named `of`.
struct Goal {
    double most = 0;  // 0: no goal
    const char* of = nullptr;
};

struct Item {
    const char* name;
    Goal goal;
    std::function<void()> before;  // untimed, right before each timed run
    std::function<void()> run;
    std::vector<double> ms;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

const char* pathName(PixelRowPath p) {
    switch (p) {
        case PixelRowPath::plain:
            return "plain";
        case PixelRowPath::sse2:
            return "sse2";
        case PixelRowPath::avx2:
            return "avx2";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 300;
    std::string only;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else if (std::strcmp(argv[i], "--path") == 0 && i + 1 < argc) {
            path = argv[++i];
        } else {
            rounds = std::max(1, std::atoi(argv[i]));
        }
    }
    registerHeadlessBackend();
    setenv("KH_BACKEND", "headless", 1);
    if (DxLib_Init() != 0) {
        std::fprintf(stderr, "kit did not start\n");
        return 1;
    }
    if (!path.empty()) {
        const PixelRowPath p = path == "plain" ? PixelRowPath::plain
                               : path == "sse2" ? PixelRowPath::sse2
                                                : PixelRowPath::avx2;
        if (!selectPixelRowPath(p)) {
            std::fprintf(stderr, "this processor has no %s path\n", path.c_str());
            return 1;
        }
    }
    const FrameScene worst = makeWorstFrameScene();
    const FrameScene realistic = makeRealisticFrameScene();
    // The yardstick: one opaque full-screen copy between two buffers.
    const std::size_t screen = static_cast<std::size_t>(kitScreenWidth) * kitScreenHeight;
    std::vector<unsigned> from(screen, 0xFF102030u), to(screen, 0);
    auto copyScreen = [&] { std::memcpy(to.data(), from.data(), screen * sizeof(unsigned)); };
    auto atOnce = [] { setScreenQueueing(false); };
    // The queued frames: each after the frame a step before, or after one
    // with the other background; `step` moves on with every round.
    int step = 1;
    auto queuedAfter = [&step](const FrameScene* scene, bool otherBackground) {
        const int parts =
            otherBackground ? (framePartAll & ~framePartBackground) | framePartOtherBackground : framePartAll;
        return [&step, scene, parts] {
            setScreenQueueing(true);
            drawFrameScene(*scene, parts, ++step);
        };
    };
    auto queuedFrame = [&step](const FrameScene* scene) {
        return [&step, scene] { drawFrameScene(*scene, framePartAll, ++step); };
    };
    std::vector<Item> items = {
        // Copied twice, the second timed: the copy with its buffers in cache.
        {"copy", {}, copyScreen, copyScreen, {}},
        {"worst", {}, atOnce, [&] { drawFrameScene(worst); }, {}},
        {"worst.queued", {2.0}, queuedAfter(&worst, false), queuedFrame(&worst), {}},
        {"worst.redrawn", {1.1, "worst"}, queuedAfter(&worst, true), queuedFrame(&worst), {}},
        {"realistic", {}, atOnce, [&] { drawFrameScene(realistic); }, {}},
        {"real.queued", {2.0}, queuedAfter(&realistic, false), queuedFrame(&realistic), {}},
        {"real.redrawn", {1.1, "realistic"}, queuedAfter(&realistic, true), queuedFrame(&realistic), {}},
        {"background", {}, atOnce, [&] { drawFrameScene(worst, framePartBackground); }, {}},
        {"masked", {2.0}, atOnce, [&] { drawFrameScene(worst, framePartMasked); }, {}},
        {"movie", {}, atOnce, [&] { drawFrameScene(worst, framePartMovie); }, {}},
        {"layers", {}, atOnce, [&] { drawFrameScene(worst, framePartLayers); }, {}},
        {"sprites", {}, atOnce, [&] { drawFrameScene(worst, framePartSprites); }, {}},
        {"cells", {}, atOnce, [&] { drawFrameScene(worst, framePartCells); }, {}},
        {"text", {}, atOnce, [&] { drawFrameScene(worst, framePartText); }, {}},
        {"real.layers", {}, atOnce, [&] { drawFrameScene(realistic, framePartLayers); }, {}},
    };
    if (!only.empty())
        items.erase(std::remove_if(items.begin(), items.end(), [&](const Item& it) { return only != it.name; }),
                    items.end());
    for (Item& it : items) {  // caches warm, as after the first frame of a game
        it.before();
        it.run();
    }
    for (int r = 0; r < rounds; ++r)
        for (Item& it : items) {
            it.before();
            const double t0 = nowMs();
            it.run();
            it.ms.push_back(nowMs() - t0);
        }
    std::printf("row path %s, %d rounds; medians (p10..p90)\n", pathName(currentPixelRowPath()), rounds);
    auto medianOf = [&](const char* name) {
        for (const Item& it : items)
            if (name == std::string(it.name)) return median(it.ms);
        return 0.0;
    };
    const double copy = medianOf("copy");
    for (const Item& it : items) {
        const double m = median(it.ms);
        std::printf("%-13s %7.3f ms (%6.3f..%6.3f)", it.name, m, percentile(it.ms, 0.1), percentile(it.ms, 0.9));
        if (copy > 0) std::printf("  %5.2f copies", m / copy);
        if (it.goal.most > 0 && !it.goal.of && copy > 0)
            std::printf("  goal <= %.1f copies: %s", it.goal.most, m / copy <= it.goal.most ? "met" : "NOT MET");
        if (it.goal.most > 0 && it.goal.of && medianOf(it.goal.of) > 0) {
            const double times = m / medianOf(it.goal.of);
            std::printf("  %4.2f x %s, goal <= %.2f x: %s", times, it.goal.of, it.goal.most,
                        times <= it.goal.most ? "met" : "NOT MET");
        }
        std::printf("\n");
    }
    deleteFrameScene(worst);
    deleteFrameScene(realistic);
    EndKit();
    return 0;
}
