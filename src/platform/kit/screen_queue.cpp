// The screen's queue of draws and what its tiles keep (see screen_queue.h).
#include "platform/kit/screen_queue.h"

#include "platform/kit/image.h"
#include "platform/kit/image_table.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int tileSide = screenTileSide;
constexpr int tileColumns = screenTileColumns;
constexpr int tileRows = screenTileRows;
constexpr int tileCount = screenTileCount;
constexpr std::uint64_t tileSeed = 0x6A09E667F3BCC909u;

struct Queue {
    std::mutex lock;
    std::atomic<bool> on{true};
    std::vector<QueuedDraw> draws;
    std::string texts;
    // The last frame's, emptied: their room is used again.
    std::vector<QueuedDraw> spareDraws;
    std::string spareTexts;
};

Queue& queue() {
    static auto* q = new Queue();
    return *q;
}

// What each tile was made of at the last read: the hash of the draws since
// its last cover, valid only when a draw covered it (else its pixels also
// depend on what lay there before).
struct Tiles {
    std::mutex lock;  // held while the queue is made
    std::uint64_t hash[tileCount] = {};
    bool valid[tileCount] = {};
};

Tiles& tiles() {
    static auto* t = new Tiles();
    return *t;
}

thread_local bool making = false;
thread_local ScreenBox window;
thread_local const std::string* textsBeingMade = nullptr;

// The check mode: a shadow of the screen on which every queued draw is also
// made at once, and the frames presented over the program's life.
struct Check {
    std::atomic<bool> on{false};
    std::shared_ptr<PixelBuffer> shadow;
    std::atomic<std::uint64_t> frames{0};
};

Check& check() {
    static auto* c = new Check();
    return *c;
}

thread_local bool drawingShadow = false;

bool intersects(const ScreenBox& a, const ScreenBox& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

ScreenBox onScreen(const ScreenBox& b) {
    return {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, kitScreenWidth), std::min(b.y1, kitScreenHeight)};
}

// The columns or rows of tiles [*first, *last] that a box touches, and
// [*inFirst, *inLast] those it holds whole (empty when *inFirst > *inLast).
void tileSpan(int lo, int hi, int limit, int* first, int* last, int* inFirst, int* inLast) {
    *first = lo / tileSide;
    *last = (hi - 1) / tileSide;
    *inFirst = (lo + tileSide - 1) / tileSide;
    // A last tile cut by the screen's edge is held when the box reaches the edge.
    *inLast = hi >= limit ? *last : hi / tileSide - 1;
}

// The hashes of this frame's tiles, and the index of the last draw that
// covered each (-1: none).
void hashTiles(const std::vector<QueuedDraw>& draws, std::vector<std::uint64_t>* hash, std::vector<int>* coverAt) {
    hash->assign(tileCount, tileSeed);
    coverAt->assign(tileCount, -1);
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const QueuedDraw& d = draws[i];
        int tx0, tx1, ty0, ty1, cx0 = 1, cx1 = 0, cy0 = 1, cy1 = 0, unused0, unused1;
        tileSpan(d.box.x0, d.box.x1, kitScreenWidth, &tx0, &tx1, &unused0, &unused1);
        tileSpan(d.box.y0, d.box.y1, kitScreenHeight, &ty0, &ty1, &unused0, &unused1);
        if (!d.cover.empty()) {
            tileSpan(d.cover.x0, d.cover.x1, kitScreenWidth, &unused0, &unused1, &cx0, &cx1);
            tileSpan(d.cover.y0, d.cover.y1, kitScreenHeight, &unused0, &unused1, &cy0, &cy1);
        }
        for (int ty = ty0; ty <= ty1; ++ty) {
            const bool coveredRow = ty >= cy0 && ty <= cy1;
            std::uint64_t* h = hash->data() + static_cast<std::size_t>(ty) * tileColumns;
            int* c = coverAt->data() + static_cast<std::size_t>(ty) * tileColumns;
            for (int tx = tx0; tx <= tx1; ++tx) {
                if (coveredRow && tx >= cx0 && tx <= cx1) {
                    h[tx] = tileSeed;
                    c[tx] = static_cast<int>(i);
                }
                h[tx] = mixKey(h[tx], d.tileKey ? d.tileKey(d, ty * tileColumns + tx) : d.key);
            }
        }
    }
}

