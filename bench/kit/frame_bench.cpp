// Time of game frames on the software framebuffer, one core. Each round
// times a plain full-screen copy (its buffers in cache), the worst-case
// frame, the realistic frame, each part of the worst frame alone, the
// full-screen dissolve of a cross-fade at half way ("masked") and the
// ending's movie frame stretched into its box ("movie"), so a
// busy machine slows all of them alike; the table gives medians over the rounds in milliseconds and in
// copies. Run pinned to one core: taskset -c 2 kit_frame_bench [rounds]
// [--path plain|sse2|avx2] [--only NAME] (NAME as in the table, for a
// profiler).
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

struct Item {
    const char* name;
    double goalCopies;  // 0: no goal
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
    // The drawing itself is timed: every draw is made when asked, not kept
    // for the screen's next read.
    setScreenQueueing(false);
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
    std::vector<Item> items = {
        // Copied twice, the second timed: the copy with its buffers in cache.
        {"copy", 0, [&] { std::memcpy(to.data(), from.data(), screen * sizeof(unsigned)); }, {}},
        {"worst", 7.0, [&] { drawFrameScene(worst); }, {}},
        {"realistic", 5.0, [&] { drawFrameScene(realistic); }, {}},
        {"background", 0, [&] { drawFrameScene(worst, framePartBackground); }, {}},
        {"masked", 2.0, [&] { drawFrameScene(worst, framePartMasked); }, {}},
        {"movie", 0, [&] { drawFrameScene(worst, framePartMovie); }, {}},
        {"layers", 0, [&] { drawFrameScene(worst, framePartLayers); }, {}},
        {"sprites", 0, [&] { drawFrameScene(worst, framePartSprites); }, {}},
        {"cells", 0, [&] { drawFrameScene(worst, framePartCells); }, {}},
        {"text", 0, [&] { drawFrameScene(worst, framePartText); }, {}},
        {"real.layers", 0, [&] { drawFrameScene(realistic, framePartLayers); }, {}},
    };
    if (!only.empty())
        items.erase(std::remove_if(items.begin(), items.end(), [&](const Item& it) { return only != it.name; }),
                    items.end());
    for (Item& it : items) it.run();  // caches warm, as after the first frame of a game
    for (int r = 0; r < rounds; ++r)
        for (Item& it : items) {
            if (&it == &items.front() && only.empty()) it.run();
            const double t0 = nowMs();
            it.run();
            it.ms.push_back(nowMs() - t0);
        }
    std::printf("row path %s, %d rounds; medians (p10..p90)\n", pathName(currentPixelRowPath()), rounds);
    const double copy = items.front().name == std::string("copy") ? median(items.front().ms) : 0.0;
    for (const Item& it : items) {
        const double m = median(it.ms);
        std::printf("%-11s %7.3f ms (%6.3f..%6.3f)", it.name, m, percentile(it.ms, 0.1), percentile(it.ms, 0.9));
        if (copy > 0) {
            std::printf("  %5.2f copies", m / copy);
            if (it.goalCopies > 0)
                std::printf("  goal <= %.1f: %s", it.goalCopies, m / copy <= it.goalCopies ? "met" : "NOT MET");
        }
        std::printf("\n");
    }
    deleteFrameScene(worst);
    deleteFrameScene(realistic);
    EndKit();
    return 0;
}
