// Uncompressed BMP pictures: 1, 4, 8, 24 and 32 bits per pixel, bottom-up or
// top-down. Every offset and size is checked against the file before use.
#include "platform/kit/picture_codec.h"

#include <cstring>

namespace {

// Reads four bytes least significant first, the order of every multi-byte BMP field; u16 does the
// same for two bytes.
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// put32 and put16 write values least significant byte first, the inverse of u32 and u16.
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

// Checks only the two-byte signature; decodeBmp makes every other check.
bool looksLikeBmp(const std::uint8_t* data, std::size_t size) {
    return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

// The 54 bytes are the 14-byte file header plus the smallest (40-byte) info header, so every fixed
// field read below lies inside the data. All checks run before newUnfilledPixelBuffer, so a
// refused file allocates nothing.
std::shared_ptr<PixelBuffer> decodeBmp(const std::uint8_t* data, std::size_t size, const PictureLimits& limits) {
    if (!data || size < 54 || !looksLikeBmp(data, size)) return nullptr;
    const std::uint32_t pixelOffset = u32(data + 10);
    const std::uint32_t infoSize = u32(data + 14);
    // infoSize places the palette, which starts right after the info header. It must be at least
    // 40 and must end within the file.
    if (infoSize < 40 || infoSize > size - 14) return nullptr;
    const std::int32_t width = static_cast<std::int32_t>(u32(data + 18));
    const std::int32_t rawHeight = static_cast<std::int32_t>(u32(data + 22));
    const std::uint16_t bits = u16(data + 28);
    const std::uint32_t compression = u32(data + 30);
    std::uint32_t paletteCount = u32(data + 46);
    // INT32_MIN is refused because its negation does not fit in 32 bits. The height is then taken
    // in 64 bits.
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) return nullptr;
    const bool topDown = rawHeight < 0;
    const std::int64_t height = topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
    if (width > limits.maxSide || height > limits.maxSide ||
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > limits.maxPixels)
        return nullptr;
    if (!(bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32)) return nullptr;
    if (!(compression == 0 || (compression == 3 && bits == 32))) return nullptr;
    // Zeroed so that an index past the file's colour count reads as 0: an 8-bit file listing 16
    // colours maps index 200 to 0.
    std::uint32_t palette[256] = {};
    if (bits <= 8) {
        const std::uint32_t maxColours = 1u << bits;
        // A count of 0, or one above 1 << bits, means the full table: 2 colours at 1 bit, 16 at 4
        // bits, 256 at 8 bits.
        if (paletteCount == 0 || paletteCount > maxColours) paletteCount = maxColours;
        const std::size_t palStart = 14 + static_cast<std::size_t>(infoSize);
        if (palStart + 4 * static_cast<std::size_t>(paletteCount) > size) return nullptr;
        for (std::uint32_t i = 0; i < paletteCount; ++i) palette[i] = (u32(data + palStart + 4 * i) & 0xFFFFFFu) | 0xFF000000u;
    }
    // Rows are padded to a multiple of four bytes: a 3-pixel row at 24 bits takes (72 + 31) / 32 *
    // 4 = 12 bytes, 9 of pixels and 3 of padding.
    const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    // Written as a subtraction from size, so a huge row size times height cannot wrap past the
    // check.
    if (pixelOffset > size || rowBytes * static_cast<std::size_t>(height) > size - pixelOffset) return nullptr;
    auto buf = newUnfilledPixelBuffer(width, static_cast<int>(height), false);
    if (!buf) return nullptr;
    for (std::int64_t y = 0; y < height; ++y) {
        // Output row 0 is the top of the picture; in a bottom-up file that is the last stored row.
        const std::int64_t fileRow = topDown ? y : height - 1 - y;
        const std::uint8_t* row = data + pixelOffset + static_cast<std::size_t>(fileRow) * rowBytes;
        std::uint32_t* out = buf->px.data() + static_cast<std::size_t>(y) * width;
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint32_t p;
            switch (bits) {
                // The bytes B, G, R, X read little-endian already give 0xXXRRGGBB; the fourth byte
                // is overwritten by an opaque alpha.
                case 32: p = u32(row + 4 * x) | 0xFF000000u; break;
                case 24:
                    p = 0xFF000000u | (static_cast<std::uint32_t>(row[3 * x + 2]) << 16) |
                        (static_cast<std::uint32_t>(row[3 * x + 1]) << 8) | row[3 * x];
                    break;
                case 8: p = palette[row[x]]; break;
                // Two pixels per byte, the even one in the high nibble: x = 3 reads the low nibble
                // of byte 1.
                case 4: p = palette[(row[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F]; break;
                // Eight pixels per byte, most significant bit first: x = 10 reads bit 5 of byte 1.
                default: p = palette[(row[x / 8] >> (7 - x % 8)) & 1]; break;
            }
            out[x] = p;
        }
    }
    return buf;
}

// Writes a 54-byte header followed by bottom-up rows padded to four bytes, and drops each pixel's
// alpha byte. The positive height in the header is what marks the rows as bottom-up.
void encodeBmp24(const std::uint32_t* px, int w, int h, int stride, std::vector<std::uint8_t>* out) {
    const std::size_t rowBytes = ((static_cast<std::size_t>(w) * 24 + 31) / 32) * 4;
    const std::size_t imageBytes = rowBytes * static_cast<std::size_t>(h);
    out->assign(54 + imageBytes, 0);
    std::uint8_t* d = out->data();
    d[0] = 'B';
    d[1] = 'M';
    // The file size comes first, then the offset of the pixel data (right after the headers) and
    // the size of the info header.
    put32(d + 2, static_cast<std::uint32_t>(54 + imageBytes));
    put32(d + 10, 54);
    put32(d + 14, 40);
    put32(d + 18, static_cast<std::uint32_t>(w));
    put32(d + 22, static_cast<std::uint32_t>(h));
    // One plane and 24 bits per pixel; the compression field stays 0 from the zero fill.
    put16(d + 26, 1);
    put16(d + 28, 24);
    put32(d + 34, static_cast<std::uint32_t>(imageBytes));
    put32(d + 38, 2835);  // 72 dpi
    put32(d + 42, 2835);
    for (int y = 0; y < h; ++y) {
        // Picture row y goes to file row h - 1 - y; the padding bytes stay 0 from assign.
        std::uint8_t* row = d + 54 + static_cast<std::size_t>(h - 1 - y) * rowBytes;
        const std::uint32_t* src = px + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            // In 0xAARRGGBB the low byte is blue, so the file order B, G, R takes shifts of 0, 8
            // and 16.
            row[3 * x] = static_cast<std::uint8_t>(src[x]);
            row[3 * x + 1] = static_cast<std::uint8_t>(src[x] >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(src[x] >> 16);
        }
    }
}
