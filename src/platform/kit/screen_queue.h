// Draws on the back buffer wait in a queue and are made when the screen is
// next read: a present, a grab, a pixel read, or a change to what a queued
// draw reads. The screen is cut into tiles of 32 x 32 pixels. Each tile
// keeps a hash of the keys the draws on it have there, from the last draw
// that covered it whole (made it opaque whatever lay under it) on: a draw's
// key, or its key on that tile for a draw keyed tile by tile. A tile whose
// hash equals the one it had at the last read keeps its pixels, so a frame
// that changes a little costs little; the others are drawn again, draw by
// draw, through the same calls on windows of the screen. Every drawing
// operation depends only on positions relative to the draw, so the bytes are
// those of drawing at once.
//
// The contract that keeps those bytes:
// - A tile keeps its pixels only when a draw since the last read covered it
//   and the hash of the keys the draws from that cover on have there is
//   equal to the one it had then. A tile no draw covered depends on what lay
//   there before, and is drawn again.
// - Every key carries every input of its draw (one exception below): each
//   kind of draw is a struct of what its drawing reads, and its key is made
//   from every field of that struct (queued_draws.h). An image is keyed by
//   its buffer, the buffer's count of changes and its window, so a picture
//   drawn on or copied into has a new key; a movie's picture, whose frame
//   moves on by itself, has a new key at every draw. The kit core's
//   operations are queued in draw_queueing.cpp; text is queued in
//   text_draw.cpp, which measures its box with the font's glyphs, so that
//   the core needs no FreeType.
// - The exception: a cross-fade through a mask is keyed tile by tile, so
//   that a fade played over many frames redraws only the tiles its border
//   crosses. The draw's key holds every input but the border; on each tile
//   that key is mixed with what the border does there (fadeTileKey in
//   draw_queueing.cpp): all the mask's levels 0, all 255, or some between,
//   and then the border itself. No tile keeps stale pixels by this: the
//   border reaches a tile's bytes only through the mask's levels on it; a
//   level never falls as the mask's luminance rises, so the lowest and
//   highest luminances under the tile tell when its levels are all 0 or all
//   255; and two borders that both give all 0, or both all 255, give the
//   tile the same bytes.
// - Anything that changes what a queued draw reads makes the queue first,
//   so each draw is made with what it would have read at once: SetDrawTarget
//   to an image (draws on images), DeleteImage, CopyScreenToImage and
//   CopyScreenToSoftImage (they also read the screen), DeleteFont, EndKit and
//   setScreenQueueing. The screen's readers make it too: FlipScreen,
//   screenPixels and saveScreenPng. A movie's frame is the exception: a
//   queued draw of a movie shows the frame due when the screen is made.
// - Keys are 64-bit hashes; two different sets of draws with the same hash
//   on a tile would keep a stale tile. That chance is accepted.
//
// The check mode (KH_SCREEN_QUEUE_CHECK=1 in the environment when the kit
// starts) also makes every queued draw at once on a shadow of the screen and
// compares the two whenever the queue is made. A difference is written to
// stderr, naming the frame (counted over the program's presents, as the
// headless backend's frame dumps are) and the first pixel that differs, and
// the program aborts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/kit/image.h"
#include "platform/kit/queued_draws.h"

struct PixelBuffer;

// The screen's tiles, row by row.
constexpr int screenTileSide = 32;
constexpr int screenTileColumns = (kitScreenWidth + screenTileSide - 1) / screenTileSide;
constexpr int screenTileRows = (kitScreenHeight + screenTileSide - 1) / screenTileSide;
constexpr int screenTileCount = screenTileColumns * screenTileRows;

// A rectangle of screen pixels, right and bottom exclusive.
struct ScreenBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The smallest box holding both; an empty box adds nothing.
inline ScreenBox joinedBoxes(const ScreenBox& a, const ScreenBox& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {a.x0 < b.x0 ? a.x0 : b.x0, a.y0 < b.y0 ? a.y0 : b.y0, a.x1 > b.x1 ? a.x1 : b.x1, a.y1 > b.y1 ? a.y1 : b.y1};
}

struct QueuedDraw {
    QueuedDrawArgs args;  // the kind and everything its drawing reads
    // Makes the draw on the current target with every position moved by
    // (-dx, -dy): replayDraw of its kind.
    void (*replay)(const QueuedDraw& draw, int dx, int dy) = nullptr;
    std::uint64_t key = 0;  // drawKey of its kind
    // For a draw keyed tile by tile (a cross-fade through a mask): its key on
    // one tile, used there instead of `key`.
    std::uint64_t (*tileKey)(const QueuedDraw& draw, int tile) = nullptr;
    ScreenBox box;    // every pixel it may write
    ScreenBox cover;  // pixels it makes opaque whatever lay under them
};

template <class K>
void replayQueuedDraw(const QueuedDraw& draw, int dx, int dy) {
    replayDraw(*std::get_if<K>(&draw.args), dx, dy);
}

// A draw of kind K with its box and cover, keyed by every field of `kind`.
template <class K>
QueuedDraw queuedDrawOf(const K& kind, const ScreenBox& box, const ScreenBox& cover = {}) {
    QueuedDraw q;
    q.key = drawKey(kind);
    q.args = kind;
    q.replay = &replayQueuedDraw<K>;
    q.box = box;
    q.cover = cover;
    return q;
}

// Whether a draw on the current target is to be queued now: the target is
// the back buffer, queueing is on, and this thread is neither making the
// queue nor drawing the check mode's shadow.
bool queueingScreenDraws();
// Queues a draw; one whose box misses the screen is dropped. A text draw
// passes its text, which the queue copies into its store.
void queueScreenDraw(QueuedDraw draw, const char* text = nullptr, std::size_t textLength = 0);
// The text of a text draw being made (NUL-terminated).
const char* queuedDrawText(const QueuedText& text);
// Makes every queued draw. Called before anything reads the screen or may
// change what a queued draw reads.
void resolveScreen();
// The same before a present, which the check mode counts as a frame.
void resolveScreenForPresent();
// Drops the queue and what the tiles kept (the kit's end).
void forgetScreen();
// The same at the kit's start, which also reads whether the check mode is on.
void startScreenQueue();
// The window of the screen that this thread's draws write while the queue is
// made; false at every other time.
bool screenDrawWindow(ScreenBox* window);
// The buffer that a draw on the back buffer writes: the screen, or its
// shadow while the check mode draws at once.
std::shared_ptr<PixelBuffer> screenBeingDrawn();
// Queueing on or off; tests compare the two. Every draw queued is made first.
void setScreenQueueing(bool on);
