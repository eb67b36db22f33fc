// What drawing keeps about pictures to draw them faster, and the lock that
// guards it. Kept things are dropped with the pixels they came from.
#pragma once
#include "platform/kit/image_table.h"
#include "platform/kit/pixel_rows.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

// What is kept about a fixed picture for transparent draws on opaque
// targets: its rows as runs of pixels that are not fully transparent, so a
// draw skips the rest without reading it and copies opaque runs; and its
// turns, so a picture turned the same way again is blended from a copy. Of
// any picture, its stretches, as long as its pixels stay as they are.
struct DrawCache {
    using Run = PixelRun;  // buffer row and columns
    bool runsMade = false;
    std::vector<Run> runs;                // no runs: not worth keeping
    std::vector<std::uint32_t> rowStart;  // runs of row y: rowStart[y] .. rowStart[y + 1]
    // The runs' pixels one after another, for a picture that is mostly
    // transparent (a layer over the whole screen): a draw then reads them as
    // one stream instead of a few pixels of every row of a large picture.
    std::vector<std::uint32_t> packed;

    // Everything a turned picture's pixels depend on, packed in words that
    // are compared and hashed as they are: the angle's and the scale's bits,
    // the mirroring and filter, and the view's window (two ints a word). A
    // draw of hundreds of small marks looks its turns up a pass after another.
    struct TurnKey {
        static constexpr int words = 7;
        std::uint64_t word[words];
        bool operator==(const TurnKey& o) const {
            for (int i = 0; i < words; ++i)
                if (word[i] != o.word[i]) return false;
            return true;
        }
    };
    struct TurnKeyHash {
        std::size_t operator()(const TurnKey& k) const {
            std::uint64_t h = 0xCBF29CE484222325u;
            for (std::uint64_t w : k.word) h = (h ^ w) * 0x100000001B3u ^ (h >> 32);
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
    };

    // A turned picture's pixels on a box around its centre, (rx0, ry0) being
    // the top-left corner from the centre; 0 where nothing is drawn.
    struct Turned {
        int rx0 = 0, ry0 = 0, w = 0, h = 0;
        std::vector<std::uint32_t> px;
        std::vector<int> first, last;  // columns [first, last) of each row that are drawn at all
    };
    std::unordered_map<TurnKey, std::shared_ptr<const Turned>, TurnKeyHash> turned;
    std::size_t turnedPixels = 0;

    // Everything a stretched picture's pixels depend on.
    struct StretchKey {
        int dw, dh;
        bool smooth;
        int ox, oy, w, h, vx0, vy0, vx1, vy1;
        auto tie() const { return std::tie(dw, dh, smooth, ox, oy, w, h, vx0, vy0, vx1, vy1); }
        bool operator<(const StretchKey& o) const { return tie() < o.tie(); }
        bool operator==(const StretchKey& o) const { return tie() == o.tie(); }
    };
    // A stretched picture's dw x dh pixels; 0 where nothing is drawn.
    struct Stretched {
        int w = 0, h = 0;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the columns and rows drawn
        std::vector<std::uint32_t> px;
        std::vector<int> first, last;  // columns [first, last) of each row that are not transparent
    };
    std::map<StretchKey, std::shared_ptr<const Stretched>> stretched;
    std::size_t stretchedPixels = 0;
    // For a picture that is not fixed: the count of its changes that the
    // kept stretches were made at, and the last stretch asked for since. A
    // stretch is kept when asked for twice with the same pixels, so that a
    // picture changed between every draw costs no more than before.
    std::uint64_t stretchedAt = 0;
    bool asked = false;
    StretchKey lastAsked{};

    // Whether every pixel has alpha 255, so that an opaque draw copies the
    // rows as they are.
    bool opacityKnown = false;
    bool opaque = false;

    // The luminance of every pixel, for a picture used as a mask; empty when
    // the picture is too large to keep it.
    bool lumaMade = false;
    std::vector<std::uint8_t> luma;
};

using TurnKey = DrawCache::TurnKey;
using Turned = DrawCache::Turned;
using StretchKey = DrawCache::StretchKey;
using Stretched = DrawCache::Stretched;

// Guards PixelBuffer::fixedPixels and PixelBuffer::drawCache.
std::mutex& drawCacheLock();

// The runs of a fixed picture wide enough to gain from them, made on first
// use; nullptr otherwise.
std::shared_ptr<const DrawCache> runsOf(PixelBuffer& buf);
// Whether every pixel of a fixed picture has alpha 255, found on first use;
// false for pictures that are not fixed.
bool allOpaque(PixelBuffer& buf);
// The luminance of every pixel of a fixed picture, made on first use;
// nullptr for other pictures and for those too large to keep it.
std::shared_ptr<const DrawCache> lumaPlane(PixelBuffer& buf);
// Who a fixed picture's pixels are: its draw cache, which lives as long as
// the pixels stay as they are (pixelsChanged drops it); empty for pictures
// that may change.
std::weak_ptr<const DrawCache> fixedIdentity(PixelBuffer& buf);

// A mask pixel's luminance, (R + 2G + B) / 4.
inline std::uint8_t lumaOf(std::uint32_t p) {
    return static_cast<std::uint8_t>((((p >> 16) & 0xFF) + 2 * ((p >> 8) & 0xFF) + (p & 0xFF)) >> 2);
}
