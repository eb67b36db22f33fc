/*
 * Keeps the process-wide table of images and the pixel buffers behind them. Lookups copy an entry
 * out; findImage also makes a buffer's deferred pixels through ensurePixels before returning,
 * while findImageShape and findImageFigures leave them deferred. Buffers are built in layers:
 * newEmptyPixelBuffer checks the size, allocatePixels gives it unset storage, and the other makers
 * add an immediate fill or one deferred until first use. The screen buffer is one shared buffer
 * made lazily under a lock and published through an atomic flag.
 */
#include "platform/kit/image_table.h"

#include "platform/kit/handle_table.h"
#include "platform/kit/image.h"

#include "platform/sys/text.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

#include <sys/mman.h>

namespace {

constexpr int imageCapacity = 16384;
HandleTable<ImageRef, imageCapacity, 1>& table() {
    // Allocated once and never deleted, so the table stays usable while other static objects are
    // destroyed.
    static auto* t = new HandleTable<ImageRef, imageCapacity, 1>();
    return *t;
}

std::mutex screenLock;
std::shared_ptr<PixelBuffer> screen;
std::atomic<bool> screenMade{false};

}  // namespace

// Screen-sized buffers are read and written a whole row after another many
// times a frame; on large pages the processor needs far fewer address
// translations for them. Asked before the pages are first touched.
void askForLargePages(void* p, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t large = std::uintptr_t{2} << 20;
    // Below 4 MiB the block may hold no whole aligned 2 MiB page; from 4 MiB on it always holds at
    // least one.
    if (bytes < 2 * large) return;
    // Rounds the start up and the end down to 2 MiB: with p 1 MiB past an aligned address and
    // 8,294,400 bytes (a 1920x1080 buffer), start is p + 1 MiB and end p + 7 MiB, so 6 MiB are
    // advised.
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(p) + large - 1) & ~(large - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(large - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

int addImage(const ImageRef& ref) { return table().add(ref); }

bool findImageShape(int handle, ImageRef* out) { return table().find(handle, out); }

bool findImageFigures(int handle, ImageFigures* out) {
    bool hasBuffer = false;
    // Copies plain numbers inside the callback, so no reference to the buffer or movie outlives
    // the lookup; an entry without a buffer reports false even though it was found.
    const bool found = table().with(handle, [&](const ImageRef& r) {
        if (!r.buf) return;
        hasBuffer = true;
        out->serial = r.buf->serial;
        out->changes = r.buf->changes.load(std::memory_order_relaxed);
        out->movie = r.movie != nullptr;
        out->ox = r.ox;
        out->oy = r.oy;
        out->w = r.w;
        out->h = r.h;
        out->clipX0 = r.clipX0;
        out->clipY0 = r.clipY0;
        out->clipX1 = r.clipX1;
        out->clipY1 = r.clipY1;
    });
    return found && hasBuffer;
}

bool findImage(int handle, ImageRef* out) {
    if (!table().find(handle, out)) return false;
    if (out->buf) ensurePixels(*out->buf);
    return true;
}

void ensurePixels(PixelBuffer& buf) {
    // Fast path with no lock once pixels exist; the acquire pairs with the release stores below
    // and in the buffer makers.
    if (!buf.pixelsPending.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> g(buf.pendingLock);
    // Another thread may have made the pixels while this one waited for the lock.
    if (!buf.pending) return;
    const PendingPixels& p = *buf.pending;
    if (!p.make(p, &buf)) {
        // The file passed its checks at load but its picture data are bad:
        // the picture stays blank (transparent, or black when opaque).
        char path[1024];
        cp932ToUtf8(p.path, path, sizeof path);
        std::fprintf(stderr, "kit: the picture data of %s are damaged; it is drawn blank\n", path);
        allocatePixels(&buf);
        std::fill(buf.px.begin(), buf.px.end(), buf.alpha ? 0u : 0xFF000000u);
    }
    // Dropping pending frees the file bytes; the flag is cleared last so a reader that skips the
    // lock never sees it false before px is complete.
    buf.pending.reset();
    buf.pixelsPending.store(false, std::memory_order_release);
}

bool removeImage(int handle) { return table().remove(handle); }
void clearImages() { table().clear(); }
int liveImageCount() {
    int n = 0;
    table().forEach([&](int, ImageRef&) { ++n; });
    return n;
}

std::shared_ptr<PixelBuffer> screenBuffer() {
    // Made once and never replaced: once made, it is read without the lock
    // (every draw on the screen asks for it).
    if (screenMade.load(std::memory_order_acquire)) return screen;
    std::lock_guard<std::mutex> g(screenLock);
    if (!screen) screen = newPixelBuffer(kitScreenWidth, kitScreenHeight, false, 0xFF000000u);
    screenMade.store(true, std::memory_order_release);
    return screen;
}

std::shared_ptr<PixelBuffer> newEmptyPixelBuffer(int w, int h, bool alpha) {
    if (w <= 0 || h <= 0 || w > maxImageSide || h > maxImageSide) return nullptr;
    auto b = std::make_shared<PixelBuffer>();
    b->w = w;
    b->h = h;
    b->alpha = alpha;
    return b;
}

void allocatePixels(PixelBuffer* b) {
    const std::size_t n = static_cast<std::size_t>(b->w) * static_cast<std::size_t>(b->h);
    // Reserving first fixes the block's address, so the advice covers it before resize first
    // touches the pages; PixelAllocator's default construct leaves the values unset.
    b->px.reserve(n);
    askForLargePages(b->px.data(), n * sizeof(std::uint32_t));
    b->px.resize(n);
}

std::shared_ptr<PixelBuffer> newUnfilledPixelBuffer(int w, int h, bool alpha) {
    auto b = newEmptyPixelBuffer(w, h, alpha);
    if (b) allocatePixels(b.get());
    return b;
}

std::shared_ptr<PixelBuffer> newBlankPixelBuffer(int w, int h, bool alpha, std::uint32_t fill) {
    auto b = newEmptyPixelBuffer(w, h, alpha);
    if (!b) return nullptr;
    auto pending = std::make_unique<PendingPixels>();
    pending->fill = fill;
    // Captures nothing, so it converts to the plain function pointer make expects; the fill value
    // travels in the pending record instead.
    pending->make = [](const PendingPixels& p, PixelBuffer* into) {
        allocatePixels(into);
        std::fill(into->px.begin(), into->px.end(), p.fill);
        return true;
    };
    b->pending = std::move(pending);
    b->pixelsPending.store(true, std::memory_order_release);
    return b;
}

std::shared_ptr<PixelBuffer> newPixelBuffer(int w, int h, bool alpha, std::uint32_t fill) {
    auto b = newUnfilledPixelBuffer(w, h, alpha);
    if (b) std::fill(b->px.begin(), b->px.end(), fill);
    return b;
}
