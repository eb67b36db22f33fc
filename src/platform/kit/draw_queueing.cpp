// The queueing halves of the kit core's drawing operations: each finds its
// draw's box, cover and inputs and queues it. Text is queued in
// text_draw.cpp, which measures its box with the font's glyphs. The key of
// each is drawKey of its struct (queued_draws.h); a cross-fade through a
// mask also has a key per tile (fadeTileKey).
#include "platform/kit/draw_queueing.h"

#include "platform/kit/draw_cache.h"
#include "platform/kit/draw_core.h"
#include "platform/kit/image.h"
#include "platform/kit/image_table.h"
#include "platform/kit/queued_draws.h"
#include "platform/kit/screen_queue.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <mutex>
#include <utility>
#include <vector>

// The mask's luminances under each tile of a fade of the view `box` drawn at
// (x, y): the lowest and highest (lo > hi where it masks nothing). A
// dissolve's pixels on a tile stay as they are while every level there is 0,
// or every level 255.
struct FadeTiles {
    std::uint64_t maskKey = 0;
    int x = 0, y = 0;
    ScreenBox box;
    std::uint8_t lo[screenTileCount];
    std::uint8_t hi[screenTileCount];
};

namespace {

// Bumped for every draw of a movie, whose pixels move on by themselves.
std::atomic<std::uint64_t> uniques{0};

ImageInput inputOf(int handle, const ImageShape& shape) { return {handle, shape.key}; }

ScreenBox viewAt(int x, int y, const ImageShape& v) { return {x + v.vx0, y + v.vy0, x + v.vx1, y + v.vy1}; }

std::shared_ptr<const FadeTiles> makeFadeTiles(const SourceView& m, std::uint64_t maskKey, int x, int y,
                                               const ScreenBox& box) {
    auto f = std::make_shared<FadeTiles>();
    f->maskKey = maskKey;
    f->x = x;
    f->y = y;
    f->box = box;
    std::fill(std::begin(f->lo), std::end(f->lo), std::uint8_t{255});
    std::fill(std::begin(f->hi), std::end(f->hi), std::uint8_t{0});
    const int mw = m.vx1 - m.vx0, mh = m.vy1 - m.vy0;
    const std::shared_ptr<const DrawCache> kept = lumaPlane(*m.holder);
    for (int sy = box.y0; sy < box.y1; ++sy) {
        const int my = m.vy0 + (sy - y) % mh;
        std::uint8_t* lo = f->lo + (sy / screenTileSide) * screenTileColumns;
        std::uint8_t* hi = f->hi + (sy / screenTileSide) * screenTileColumns;
        for (int sx = box.x0; sx < box.x1; ++sx) {
            const int mx = m.vx0 + (sx - x) % mw;
            const std::uint8_t k = kept ? kept->luma[static_cast<std::size_t>(m.oy + my) * m.stride + (m.ox + mx)]
                                        : lumaOf(m.at(mx, my));
            const int t = sx / screenTileSide;
            lo[t] = std::min(lo[t], k);
            hi[t] = std::max(hi[t], k);
        }
    }
    return f;
}

// Kept for the last few fades: a fade is drawn on many passes in turn.
std::shared_ptr<const FadeTiles> fadeTilesOf(const SourceView& m, std::uint64_t maskKey, int x, int y,
                                             const ScreenBox& box) {
    static std::mutex lock;
    static std::vector<std::shared_ptr<const FadeTiles>> kept;
    std::lock_guard<std::mutex> g(lock);
    for (const auto& f : kept)
        if (f->maskKey == maskKey && f->x == x && f->y == y && f->box.x0 == box.x0 && f->box.y0 == box.y0 &&
            f->box.x1 == box.x1 && f->box.y1 == box.y1)
            return f;
    auto f = makeFadeTiles(m, maskKey, x, y, box);
    if (kept.size() >= 4) kept.erase(kept.begin());
    kept.push_back(f);
    return f;
}

// A tile's key of a fade keyed by tile: what the fade's levels are there, 0
// or 255 on all of its pixels, or the border itself.
std::uint64_t fadeTileKey(const QueuedDraw& d, int tile) {
    const FadeDraw& fade = *std::get_if<FadeDraw>(&d.args);
    const FadeTiles& f = *fade.border.tiles;
    const int lo = f.lo[tile], hi = f.hi[tile];
    if (lo > hi) return d.key;
    const int border = fade.border.border, range = std::clamp(fade.range, 1, 255);
    const int t = maskOffset(border, range);
    if (maskLevel(hi, t, range) == 0) return mixKey(d.key, 1);
    if (maskLevel(lo, t, range) == 255) return mixKey(d.key, 2);
    return mixKey(d.key, 3 + static_cast<std::uint64_t>(border));
}

}  // namespace

