// Image handles: loading pictures through the file operations, cutting
// derived images, blank and render-target images, soft images, screen copies
// and BMP thumbnails.
#include "platform/kit/draw_core.h"
#include "platform/kit/file_read.h"
#include "platform/kit/image.h"
#include "platform/kit/kit_internal.h"
#include "platform/kit/movie_internal.h"
#include "platform/kit/picture_codec.h"
#include "platform/kit/screen_queue.h"

#include "platform/sys/paths.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t maxAssetPictureBytes = std::size_t{256} * 1024 * 1024;
constexpr std::size_t maxUserPictureBytes = std::size_t{32} * 1024 * 1024;

bool hasMovieExtension(const char* path) {
    const std::size_t n = std::strlen(path);
    if (n < 4) return false;
    const char* e = path + n - 4;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    char ext[5] = {lower(e[0]), lower(e[1]), lower(e[2]), lower(e[3]), 0};
    return std::strcmp(ext, ".mp4") == 0 || std::strcmp(ext, ".mpg") == 0 || std::strcmp(ext, ".m4v") == 0;
}

// A PNG file is checked whole here (signature, header, sizes, every chunk's
// CRC) and its pixels decoded when the picture is first drawn or read, so
// that pictures a pass never shows cost no decoding. BMP files are small and
// decoded at once, and so are the user's own pictures: a damaged one must
// fail its load, so that the game falls back on the picture it replaces.
std::shared_ptr<PixelBuffer> loadPicture(const char* path) {
    const bool user = isUserPath(path);
    std::vector<std::uint8_t> bytes;
    if (readKitFile(path, &bytes, user ? maxUserPictureBytes : maxAssetPictureBytes) != 0) return nullptr;
    const PictureLimits& limits = user ? userPictureLimits : assetPictureLimits;
    if (looksLikeBmp(bytes.data(), bytes.size())) return decodeBmp(bytes.data(), bytes.size(), limits);
    if (user) return decodePng(bytes.data(), bytes.size(), limits);
    auto buf = checkPng(bytes.data(), bytes.size(), limits);
    if (!buf) return nullptr;
    auto pending = std::make_unique<PendingPixels>();
    pending->bytes = std::move(bytes);
    pending->make = [](const PendingPixels& p, PixelBuffer* into) {
        return decodePngInto(p.bytes.data(), p.bytes.size(), into);
    };
    std::strncpy(pending->path, path, sizeof pending->path - 1);
    buf->pending = std::move(pending);
    buf->pixelsPending.store(true, std::memory_order_release);
    return buf;
}

// Threads making pictures' pixels ahead of their first use; each holds its
// buffer, so deleting the picture meanwhile is safe.
std::mutex prefetchLock;
std::vector<std::thread>& prefetchThreads() {
    static auto* threads = new std::vector<std::thread>();
    return *threads;
}

void joinPrefetches() {
    std::vector<std::thread> running;
    {
        std::lock_guard<std::mutex> g(prefetchLock);
        running.swap(prefetchThreads());
    }
    for (std::thread& t : running) t.join();
}

// The kit's end waits for them before anything is released.
const KitPartHooks prefetchPart = {joinPrefetches, nullptr};
[[maybe_unused]] const bool prefetchPartRegistered = registerKitPart(&prefetchPart);

int addWhole(const std::shared_ptr<PixelBuffer>& buf, ImageKind kind) {
    if (!buf) return -1;
    ImageRef ref;
    ref.buf = buf;
    ref.w = buf->w;
    ref.h = buf->h;
    ref.clipX1 = buf->w;
    ref.clipY1 = buf->h;
    ref.kind = kind;
    return addImage(ref);
}

