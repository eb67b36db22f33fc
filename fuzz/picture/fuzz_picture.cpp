// Feeds arbitrary bytes to the picture decoders (PNG and BMP), with the
// limits of the game's own pictures and of user pictures. PNG files are
// checked chunk by chunk (CRCs included) before decoding, so the bytes are
// also tried with every chunk's CRC made right, which lets damaged picture
// data reach the decoder behind the check.
#include "platform/kit/picture_codec.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void check(const std::uint8_t* data, std::size_t size) {
    const PictureLimits small{512, 512 * 512};
    for (const PictureLimits* limits : {&userPictureLimits, &small}) {
        if (auto p = decodePng(data, size, *limits)) {
            if (p->px.size() != static_cast<std::size_t>(p->w) * static_cast<std::size_t>(p->h)) __builtin_trap();
        }
        if (auto b = decodeBmp(data, size, *limits)) {
            if (b->px.size() != static_cast<std::size_t>(b->w) * static_cast<std::size_t>(b->h)) __builtin_trap();
        }
    }
}

// The bytes with the CRC of every whole chunk set right.
std::vector<std::uint8_t> withRightCrcs(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out(data, data + size);
    for (std::size_t at = 8; at <= size && size - at >= 12;) {
        const std::uint32_t n = (std::uint32_t{out[at]} << 24) | (std::uint32_t{out[at + 1]} << 16) |
                                (std::uint32_t{out[at + 2]} << 8) | out[at + 3];
        if (n > size - at - 12) break;
        const uLong crc = crc32_z(0L, out.data() + at + 4, n + std::size_t{4});
        for (int i = 0; i < 4; ++i) out[at + 8 + n + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += std::size_t{12} + n;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check(data, size);
    if (looksLikePng(data, size)) {
        const std::vector<std::uint8_t> repaired = withRightCrcs(data, size);
        check(repaired.data(), repaired.size());
    }
    return 0;
}
