// Writing one pixel: the shortcut for a fully covering pixel gives the same
// bytes as the blend, on targets that keep alpha and on opaque ones.
#include "platform/kit/draw_core.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct PixelCase {
    std::uint32_t dst, src, alpha;
    bool keepAlpha;
    std::uint32_t want;
};

TEST(PutPixel, MatchesTheBlendOnEveryTarget) {
    const PixelCase cases[] = {
        // Full cover: opaque source colour whatever the target held.
        {0x00000000u, 0x00123456u, 255, true, 0xFF123456u},
        {0x80FFFFFFu, 0x40123456u, 255, true, 0xFF123456u},
        {0xFF000000u, 0x00ABCDEFu, 255, false, 0xFFABCDEFu},
        // Half cover: a target that keeps alpha adds coverage, an opaque one stays opaque.
        {0x00000000u, 0x80FF0000u, 128, true, 0x80800000u},
        {0x80000000u, 0x80FF0000u, 128, true, 0xC0800000u},
        {0xFF000000u, 0x80FF0000u, 128, false, 0xFF800000u},
        // No cover: the target is left as it was.
        {0x12345678u, 0xFFFFFFFFu, 0, true, 0x12345678u},
        {0x12345678u, 0xFFFFFFFFu, 0, false, 0x12345678u},
    };
    for (const PixelCase& c : cases) {
        std::uint32_t px = c.dst;
        putPixel(&px, c.src, c.alpha, c.keepAlpha);
        EXPECT_EQ(px, c.want) << std::hex << "dst " << c.dst << " src " << c.src << " a " << std::dec << c.alpha
                              << " keep " << c.keepAlpha;
        if (c.alpha > 0) {
            EXPECT_EQ(px, blendOver(c.dst, c.src, c.alpha, c.keepAlpha));
        }
    }
}

}  // namespace
