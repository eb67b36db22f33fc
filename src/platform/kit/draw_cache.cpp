// What drawing keeps about pictures: runs of rows, opacity, luminance, and
// who a fixed picture is.
#include "platform/kit/draw_cache.h"

#include "platform/kit/draw_core.h"
#include "platform/kit/pixel_rows.h"

#include <algorithm>

std::mutex& drawCacheLock() {
    static std::mutex lock;
    return lock;
}

namespace {

// Runs of a picture's rows; false when the picture has too many short runs
// for them to pay (every pixel is then blended as it comes).
bool makeRuns(const PixelBuffer& buf, DrawCache* c) {
    constexpr std::size_t fewestPixelsPerRun = 16;
    const std::size_t limit = buf.px.size() / fewestPixelsPerRun + 1;
    std::size_t drawn = 0;  // pixels in the runs so far
    c->rowStart.reserve(static_cast<std::size_t>(buf.h) + 1);
    for (int y = 0; y < buf.h; ++y) {
        c->rowStart.push_back(static_cast<std::uint32_t>(c->runs.size()));
        const std::uint32_t* row = buf.px.data() + static_cast<std::size_t>(y) * buf.w;
        int x = 0;
        while (x < buf.w) {
            const std::uint32_t a = row[x] >> 24;
            if (a == 0) {
                ++x;
                continue;
            }
            const bool opaque = a == 255;
            const int start = x;
            while (x < buf.w && (row[x] >> 24) != 0 && ((row[x] >> 24) == 255) == opaque) ++x;
            c->runs.push_back({y, start, x, opaque, static_cast<std::uint32_t>(drawn)});
            drawn += static_cast<std::size_t>(x - start);
            if (c->runs.size() > limit) {
                c->runs.clear();
                c->rowStart.clear();
                return false;
            }
        }
    }
    c->rowStart.push_back(static_cast<std::uint32_t>(c->runs.size()));
    // Packed when the runs hold at most half the pixels, so that the copy
    // adds at most half the picture.
    if (drawn <= buf.px.size() / 2) {
        c->packed.reserve(drawn);
        for (const PixelRun& r : c->runs) {
            const std::uint32_t* row = buf.px.data() + static_cast<std::size_t>(r.y) * buf.w;
            c->packed.insert(c->packed.end(), row + r.x0, row + r.x1);
        }
    }
    return true;
}

// The cache of a fixed picture, made on first use; nullptr for a picture
// whose pixels may change. Called with the lock held.
DrawCache* fixedCacheLocked(PixelBuffer& buf) {
    if (!buf.fixedPixels) return nullptr;
    if (!buf.drawCache) buf.drawCache = std::make_shared<DrawCache>();
    return buf.drawCache.get();
}

}  // namespace

std::shared_ptr<const DrawCache> runsOf(PixelBuffer& buf) {
    constexpr int narrowest = 64;
    if (buf.w < narrowest) return nullptr;
    std::lock_guard<std::mutex> g(drawCacheLock());
    DrawCache* c = fixedCacheLocked(buf);
    if (!c) return nullptr;
    if (!c->runsMade) {
        c->runsMade = true;
        makeRuns(buf, c);
    }
    if (c->rowStart.empty()) return nullptr;
    return buf.drawCache;
}

bool allOpaque(PixelBuffer& buf) {
    std::lock_guard<std::mutex> g(drawCacheLock());
    DrawCache* c = fixedCacheLocked(buf);
    if (!c) return false;
    if (!c->opacityKnown) {
        c->opacityKnown = true;
        c->opaque = std::all_of(buf.px.begin(), buf.px.end(), [](std::uint32_t p) { return (p >> 24) == 0xFFu; });
    }
    return c->opaque;
}

std::shared_ptr<const DrawCache> lumaPlane(PixelBuffer& buf) {
    constexpr std::size_t largestKept = std::size_t{1} << 23;  // pixels
    if (buf.px.size() > largestKept) return nullptr;
    std::lock_guard<std::mutex> g(drawCacheLock());
    DrawCache* c = fixedCacheLocked(buf);
    if (!c) return nullptr;
    if (!c->lumaMade) {
        c->lumaMade = true;
        c->luma.resize(buf.px.size());
        std::transform(buf.px.begin(), buf.px.end(), c->luma.begin(), lumaOf);
    }
    return buf.drawCache;
}

std::weak_ptr<const DrawCache> fixedIdentity(PixelBuffer& buf) {
    std::lock_guard<std::mutex> g(drawCacheLock());
    if (!fixedCacheLocked(buf)) return {};
    return buf.drawCache;
}

void pixelsChanged(PixelBuffer& buf) {
    buf.changes.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> g(drawCacheLock());
    buf.fixedPixels = false;
    buf.drawCache.reset();
}

void pixelsFixed(PixelBuffer& buf) {
    std::lock_guard<std::mutex> g(drawCacheLock());
    buf.fixedPixels = true;
}
