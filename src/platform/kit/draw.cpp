// Drawing on the current draw target: the target and its surface, the
// texture filter, and plain draws of rectangles and images. Stretched,
// turned and masked draws have files of their own; draws on the screen are
// queued (draw_queueing.h). Every loop runs over the intersection of the
// destination with the target and of the source with its buffer.
#include "platform/kit/draw_cache.h"
#include "platform/kit/draw_core.h"
#include "platform/kit/image.h"
#include "platform/kit/movie_internal.h"
#include "platform/kit/draw_queueing.h"
#include "platform/kit/pixel_rows.h"
#include "platform/kit/screen_queue.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace {

std::atomic<int> drawTarget{drawTargetBackBuffer};
std::atomic<int> textureFilter{0};

// A transparent draw of view rows [sy0, sy1) and columns [sx0, sx1) at
// (x, y) on an opaque target through the picture's runs: the same bytes as
// blending every pixel, as transparent pixels leave the target and opaque
// ones replace it.
void drawRuns(const Surface& s, const SourceView& v, const DrawCache& c, int x, int y, int sx0, int sy0, int sx1,
              int sy1) {
    RunTarget t;
    t.src = v.base;
    t.packed = c.packed.empty() ? nullptr : c.packed.data();
    t.srcStride = v.stride;
    t.dst = s.px;
    t.dstStride = s.stride;
    t.dx = x - v.ox;  // buffer column to target column
    t.dy = y - v.oy;  // buffer row to target row
    t.x0 = v.ox + sx0;
    t.x1 = v.ox + sx1;
    const std::uint32_t first = c.rowStart[static_cast<std::size_t>(v.oy + sy0)];
    const std::uint32_t last = c.rowStart[static_cast<std::size_t>(v.oy + sy1)];
    drawPixelRuns(t, c.runs.data() + first, last - first);
}

}  // namespace

bool currentSurface(Surface* out) {
    const int t = drawTarget.load();
    std::shared_ptr<PixelBuffer> buf;
    int ox = 0, oy = 0, w = 0, h = 0;
    if (t == drawTargetBackBuffer) {
        buf = screenBeingDrawn();
        w = buf->w;
        h = buf->h;
        // While the queue is made, a window of the screen.
        if (ScreenBox win; screenDrawWindow(&win)) {
            ox = win.x0;
            oy = win.y0;
            w = win.x1 - win.x0;
            h = win.y1 - win.y0;
        }
    } else {
        ImageRef ref;
        if (!findImage(t, &ref) || !ref.buf) return false;
        buf = std::move(ref.buf);
        // The target's own window, cut to its buffer.
        const int x0 = ref.clipX0, y0 = ref.clipY0, x1 = ref.clipX1, y1 = ref.clipY1;
        if (x1 <= x0 || y1 <= y0) return false;
        ox = x0;
        oy = y0;
        w = x1 - x0;
        h = y1 - y0;
    }
    // Draws write their target; a grab, which only reads it, just drops
    // what was kept about it a little early.
    buf->changes.fetch_add(1, std::memory_order_relaxed);
    out->stride = buf->w;
    out->px = buf->px.data() + static_cast<std::size_t>(oy) * buf->w + ox;
    out->w = w;
    out->h = h;
    out->alpha = buf->alpha && t != drawTargetBackBuffer;
    out->backBuffer = t == drawTargetBackBuffer;
    out->holder = std::move(buf);
    return true;
}

bool imageView(int handle, SourceView* out) {
    ImageRef ref;
    if (!findImage(handle, &ref) || !ref.buf) return false;
    if (ref.movie) {
        // A movie's frame may move on at any view.
        refreshMovieFrame(*ref.movie);
        ref.buf->changes.fetch_add(1, std::memory_order_relaxed);
    }
    out->base = ref.buf->px.data();
    out->stride = ref.buf->w;
    out->holder = std::move(ref.buf);
    out->ox = ref.ox;
    out->oy = ref.oy;
    out->w = ref.w;
    out->h = ref.h;
    out->vx0 = ref.clipX0 - ref.ox;
    out->vy0 = ref.clipY0 - ref.oy;
    out->vx1 = ref.clipX1 - ref.ox;
    out->vy1 = ref.clipY1 - ref.oy;
    if (out->vx1 < out->vx0) out->vx1 = out->vx0;
    if (out->vy1 < out->vy0) out->vy1 = out->vy0;
    return true;
}

int textureFilterMode() { return textureFilter.load(); }

