// The kit's kinds of queued draw made again: each kind's replay reads the
// fields of its struct, as its key does (queued_draws.h).
#include "platform/kit/queued_draws.h"

#include "platform/kit/draw_core.h"
#include "platform/kit/image.h"

namespace {

// Makes a queued draw with the texture filter it was asked with.
struct FilterAs {
    int old;
    explicit FilterAs(int f) : old(textureFilterMode()) { SetTextureFilter(f); }
    ~FilterAs() { SetTextureFilter(old); }
    FilterAs(const FilterAs&) = delete;
    FilterAs& operator=(const FilterAs&) = delete;
};

}  // namespace

void replayDraw(const ClearDraw&, int, int) { ClearScreen(); }

void replayDraw(const RectDraw& d, int dx, int dy) {
    DrawRect(d.x1 - dx, d.y1 - dy, d.x2 - dx, d.y2 - dy, d.colour, d.filled);
}

void replayDraw(const ImageDraw& d, int dx, int dy) { DrawImage(d.x - dx, d.y - dy, d.image.handle, d.transparent); }

void replayDraw(const StretchedDraw& d, int dx, int dy) {
    FilterAs f(d.filter);
    DrawImageStretched(d.x1 - dx, d.y1 - dy, d.x2 - dx, d.y2 - dy, d.image.handle, d.transparent);
}

void replayDraw(const TurnedDraw& d, int dx, int dy) {
    FilterAs f(d.filter);
    DrawImageRotated(d.cx - dx, d.cy - dy, d.scale, d.angle, d.image.handle, d.transparent, d.mirror);
}

void replayDraw(const MaskedDraw& d, int dx, int dy) {
    DrawImageThroughMask(d.x - dx, d.y - dy, d.image.handle, d.transparent, d.mask.handle, d.border, d.range);
}

void replayDraw(const FadeDraw& d, int dx, int dy) {
    drawCrossFade(d.x - dx, d.y - dy, d.under.handle, d.over.handle, d.mask.handle, d.border.border, d.range);
}
