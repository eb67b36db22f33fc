/*
 * Reads and writes PNG pictures through libpng's simplified png_image interface, with zlib
 * supplying the CRC check. Before libpng sees a file, chunksAreWhole walks its chunk layout and
 * CRCs, and beginRead then reads the header and applies the size limits. checkPng returns a buffer
 * that carries only the size and the alpha flag. decodePngInto later fills that buffer's pixels
 * from the same bytes, so both calls must be given identical data; decodePng runs the two in turn.
 * Pixels move as BGRA bytes, the kit's 0xAARRGGBB words.
 */
#include "platform/kit/picture_codec.h"

#include <cstring>
#include <png.h>
#include <zlib.h>

namespace {

constexpr std::uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Chunk lengths and CRCs are stored most significant byte first.
std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

// Walks the chunks: each lies whole in the file and its CRC (over type and
// data) is right; IHDR comes first, at least one IDAT, IEND ends the file.
bool chunksAreWhole(const std::uint8_t* data, std::size_t size) {
    // The first chunk starts after the 8-byte signature that looksLikePng checked.
    std::size_t at = 8;
    bool first = true, sawData = false;
    // Every chunk takes at least 12 bytes: four each for length, type and CRC. If fewer remain and
    // no IEND has been seen, the file is cut short and is refused.
    while (size - at >= 12) {
        const std::uint32_t length = bigEndian32(data + at);
        // Lengths above 2^31 - 1 are refused. The bound is written as size - at - 12 so that
        // adding the length cannot wrap.
        if (length > 0x7FFFFFFFu || length > size - at - 12) return false;
        const std::uint8_t* type = data + at + 4;
        // The CRC covers the type and the data, length + 4 bytes starting at the type, and begins
        // from zlib's initial value.
        const uLong crc = crc32_z(crc32_z(0L, Z_NULL, 0), type, length + std::size_t{4});
        if (crc != bigEndian32(type + 4 + length)) return false;
        if (first && std::memcmp(type, "IHDR", 4) != 0) return false;
        first = false;
        if (std::memcmp(type, "IDAT", 4) == 0) sawData = true;
        at += std::size_t{12} + length;
        // The walk stops at IEND, after the offset has already moved past it. An IEND with no IDAT
        // before it fails.
        if (std::memcmp(type, "IEND", 4) == 0) return sawData;
    }
    return false;
}

// Reads the header into `img`; false, with `img` freed, for a picture that
// libpng refuses or that exceeds the limits.
bool beginRead(png_image* img, const std::uint8_t* data, std::size_t size, const PictureLimits& limits) {
    // The simplified API needs a zeroed struct with its version set.
    std::memset(img, 0, sizeof *img);
    img->version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(img, data, size)) return false;
    // Zero sides are refused as well as oversized ones. The area is multiplied in size_t.
    const std::size_t pixels = static_cast<std::size_t>(img->width) * img->height;
    if (img->width == 0 || img->height == 0 || img->width > static_cast<png_uint_32>(limits.maxSide) ||
        img->height > static_cast<png_uint_32>(limits.maxSide) || pixels > limits.maxPixels) {
        // Freed on refusal, so a false return leaves nothing to release. On success the caller
        // must either finish the read or free img.
        png_image_free(img);
        return false;
    }
    return true;
}

}  // namespace

bool looksLikePng(const std::uint8_t* data, std::size_t size) {
    return data && size >= 8 && std::memcmp(data, pngSignature, 8) == 0;
}

// The chunk walk comes before libpng, so only structurally whole files reach it. The header read
// is then released, and the buffer takes its width, its height and whether the format has alpha.
std::shared_ptr<PixelBuffer> checkPng(const std::uint8_t* data, std::size_t size, const PictureLimits& limits) {
    if (!looksLikePng(data, size) || !chunksAreWhole(data, size)) return nullptr;
    png_image img;
    if (!beginRead(&img, data, size, limits)) return nullptr;
    const bool hasAlpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png_image_free(&img);
    return newEmptyPixelBuffer(static_cast<int>(img.width), static_cast<int>(img.height), hasAlpha);
}

bool decodePngInto(const std::uint8_t* data, std::size_t size, PixelBuffer* buf) {
    png_image img;
    // The limits are exactly the buffer's own size, so a larger file is refused before anything is
    // allocated. The test below also refuses any other shape of the same area.
    const PictureLimits exact{maxImageSide, static_cast<std::size_t>(buf->w) * static_cast<std::size_t>(buf->h)};
    if (!looksLikePng(data, size) || !beginRead(&img, data, size, exact)) return false;
    if (img.width != static_cast<png_uint_32>(buf->w) || img.height != static_cast<png_uint_32>(buf->h)) {
        png_image_free(&img);
        return false;
    }
    img.format = PNG_FORMAT_BGRA;  // bytes B, G, R, A: 0xAARRGGBB in memory order
    // Pixels are allocated only once the header matches, so a refused file leaves buf without
    // pixels.
    allocatePixels(buf);
    // A row stride of 0 makes libpng write packed rows of width pixels. No background or colormap
    // is passed.
    if (!png_image_finish_read(&img, nullptr, buf->px.data(), 0, nullptr)) {
        png_image_free(&img);
        return false;
    }
    return true;
}

// Check and decode run over the same bytes; if either fails the result is nullptr.
std::shared_ptr<PixelBuffer> decodePng(const std::uint8_t* data, std::size_t size, const PictureLimits& limits) {
    auto buf = checkPng(data, size, limits);
    if (!buf || !decodePngInto(data, size, buf.get())) return nullptr;
    return buf;
}

// stride is given in pixels and becomes stride * 4 bytes for libpng. Without alpha, each pixel is
// copied into a packed buffer (stride w) with its top byte set to 0xFF, so the file holds opaque
// pixels whatever the top bytes held.
int writePngFile(const char* fsPath, const std::uint32_t* px, int w, int h, int stride, bool alpha, bool fast) {
    if (!fsPath || !px || w <= 0 || h <= 0) return -1;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(w);
    img.height = static_cast<png_uint_32>(h);
    img.format = PNG_FORMAT_BGRA;
    if (fast) img.flags |= PNG_IMAGE_FLAG_FAST;
    std::vector<std::uint32_t> copy;
    const std::uint32_t* rows = px;
    if (!alpha) {
        copy.resize(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                copy[static_cast<std::size_t>(y) * w + x] = px[static_cast<std::size_t>(y) * stride + x] | 0xFF000000u;
        rows = copy.data();
        stride = w;
    }
    const int ok = png_image_write_to_file(&img, fsPath, 0, rows, stride * 4, nullptr);
    return ok ? 0 : -1;
}