// Copies the rectangle of the current draw target into an image's window.
// Only the pixels on the target that land in the window are copied.
int copyFromTarget(int x1, int y1, int x2, int y2, int image, int destX, int destY, bool softOnly) {
    // The screen is read, and the image written may be one a queued draw reads.
    resolveScreen();
    ImageRef ref;
    Surface s;
    if (!findImage(image, &ref) || !ref.buf || !currentSurface(&s)) return -1;
    if (softOnly != (ref.kind == ImageKind::soft)) return -1;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // Target column x lands on buffer column x + shiftX, row y on y + shiftY.
    const std::int64_t shiftX = std::int64_t{ref.ox} + destX - x1, shiftY = std::int64_t{ref.oy} + destY - y1;
    const std::int64_t xa = std::max<std::int64_t>({x1, 0, ref.clipX0 - shiftX});
    const std::int64_t xb = std::min<std::int64_t>({x2, s.w, ref.clipX1 - shiftX});
    const std::int64_t ya = std::max<std::int64_t>({y1, 0, ref.clipY0 - shiftY});
    const std::int64_t yb = std::min<std::int64_t>({y2, s.h, ref.clipY1 - shiftY});
    // Rows are copied as they are when the target's pixels keep their alpha
    // or have alpha 255 anyway; a copy within one buffer goes pixel by pixel
    // in reading order, as rows may overlap.
    const bool asIs = (s.alpha || s.backBuffer) && ref.buf != s.holder;
    for (std::int64_t y = ya; y < yb && xa < xb; ++y) {
        const std::uint32_t* sp = s.px + static_cast<std::size_t>(y) * s.stride + static_cast<std::size_t>(xa);
        std::uint32_t* dp = ref.buf->px.data() + static_cast<std::size_t>(y + shiftY) * ref.buf->w +
                            static_cast<std::size_t>(xa + shiftX);
        const std::size_t n = static_cast<std::size_t>(xb - xa);
        if (asIs) {
            std::memcpy(dp, sp, n * sizeof(std::uint32_t));
            continue;
        }
        for (std::size_t i = 0; i < n; ++i) dp[i] = s.alpha ? sp[i] : (sp[i] | 0xFF000000u);
    }
    pixelsChanged(*ref.buf);
    return 0;
}

}  // namespace

int LoadImageFile(const char* path, int) {
    if (!path || !*path) return -1;
    if (hasMovieExtension(path)) return openMovieImage(path);
    auto buf = loadPicture(path);
    if (buf) pixelsFixed(*buf);
    return addWhole(buf, ImageKind::picture);
}

int LoadThumbnailBmp(const char* path, int w, int h) {
    if (!path || !*path || w <= 0 || h <= 0 || w > maxImageSide || h > maxImageSide) return -1;
    // Headers with a full palette and 32-bit rows are the most a BMP of w x h needs.
    const std::size_t maxBytes = 14 + 124 + 4 * 256 + std::size_t{4} * static_cast<std::size_t>(w) * h;
    std::vector<std::uint8_t> bytes;
    if (readKitFile(path, &bytes, maxBytes) != 0 || !looksLikeBmp(bytes.data(), bytes.size())) return -1;
    const PictureLimits exact{std::max(w, h), static_cast<std::size_t>(w) * static_cast<std::size_t>(h)};
    auto buf = decodeBmp(bytes.data(), bytes.size(), exact);
    if (!buf || buf->w != w || buf->h != h) return -1;
    pixelsFixed(*buf);
    return addWhole(buf, ImageKind::picture);
}

int LoadBlendMaskImage(const char* path) {
    if (!path || !*path) return -1;
    auto buf = loadPicture(path);
    if (buf) pixelsFixed(*buf);
    return addWhole(buf, ImageKind::mask);
}

int DeriveImage(int x, int y, int w, int h, int source) {
    ImageRef ref;
    if (!findImageShape(source, &ref) || !ref.buf || w <= 0 || h <= 0) return -1;
    if (w > maxImageSide || h > maxImageSide || x < -maxImageSide || y < -maxImageSide || x > maxImageSide ||
        y > maxImageSide)
        return -1;
    ImageRef d = ref;
    d.ox = ref.ox + x;
    d.oy = ref.oy + y;
    d.w = w;
    d.h = h;
    d.clipX0 = std::max(ref.clipX0, d.ox);
    d.clipY0 = std::max(ref.clipY0, d.oy);
    d.clipX1 = std::min(ref.clipX1, d.ox + w);
    d.clipY1 = std::min(ref.clipY1, d.oy + h);
    if (d.clipX1 <= d.clipX0 || d.clipY1 <= d.clipY0) {
        d.clipX0 = d.clipX1 = d.ox;  // entirely outside: an empty picture
        d.clipY0 = d.clipY1 = d.oy;
    }
    if (d.kind == ImageKind::renderTarget || d.kind == ImageKind::blank) d.kind = ImageKind::picture;
    return addImage(d);
}

