// Feeds arbitrary bytes to the picture decoders (PNG and BMP), with the
// limits of the game's own pictures and of user pictures.
#include "platform/kit/picture_codec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PictureLimits small{512, 512 * 512};
    for (const PictureLimits* limits : {&userPictureLimits, &small}) {
        if (auto p = decodePng(data, size, *limits)) {
            if (p->px.size() != static_cast<std::size_t>(p->w) * static_cast<std::size_t>(p->h)) __builtin_trap();
        }
        if (auto b = decodeBmp(data, size, *limits)) {
            if (b->px.size() != static_cast<std::size_t>(b->w) * static_cast<std::size_t>(b->h)) __builtin_trap();
        }
    }
    return 0;
}