bool imageShape(int handle, ImageShape* out) {
    ImageFigures ref;
    if (!findImageFigures(handle, &ref)) return false;
    out->w = ref.w;
    out->h = ref.h;
    out->vx0 = ref.clipX0 - ref.ox;
    out->vy0 = ref.clipY0 - ref.oy;
    out->vx1 = std::max(ref.clipX1 - ref.ox, out->vx0);
    out->vy1 = std::max(ref.clipY1 - ref.oy, out->vy0);
    const std::uint64_t unique = ref.movie ? uniques.fetch_add(1, std::memory_order_relaxed) + 1 : 0;
    std::uint64_t key = 0x243F6A8885A308D3u;
    for (long long v : {static_cast<long long>(ref.serial), static_cast<long long>(ref.changes),
                        static_cast<long long>(ref.ox), static_cast<long long>(ref.oy), static_cast<long long>(ref.w),
                        static_cast<long long>(ref.h), static_cast<long long>(out->vx0),
                        static_cast<long long>(out->vy0), static_cast<long long>(out->vx1),
                        static_cast<long long>(out->vy1), static_cast<long long>(unique)})
        key = mixKey(key, static_cast<std::uint64_t>(v));
    out->key = key;
    return true;
}

int queueClear() {
    const ScreenBox screen{0, 0, kitScreenWidth, kitScreenHeight};
    queueScreenDraw(queuedDrawOf(ClearDraw{}, screen, screen));
    return 0;
}

int queueRect(int x1, int y1, int x2, int y2, unsigned int colour, int filled) {
    const RectDraw kind{x1, y1, x2, y2, colour & 0xFFFFFFu, filled != 0};
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // An outline of a rectangle less than two pixels high or wide still
    // writes its first row and column.
    const ScreenBox box{x1, y1, std::max(x2, x1 + 1), std::max(y2, y1 + 1)};
    queueScreenDraw(queuedDrawOf(kind, box, filled ? ScreenBox{x1, y1, x2, y2} : ScreenBox{}));
    return 0;
}

int queueImage(int x, int y, int image, int transparent) {
    ImageShape v;
    if (!imageShape(image, &v)) return -1;
    const ScreenBox box = viewAt(x, y, v);
    queueScreenDraw(queuedDrawOf(ImageDraw{x, y, inputOf(image, v), transparent != 0}, box,
                                 transparent ? ScreenBox{} : box));
    return 0;
}

int queueStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
    ImageShape v;
    if (!imageShape(image, &v)) return -1;
    if (x2 <= x1 || y2 <= y1 || v.w <= 0 || v.h <= 0 || v.vx1 <= v.vx0 || v.vy1 <= v.vy0) return 0;
    const StretchedDraw kind{x1, y1, x2, y2, inputOf(image, v), transparent != 0, textureFilterMode()};
    queueScreenDraw(queuedDrawOf(kind, {x1, y1, x2, y2}));
    return 0;
}

int queueTurned(int cx, int cy, double scale, double angle, int image, int transparent, int mirror) {
    ImageShape v;
    if (!imageShape(image, &v)) return -1;
    if (v.vx1 <= v.vx0 || v.vy1 <= v.vy0) return 0;
    TurnedSize ts;
    if (!turnedSize(v.w, v.h, scale, angle, &ts)) return 0;
    const TurnedDraw kind{cx, cy, scale, angle, inputOf(image, v), transparent != 0, mirror != 0, textureFilterMode()};
    const ScreenBox box{static_cast<int>(std::floor(cx - ts.ex)) - 1, static_cast<int>(std::floor(cy - ts.ey)) - 1,
                        static_cast<int>(std::ceil(cx + ts.ex)) + 1, static_cast<int>(std::ceil(cy + ts.ey)) + 1};
    queueScreenDraw(queuedDrawOf(kind, box));
    return 0;
}

int queueMasked(int x, int y, int image, int transparent, int mask, int border, int range) {
    ImageShape v, m;
    if (!imageShape(image, &v) || !imageShape(mask, &m)) return -1;
    if (border <= 0) return queueImage(x, y, image, transparent);
    if (border >= 256) return 0;
    if (m.vx1 <= m.vx0 || m.vy1 <= m.vy0) return -1;
    const MaskedDraw kind{x, y, inputOf(image, v), transparent != 0, inputOf(mask, m), border, range};
    queueScreenDraw(queuedDrawOf(kind, viewAt(x, y, v)));
    return 0;
}

int queueFade(int x, int y, int under, int over, int mask, int border, int range) {
    ImageShape u, v, m;
    if (!imageShape(under, &u) || !imageShape(over, &v) || !imageShape(mask, &m)) return -1;
    const bool maskUsed = border > 0 && border < 256;
    const bool maskEmpty = m.vx1 <= m.vx0 || m.vy1 <= m.vy0;
    // The picture under is drawn opaque on every path.
    const ScreenBox cover = viewAt(x, y, u);
    const ScreenBox overBox = viewAt(x, y, v);
    // Where the mask is used, each tile's key holds what the border does
    // there instead of the draw's key.
    FadeBorder keyed{border, nullptr};
    SourceView mv;
    if (maskUsed && !maskEmpty && imageView(mask, &mv)) {
        const ScreenBox masked{std::max(overBox.x0, 0), std::max(overBox.y0, 0), std::min(overBox.x1, kitScreenWidth),
                               std::min(overBox.y1, kitScreenHeight)};
        keyed.tiles = fadeTilesOf(mv, m.key, x, y, masked);
    }
    const FadeDraw kind{x, y, inputOf(under, u), inputOf(over, v), inputOf(mask, m), keyed, range};
    QueuedDraw q = queuedDrawOf(kind, joinedBoxes(cover, overBox), cover);
    if (keyed.tiles) q.tileKey = fadeTileKey;
    queueScreenDraw(std::move(q));
    return maskUsed && maskEmpty ? -1 : 0;
}