int DeleteImage(int image) {
    resolveScreen();
    if (GetDrawTarget() == image) SetDrawTarget(drawTargetBackBuffer);
    return removeImage(image) ? 0 : -1;
}

int GetImageSize(int image, int* w, int* h) {
    ImageRef ref;
    if (!findImageShape(image, &ref)) return -1;
    if (w) *w = ref.w;
    if (h) *h = ref.h;
    return 0;
}

// Blank images are filled when first drawn on or read: the pass keeps a
// screen-sized one for grabs that the title menu never touches.
int CreateBlankImage(int w, int h, int alpha) {
    return addWhole(newBlankPixelBuffer(w, h, alpha != 0, alpha ? 0u : 0xFF000000u), ImageKind::renderTarget);
}

int CreateRenderTargetImage(int w, int h, int alpha) {
    return addWhole(newBlankPixelBuffer(w, h, alpha != 0, alpha ? 0u : 0xFF000000u), ImageKind::renderTarget);
}

int CreateArgbSoftImage(int w, int h) { return addWhole(newPixelBuffer(w, h, true, 0u), ImageKind::soft); }

int CopyScreenToImage(int x1, int y1, int x2, int y2, int image) {
    return copyFromTarget(x1, y1, x2, y2, image, 0, 0, false);
}

int CopyScreenToSoftImage(int x1, int y1, int x2, int y2, int softImage, int destX, int destY) {
    return copyFromTarget(x1, y1, x2, y2, softImage, destX, destY, true);
}

int stageSoftImageBmp(const char* path, int softImage, StagedFile* file) {
    ImageRef ref;
    if (!path || !file || !findImage(softImage, &ref) || ref.kind != ImageKind::soft || !ref.buf) return -1;
    std::vector<std::uint8_t> bytes;
    encodeBmp24(ref.buf->px.data(), ref.buf->w, ref.buf->h, ref.buf->w, &bytes);
    return file->write(path, bytes.data(), bytes.size()) == 0 ? 0 : -1;
}

int SaveSoftImageBmp(const char* path, int softImage) {
    StagedFile file;
    return stageSoftImageBmp(path, softImage, &file) == 0 && file.place() == 0 ? 0 : -1;
}

int readImagePixels(int image, unsigned int* out, int w, int h) {
    SourceView v;
    if (!out || !imageView(image, &v) || w != v.w || h != v.h) return -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[static_cast<std::size_t>(y) * w + x] =
                (x >= v.vx0 && x < v.vx1 && y >= v.vy0 && y < v.vy1) ? v.at(x, y) : 0u;
    return 0;
}

int saveScreenPng(const char* path) {
    resolveScreen();
    auto s = screenBuffer();
    return writePngFile(path, s->px.data(), s->w, s->h, s->w, false);
}

int createImageFromPixels(const unsigned int* argb, int w, int h, int alpha) {
    if (!argb) return -1;
    auto buf = newPixelBuffer(w, h, alpha != 0, 0);
    if (!buf) return -1;
    for (std::size_t i = 0; i < buf->px.size(); ++i) buf->px[i] = alpha ? argb[i] : (argb[i] | 0xFF000000u);
    pixelsFixed(*buf);
    return addWhole(buf, ImageKind::picture);
}

int PrefetchImagePixels(const int* images, int count) {
    joinPrefetches();
    if (!images || count <= 0) return 0;
    std::vector<std::shared_ptr<PixelBuffer>> waiting;
    for (int i = 0; i < count; ++i) {
        ImageRef ref;
        if (!findImageShape(images[i], &ref) || !ref.buf) continue;
        if (!ref.buf->pixelsPending.load(std::memory_order_acquire)) continue;
        if (std::find(waiting.begin(), waiting.end(), ref.buf) == waiting.end()) waiting.push_back(ref.buf);
    }
    std::lock_guard<std::mutex> g(prefetchLock);
    int started = 0;
    for (auto& buf : waiting) {
        // A thread that cannot start leaves the picture to its first use.
        try {
            prefetchThreads().emplace_back([buf] { ensurePixels(*buf); });
            ++started;
        } catch (const std::system_error&) {
        }
    }
    return started;
}
