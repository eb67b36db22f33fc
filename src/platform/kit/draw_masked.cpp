// Drawing through a blend mask: the dissolve of a picture over the target,
// and the cross-fade of two pictures, whose rows are kept while a fade level
// is drawn again.
#include "platform/kit/draw_cache.h"
#include "platform/kit/draw_core.h"
#include "platform/kit/image.h"
#include "platform/kit/draw_queueing.h"
#include "platform/kit/pixel_rows.h"
#include "platform/kit/screen_queue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

// How a dissolve turns a mask luminance into an alpha: the table of the
// rule, and for the full border range (the game's) the same as a saturating
// subtraction of t.
struct MaskLevels {
    int range = 255;
    int t = 0;
    std::uint8_t level[256];
};

MaskLevels maskLevels(int border, int range) {
    MaskLevels l;
    l.range = std::clamp(range, 1, 255);
    l.t = maskOffset(border, l.range);
    for (int k = 0; k < 256; ++k) l.level[k] = static_cast<std::uint8_t>(maskLevel(k, l.t, l.range));
    return l;
}

// A masked draw of view rows [sy0, sy1) and columns [sx0, sx1) at (x, y) on
// an opaque target that is neither the picture nor the mask: each row's mask
// levels are made once, the mask repeating across it, and blended as a row.
// With `under`, an opaque picture of the same view drawn opaque, each target
// row is that picture's row with the dissolve blended over it, written once.
// With `keep`, each row written is also copied there, rows n pixels apart.
void drawMaskedRows(const Surface& s, const SourceView& v, const SourceView& m, const MaskLevels& l, bool trans, int x,
                    int y, int sx0, int sy0, int sx1, int sy1, const SourceView* under = nullptr,
                    std::uint32_t* keep = nullptr) {
    const int mw = m.vx1 - m.vx0, mh = m.vy1 - m.vy0;
    const int n = sx1 - sx0;
    const std::shared_ptr<const DrawCache> kept = lumaPlane(*m.holder);
    const bool sourceAlpha = trans && !allOpaque(*v.holder);
    thread_local std::vector<std::uint8_t> lumaRow, levels;
    levels.resize(static_cast<std::size_t>(n));
    if (!kept) lumaRow.resize(static_cast<std::size_t>(mw));
    for (int sy = sy0; sy < sy1; ++sy) {
        const int my = m.vy0 + sy % mh;
        const std::uint8_t* luma;
        if (kept) {
            luma = kept->luma.data() + static_cast<std::size_t>(m.oy + my) * m.stride + (m.ox + m.vx0);
        } else {
            for (int c = 0; c < mw; ++c) lumaRow[static_cast<std::size_t>(c)] = lumaOf(m.at(m.vx0 + c, my));
            luma = lumaRow.data();
        }
        for (int i = 0, c = sx0 % mw; i < n; c = 0) {
            const int len = std::min(mw - c, n - i);
            if (l.range == 255) {
                shiftLevelRow(levels.data() + i, luma + c, l.t, len);
            } else {
                for (int j = 0; j < len; ++j) levels[static_cast<std::size_t>(i + j)] = l.level[luma[c + j]];
            }
            i += len;
        }
        std::uint32_t* row = s.px + static_cast<std::size_t>(y + sy) * s.stride + (x + sx0);
        const std::uint32_t* src = v.base + static_cast<std::size_t>(v.oy + sy) * v.stride + (v.ox + sx0);
        if (under)
            blendFadeRow(row, under->base + static_cast<std::size_t>(under->oy + sy) * under->stride + (under->ox + sx0),
                         src, levels.data(), n);
        else
            blendLevelRow(row, src, levels.data(), sourceAlpha, n);
        if (keep) std::memcpy(keep + static_cast<std::size_t>(sy - sy0) * n, row, static_cast<std::size_t>(n) * 4);
    }
}

bool sameOwner(const std::weak_ptr<const DrawCache>& a, const std::weak_ptr<const DrawCache>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// The rows of the last cross-fade of fixed pictures on an opaque target.
// A fade level is drawn on several passes in turn; drawn again with the
// same pictures, level and place, it is a copy of these rows.
struct KeptFade {
    std::weak_ptr<const DrawCache> under, over, mask;
    std::vector<int> where;  // everything else the rows depend on
    std::vector<std::uint32_t> px;
};

std::vector<int> fadeKey(const SourceView& u, const SourceView& v, const SourceView& m, const MaskLevels& l, int x,
                         int y, int sx0, int sy0, int sx1, int sy1) {
    std::vector<int> key{l.t, l.range, x, y, sx0, sy0, sx1, sy1};
    for (const SourceView* w : {&u, &v, &m})
        key.insert(key.end(), {w->stride, w->ox, w->oy, w->vx0, w->vy0, w->vx1, w->vy1});
    return key;
}

}  // namespace