// The tiles to draw again as rectangles: runs along each row of tiles, a run
// joined with the one above it when they span the same columns.
std::vector<ScreenBox> dirtyRectangles(const std::vector<bool>& dirty) {
    std::vector<ScreenBox> out;  // in tiles while being made
    std::vector<std::size_t> open, stillOpen;
    for (int ty = 0; ty < tileRows; ++ty) {
        stillOpen.clear();
        for (int tx = 0; tx < tileColumns;) {
            if (!dirty[static_cast<std::size_t>(ty * tileColumns + tx)]) {
                ++tx;
                continue;
            }
            const int start = tx;
            while (tx < tileColumns && dirty[static_cast<std::size_t>(ty * tileColumns + tx)]) ++tx;
            auto same = std::find_if(open.begin(), open.end(),
                                     [&](std::size_t r) { return out[r].x0 == start && out[r].x1 == tx; });
            if (same != open.end()) {
                out[*same].y1 = ty + 1;
                stillOpen.push_back(*same);
            } else {
                out.push_back({start, ty, tx, ty + 1});
                stillOpen.push_back(out.size() - 1);
            }
        }
        open.swap(stillOpen);
    }
    for (ScreenBox& r : out) r = onScreen({r.x0 * tileSide, r.y0 * tileSide, r.x1 * tileSide, r.y1 * tileSide});
    return out;
}

// Makes the draws that touch one rectangle, on a window of the screen that is
// that rectangle, from the first draw any of its tiles needs.
void drawRectangle(const std::vector<QueuedDraw>& draws, const std::vector<int>& coverAt, const ScreenBox& r) {
    int from = static_cast<int>(draws.size());
    for (int ty = r.y0 / tileSide; ty * tileSide < r.y1; ++ty)
        for (int tx = r.x0 / tileSide; tx * tileSide < r.x1; ++tx)
            from = std::min(from, std::max(coverAt[static_cast<std::size_t>(ty * tileColumns + tx)], 0));
    window = r;
    for (std::size_t i = static_cast<std::size_t>(from); i < draws.size(); ++i)
        if (intersects(draws[i].box, r)) draws[i].replay(draws[i], r.x0, r.y0);
}

// Makes a draw at once on the check mode's shadow, as it is made when
// queueing is off.
void drawOnShadow(const QueuedDraw& draw, const char* text, std::size_t textLength) {
    QueuedDraw once = draw;
    std::string onlyText;
    if (auto* t = std::get_if<TextDraw>(&once.args); t && text) {
        onlyText.assign(text, textLength);
        t->text.at = 0;
    }
    const std::string* texts = textsBeingMade;
    textsBeingMade = &onlyText;
    drawingShadow = true;
    once.replay(once, 0, 0);
    drawingShadow = false;
    textsBeingMade = texts;
}

// The shadow made the same as the screen, where the two may part: when the
// queue starts, ends or is switched back on.
void copyScreenToShadow() {
    Check& c = check();
    if (!c.on.load(std::memory_order_relaxed)) return;
    const auto screen = screenBuffer();
    std::memcpy(c.shadow->px.data(), screen->px.data(), screen->px.size() * sizeof(std::uint32_t));
}

// Compares the screen just made with the shadow; a difference ends the
// program with a line naming the frame and the first pixel that differs.
void compareWithShadow() {
    Check& c = check();
    const auto screen = screenBuffer();
    const std::uint32_t* made = screen->px.data();
    const std::uint32_t* once = c.shadow->px.data();
    const std::size_t n = screen->px.size();
    if (std::memcmp(made, once, n * sizeof(std::uint32_t)) == 0) return;
    std::size_t first = 0;
    while (made[first] == once[first]) ++first;
    std::size_t differing = 0;
    for (std::size_t i = first; i < n; ++i) differing += made[i] != once[i];
    std::fprintf(stderr,
                 "kit: screen queue check: the screen made for frame %llu differs from drawing at once in %zu "
                 "pixels, first at (%d, %d): %08X made from the queue, %08X at once\n",
                 static_cast<unsigned long long>(c.frames.load()), differing, static_cast<int>(first % kitScreenWidth),
                 static_cast<int>(first / kitScreenWidth), static_cast<unsigned>(made[first]),
                 static_cast<unsigned>(once[first]));
    std::fflush(stderr);
    std::abort();
}

}  // namespace

bool queueingScreenDraws() {
    return !making && !drawingShadow && GetDrawTarget() == drawTargetBackBuffer &&
           queue().on.load(std::memory_order_relaxed);
}

