// The kit's table of images. An image is a window (ox, oy, w, h) on a shared
// pixel buffer; derived images share their parent's buffer. The table is
// locked so a second thread may load pictures while the main thread draws.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// What drawing keeps about a picture's pixels to draw it faster (draw.cpp).
struct DrawCache;

// An allocator whose resize leaves new pixels as they are, for buffers that a
// decoder writes whole: filling 130 MB of pictures first only to overwrite
// them cost a tenth of the start.
template <class T>
struct PixelAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = PixelAllocator<U>;
    };
    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using PixelVector = std::vector<std::uint32_t, PixelAllocator<std::uint32_t>>;

struct PixelBuffer;

// Pixels made when a buffer is first used: a picture file checked at load
// and decoded then (its bytes, and its path for the error line of a decode
// that fails all the same), or a blank image filled then.
struct PendingPixels {
    std::vector<std::uint8_t> bytes;
    std::uint32_t fill = 0;
    char path[260] = {};
    // Gives the buffer its pixels; false when the data turn out bad.
    bool (*make)(const PendingPixels& pending, PixelBuffer* into) = nullptr;
};

// Numbers buffers apart for as long as the program runs: a buffer made where
// a deleted one lived is still another buffer.
inline std::atomic<std::uint64_t> pixelBufferCount{0};

struct PixelBuffer {
    const std::uint64_t serial = pixelBufferCount.fetch_add(1, std::memory_order_relaxed) + 1;
    int w = 0;
    int h = 0;
    bool alpha = false;  // the alpha channel means something
    PixelVector px;
    // Set for pictures made from files or pixel arrays, whose pixels stay as
    // they are unless copied over (see pixelsChanged); what drawing keeps
    // about other pictures is their stretches alone. Both are guarded by the
    // drawing's cache lock.
    bool fixedPixels = false;
    std::shared_ptr<DrawCache> drawCache;
    // Bumped by every write to the pixels (a draw on the buffer as the
    // target, a copy into it, a movie frame), so that what drawing keeps
    // about pictures that do change is dropped with the pixels it came from.
    std::atomic<std::uint64_t> changes{0};
    // While set, px is empty and `pending` says how to make the pixels; the
    // first findImage of an image on this buffer makes them (under
    // pendingLock) and clears it.
    std::atomic<bool> pixelsPending{false};
    std::mutex pendingLock;
    std::unique_ptr<PendingPixels> pending;
};

struct MovieState;

enum class ImageKind { picture, blank, renderTarget, soft, mask, movie };

struct ImageRef {
    std::shared_ptr<PixelBuffer> buf;
    std::shared_ptr<MovieState> movie;
    int ox = 0;
    int oy = 0;
    int w = 0;
    int h = 0;
    // The part of the buffer this image may read and write (buffer
    // coordinates, right and bottom exclusive); a derived image keeps to its
    // parent's part.
    int clipX0 = 0;
    int clipY0 = 0;
    int clipX1 = 0;
    int clipY1 = 0;
    ImageKind kind = ImageKind::picture;
};

// Adds an image; returns its handle, or -1 when the table is full.
int addImage(const ImageRef& ref);
// Copies the entry of a handle; false for -1, stale or foreign handles. The
// image's pixels are ready when it returns: a picture still waiting to be
// decoded is decoded first (or left blank, with an error line on stderr,
// when its data turn out bad).
bool findImage(int handle, ImageRef* out);
// The same without decoding: for what needs only the image's size, window
// and kind (cutting, size queries), never its pixels.
bool findImageShape(int handle, ImageRef* out);
// The same as plain figures, without holding the buffer: the buffer's
// serial and count of changes, whether it is a movie's, and the window.
struct ImageFigures {
    std::uint64_t serial = 0;
    std::uint64_t changes = 0;
    bool movie = false;
    int ox = 0, oy = 0, w = 0, h = 0;
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
};
bool findImageFigures(int handle, ImageFigures* out);
// Makes a buffer's waiting pixels, if any (what findImage does).
void ensurePixels(PixelBuffer& buf);
bool removeImage(int handle);
void clearImages();
// Images in the table now (for leak checks).
int liveImageCount();

// The screen's back buffer (created on first use).
std::shared_ptr<PixelBuffer> screenBuffer();

// A new buffer of w x h pixels filled with `fill`; nullptr when the size is
// not positive or beyond the kit's limit.
std::shared_ptr<PixelBuffer> newPixelBuffer(int w, int h, bool alpha, std::uint32_t fill);
// The same, filled only when first used: a blank image that is never drawn
// on or read costs no memory.
std::shared_ptr<PixelBuffer> newBlankPixelBuffer(int w, int h, bool alpha, std::uint32_t fill);
// The same with the pixels left unset, for a decoder that writes every one
// before the buffer is used (and drops it when it fails).
std::shared_ptr<PixelBuffer> newUnfilledPixelBuffer(int w, int h, bool alpha);
// A buffer of w x h with no pixels at all yet (px empty), for a picture
// decoded later; allocatePixels gives it its unset pixels.
std::shared_ptr<PixelBuffer> newEmptyPixelBuffer(int w, int h, bool alpha);
void allocatePixels(PixelBuffer* buf);
// Asks for 2 MB pages for the large block at `p` (its aligned inside), to be
// written whole: first writes to fresh memory fault far less often.
void askForLargePages(void* p, std::size_t bytes);

constexpr int maxImageSide = 16384;