int DrawImageThroughMask(int x, int y, int image, int transparent, int mask, int border, int range) {
    if (queueingScreenDraws()) return queueMasked(x, y, image, transparent, mask, border, range);
    SourceView v, m;
    Surface s;
    if (!imageView(image, &v) || !imageView(mask, &m) || !currentSurface(&s)) return -1;
    if (border <= 0) return DrawImage(x, y, image, transparent);
    if (border >= 256) return 0;
    if (m.vx1 <= m.vx0 || m.vy1 <= m.vy0) return -1;
    const MaskLevels l = maskLevels(border, range);
    const int mw = m.vx1 - m.vx0, mh = m.vy1 - m.vy0;
    const int sx0 = std::max(v.vx0, -x), sy0 = std::max(v.vy0, -y);
    const int sx1 = std::min(v.vx1, s.w - x), sy1 = std::min(v.vy1, s.h - y);
    if (sx1 <= sx0 || sy1 <= sy0) return 0;
    const bool trans = transparent != 0;
    if (!s.alpha && v.holder != s.holder && m.holder != s.holder) {
        drawMaskedRows(s, v, m, l, trans, x, y, sx0, sy0, sx1, sy1);
        return 0;
    }
    // A target that keeps alpha, or one read while it is drawn: pixel by
    // pixel, in order.
    for (int sy = sy0; sy < sy1; ++sy) {
        std::uint32_t* row = s.px + static_cast<std::size_t>(y + sy) * s.stride;
        const int my = m.vy0 + sy % mh;
        for (int sx = sx0; sx < sx1; ++sx) {
            const std::uint32_t p = v.at(sx, sy);
            const std::uint32_t a = div255(alphaOf(p, trans) * l.level[lumaOf(m.at(m.vx0 + sx % mw, my))]);
            putPixel(row + (x + sx), p, a, s.alpha);
        }
    }
    return 0;
}

int drawCrossFade(int x, int y, int under, int over, int mask, int border, int range) {
    if (queueingScreenDraws()) return queueFade(x, y, under, over, mask, border, range);
    SourceView u, v, m;
    Surface s;
    if (!imageView(under, &u) || !imageView(over, &v) || !imageView(mask, &m) || !currentSurface(&s)) return -1;
    const bool sameView = u.vx0 == v.vx0 && u.vy0 == v.vy0 && u.vx1 == v.vx1 && u.vy1 == v.vy1;
    const bool apart = u.holder != s.holder && v.holder != s.holder && m.holder != s.holder;
    if (border <= 0 || border >= 256 || m.vx1 <= m.vx0 || m.vy1 <= m.vy0 || s.alpha || !apart || !sameView ||
        !allOpaque(*u.holder)) {
        const int drawn = DrawImage(x, y, under, 0);
        return DrawImageThroughMask(x, y, over, 0, mask, border, range) < 0 || drawn < 0 ? -1 : 0;
    }
    const int sx0 = std::max(v.vx0, -x), sy0 = std::max(v.vy0, -y);
    const int sx1 = std::min(v.vx1, s.w - x), sy1 = std::min(v.vy1, s.h - y);
    if (sx1 <= sx0 || sy1 <= sy0) return 0;
    const MaskLevels l = maskLevels(border, range);
    thread_local KeptFade kept;
    KeptFade now{fixedIdentity(*u.holder), fixedIdentity(*v.holder), fixedIdentity(*m.holder),
                 fadeKey(u, v, m, l, x, y, sx0, sy0, sx1, sy1), {}};
    // A fade made from the screen's queue is made again only on the tiles
    // that change, each time on another window: its rows are not kept.
    ScreenBox window;
    const bool keepable = !now.under.expired() && !now.over.expired() && !now.mask.expired() &&
                          !(s.backBuffer && screenDrawWindow(&window));
    const std::size_t n = static_cast<std::size_t>(sx1 - sx0);
    if (keepable && sameOwner(kept.under, now.under) && sameOwner(kept.over, now.over) &&
        sameOwner(kept.mask, now.mask) && kept.where == now.where) {
        for (int sy = sy0; sy < sy1; ++sy)
            std::memcpy(s.px + static_cast<std::size_t>(y + sy) * s.stride + (x + sx0),
                        kept.px.data() + static_cast<std::size_t>(sy - sy0) * n, n * 4);
        return 0;
    }
    if (!keepable) {
        drawMaskedRows(s, v, m, l, false, x, y, sx0, sy0, sx1, sy1, &u);
        return 0;
    }
    now.px = std::move(kept.px);
    now.px.resize(n * static_cast<std::size_t>(sy1 - sy0));
    kept = std::move(now);
    drawMaskedRows(s, v, m, l, false, x, y, sx0, sy0, sx1, sy1, &u, kept.px.data());
    return 0;
}