unsigned int MakeColor(int r, int g, int b) {
    return (static_cast<unsigned>(std::clamp(r, 0, 255)) << 16) |
           (static_cast<unsigned>(std::clamp(g, 0, 255)) << 8) | static_cast<unsigned>(std::clamp(b, 0, 255));
}

int SetTextureFilter(int mode) {
    textureFilter.store(mode == 1 ? 1 : 0);
    return 0;
}

int SetDrawTarget(int target) {
    // Draws on another target may change what a queued draw reads.
    if (target != drawTargetBackBuffer) resolveScreen();
    if (target != drawTargetBackBuffer) {
        ImageRef ref;
        if (!findImage(target, &ref) || ref.kind != ImageKind::renderTarget) return -1;
    }
    drawTarget.store(target);
    return 0;
}

int GetDrawTarget() { return drawTarget.load(); }

int ClearScreen() {
    if (queueingScreenDraws()) return queueClear();
    Surface s;
    if (!currentSurface(&s)) return -1;
    for (int y = 0; y < s.h; ++y) std::fill_n(s.px + static_cast<std::size_t>(y) * s.stride, s.w, 0xFF000000u);
    return 0;
}

int DrawRect(int x1, int y1, int x2, int y2, unsigned int colour, int filled) {
    if (queueingScreenDraws()) return queueRect(x1, y1, x2, y2, colour, filled);
    Surface s;
    if (!currentSurface(&s)) return -1;
    const std::uint32_t c = (colour & 0xFFFFFFu) | 0xFF000000u;
    auto fill = [&](int ax, int ay, int bx, int by) {
        ax = std::max(ax, 0);
        ay = std::max(ay, 0);
        bx = std::min(bx, s.w);
        by = std::min(by, s.h);
        if (bx <= ax) return;
        for (int y = ay; y < by; ++y) std::fill_n(s.px + static_cast<std::size_t>(y) * s.stride + ax, bx - ax, c);
    };
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (filled) {
        fill(x1, y1, x2, y2);
    } else {
        fill(x1, y1, x2, y1 + 1);
        fill(x1, y2 - 1, x2, y2);
        fill(x1, y1, x1 + 1, y2);
        fill(x2 - 1, y1, x2, y2);
    }
    return 0;
}

int DrawImage(int x, int y, int image, int transparent) {
    if (queueingScreenDraws()) return queueImage(x, y, image, transparent);
    SourceView v;
    Surface s;
    if (!imageView(image, &v) || !currentSurface(&s)) return -1;
    // Source rows and columns that land inside the target.
    const int sx0 = std::max(v.vx0, -x), sy0 = std::max(v.vy0, -y);
    const int sx1 = std::min(v.vx1, s.w - x), sy1 = std::min(v.vy1, s.h - y);
    if (sx1 <= sx0 || sy1 <= sy0) return 0;
    const bool trans = transparent != 0;
    if (trans && !s.alpha) {
        if (auto runs = runsOf(*v.holder)) {
            drawRuns(s, v, *runs, x, y, sx0, sy0, sx1, sy1);
            return 0;
        }
    }
    // An opaque draw copies the rows as they are onto a target that keeps
    // alpha, and onto an opaque one when the picture is opaque already (a
    // picture with fixed pixels is never a draw target, so only a target
    // drawn on itself overlaps; the address sanitizer's memmove goes byte by
    // byte, so the others use memcpy).
    const bool asIs = !trans && (s.alpha || allOpaque(*v.holder));
    const bool overlaps = v.holder == s.holder;
    for (int sy = sy0; sy < sy1; ++sy) {
        const std::uint32_t* sp = &v.base[static_cast<std::size_t>(v.oy + sy) * v.stride + v.ox + sx0];
        std::uint32_t* dp = s.px + static_cast<std::size_t>(y + sy) * s.stride + (x + sx0);
        const int n = sx1 - sx0;
        if (asIs) {
            const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(std::uint32_t);
            if (overlaps)
                std::memmove(dp, sp, bytes);
            else
                std::memcpy(dp, sp, bytes);
            continue;
        }
        if (!trans) {
            for (int i = 0; i < n; ++i) dp[i] = sp[i] | 0xFF000000u;
            continue;
        }
        if (s.alpha) {
            for (int i = 0; i < n; ++i) putPixel(dp + i, sp[i], sp[i] >> 24, true);
        } else {
            blendRowOpaque(dp, sp, n);
        }
    }
    return 0;
}

const unsigned int* screenPixels() {
    resolveScreen();
    return screenBuffer()->px.data();
}