void queueScreenDraw(QueuedDraw draw, const char* text, std::size_t textLength) {
    if (check().on.load(std::memory_order_relaxed)) drawOnShadow(draw, text, textLength);
    draw.box = onScreen(draw.box);
    if (draw.box.empty()) return;
    draw.cover = onScreen(draw.cover);
    // A program that draws on and on without reading the screen has its
    // draws made now and then, so the queue stays small.
    constexpr std::size_t mostQueued = 1 << 16;
    bool full = false;
    {
        Queue& q = queue();
        std::lock_guard<std::mutex> g(q.lock);
        if (auto* t = std::get_if<TextDraw>(&draw.args); t && text) {
            t->text.at = static_cast<std::uint32_t>(q.texts.size());
            q.texts.append(text, textLength);
            q.texts.push_back('\0');
        }
        q.draws.push_back(std::move(draw));
        full = q.draws.size() >= mostQueued || q.texts.size() >= (std::size_t{16} << 20);
    }
    if (full) resolveScreen();
}

const char* queuedDrawText(const QueuedText& text) {
    return textsBeingMade ? textsBeingMade->c_str() + text.at : "";
}

bool screenDrawWindow(ScreenBox* out) {
    if (!making) return false;
    *out = window;
    return true;
}

std::shared_ptr<PixelBuffer> screenBeingDrawn() { return drawingShadow ? check().shadow : screenBuffer(); }

void resolveScreen() {
    if (making) return;
    Tiles& t = tiles();
    std::lock_guard<std::mutex> made(t.lock);
    Queue& q = queue();
    std::vector<QueuedDraw> draws;
    std::string texts;
    {
        std::lock_guard<std::mutex> g(q.lock);
        if (q.draws.empty()) return;
        draws.swap(q.draws);
        texts.swap(q.texts);
        q.draws.swap(q.spareDraws);
        q.texts.swap(q.spareTexts);
    }
    std::vector<std::uint64_t> hash;
    std::vector<int> coverAt;
    hashTiles(draws, &hash, &coverAt);
    std::vector<bool> dirty(tileCount);
    for (int i = 0; i < tileCount; ++i) {
        dirty[static_cast<std::size_t>(i)] = !(coverAt[static_cast<std::size_t>(i)] >= 0 && t.valid[i] &&
                                               t.hash[i] == hash[static_cast<std::size_t>(i)]);
        t.hash[i] = hash[static_cast<std::size_t>(i)];
        t.valid[i] = coverAt[static_cast<std::size_t>(i)] >= 0;
    }
    making = true;
    textsBeingMade = &texts;
    const int target = GetDrawTarget();
    SetDrawTarget(drawTargetBackBuffer);
    for (const ScreenBox& r : dirtyRectangles(dirty)) drawRectangle(draws, coverAt, r);
    SetDrawTarget(target);
    textsBeingMade = nullptr;
    making = false;
    if (check().on.load(std::memory_order_relaxed)) compareWithShadow();
    draws.clear();
    texts.clear();
    std::lock_guard<std::mutex> g(q.lock);
    q.spareDraws.swap(draws);
    q.spareTexts.swap(texts);
}

void resolveScreenForPresent() {
    resolveScreen();
    check().frames.fetch_add(1, std::memory_order_relaxed);
}

void forgetScreen() {
    {
        Queue& q = queue();
        std::lock_guard<std::mutex> g(q.lock);
        q.draws.clear();
        q.texts.clear();
    }
    Tiles& t = tiles();
    std::lock_guard<std::mutex> made(t.lock);
    std::fill(std::begin(t.valid), std::end(t.valid), false);
    copyScreenToShadow();
}

void startScreenQueue() {
    Check& c = check();
    const char* on = std::getenv("KH_SCREEN_QUEUE_CHECK");
    c.on.store(on && *on && std::strcmp(on, "0") != 0);
    if (c.on.load() && !c.shadow) c.shadow = newPixelBuffer(kitScreenWidth, kitScreenHeight, false, 0xFF000000u);
    forgetScreen();
}

void setScreenQueueing(bool on) {
    resolveScreen();
    const bool was = queue().on.exchange(on);
    Tiles& t = tiles();
    std::lock_guard<std::mutex> made(t.lock);
    if (!on) std::fill(std::begin(t.valid), std::end(t.valid), false);
    // Draws made at once went to the screen alone.
    if (on && !was) copyScreenToShadow();
}
