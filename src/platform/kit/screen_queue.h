// Draws on the back buffer wait in a queue and are made when the screen is
// next read: a present, a grab, a pixel read, or a draw target moving away.
// The screen is cut into tiles, and each tile keeps a hash of the draws that
// made it since the last draw that covered it opaquely. A tile whose hash is
// the one it had at the last read keeps its pixels, so a frame that changes a
// little costs little. The others are drawn again, draw by draw, on windows
// of the screen. Every drawing operation depends only on positions relative
// to the draw, so the bytes are those of drawing at once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "platform/kit/image.h"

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
    // Makes the draw on the current target with every position moved by
    // (-dx, -dy).
    void (*replay)(const QueuedDraw& draw, int dx, int dy) = nullptr;
    int arg[8] = {};
    double real[2] = {};
    int filter = 0;  // the texture filter when it was asked for
    ScreenBox box;    // every pixel it may write
    ScreenBox cover;  // pixels it makes opaque whatever lay under them
    std::uint64_t key = 0;  // everything its pixels depend on
    // For a draw whose pixels on some tiles stay as they were while its key
    // changes (a dissolve that is over there): the key of one tile, made
    // with what `tileData` holds.
    std::uint64_t (*tileKey)(const QueuedDraw& draw, int tile) = nullptr;
    std::shared_ptr<const void> tileData;
    // Its text, in the queue's own store (set by queueScreenDraw).
    std::uint32_t textAt = 0;
    std::uint32_t textLength = 0;
};

// Whether a draw on the current target is to be queued now: the target is
// the back buffer, queueing is on, and this thread is not making the queue.
bool queueingScreenDraws();
// Queues a draw with its text (copied); one whose box misses the screen is
// dropped.
void queueScreenDraw(QueuedDraw draw, const char* text = nullptr, std::size_t textLength = 0);
// The text of a draw being made (NUL-terminated).
const char* queuedDrawText(const QueuedDraw& draw);
// Makes every queued draw. Called before anything reads the screen or may
// change what a queued draw reads.
void resolveScreen();
// Drops the queue and what the tiles kept (the kit's start and end).
void forgetScreen();
// The window of the screen that this thread's draws write while the queue is
// made; false at every other time.
bool screenDrawWindow(ScreenBox* window);
// Queueing on or off; tests compare the two. Every draw queued is made first.
void setScreenQueueing(bool on);

// Hash steps for keys.
inline std::uint64_t mixKey(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15u + (h << 6) + (h >> 2);
    h *= 0xFF51AFD7ED558CCDu;
    return h ^ (h >> 32);
}
inline std::uint64_t keyOfInts(std::uint64_t h, std::initializer_list<long long> values) {
    for (long long v : values) h = mixKey(h, static_cast<std::uint64_t>(v));
    return h;
}

// What a queued draw needs of an image: its view (the window's rectangle in
// image coordinates) and a key for its pixels; false for a bad handle.
struct ImageShape {
    int w = 0, h = 0;
    int vx0 = 0, vy0 = 0, vx1 = 0, vy1 = 0;
    std::uint64_t key = 0;
};
bool imageShape(int handle, ImageShape* out);
