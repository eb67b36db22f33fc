// Pixel arithmetic shared by the drawing operations. Blending is integer
// arithmetic with fixed rounding, so the same drawing gives the same bytes on
// every machine.
#pragma once
#include "platform/kit/image_table.h"
#include "platform/kit/pixel_rows.h"

#include <cstdint>
#include <memory>

// The destination of a draw: the current draw target.
struct Surface {
    std::shared_ptr<PixelBuffer> holder;
    std::uint32_t* px = nullptr;
    int stride = 0;
    int w = 0;
    int h = 0;
    bool alpha = false;
    // The screen's back buffer. Only drawing writes it, and every draw on an
    // opaque target writes alpha 255, so all its pixels have alpha 255.
    bool backBuffer = false;
};

// A readable window on an image: view pixel (sx, sy) lives at
// base[(oy + sy) * stride + ox + sx] and exists when vx0 <= sx < vx1 and
// vy0 <= sy < vy1.
struct SourceView {
    std::shared_ptr<PixelBuffer> holder;
    const std::uint32_t* base = nullptr;
    int stride = 0;
    int ox = 0;
    int oy = 0;
    int w = 0;
    int h = 0;
    int vx0 = 0;
    int vy0 = 0;
    int vx1 = 0;
    int vy1 = 0;
    std::uint32_t at(int sx, int sy) const {
        return base[static_cast<std::size_t>(oy + sy) * static_cast<std::size_t>(stride) +
                    static_cast<std::size_t>(ox + sx)];
    }
};

// Marks a picture's pixels as written: what drawing kept about them is
// dropped and no longer kept.
void pixelsChanged(PixelBuffer& buf);
// Marks a new picture's pixels as fixed once made.
void pixelsFixed(PixelBuffer& buf);

// The current draw target; false when it no longer exists.
bool currentSurface(Surface* out);
// A view on an image (refreshing a movie's frame first); false for a bad handle.
bool imageView(int handle, SourceView* out);
int textureFilterMode();

// v / 255 rounded to nearest, for v in 0..65535.
inline std::uint32_t div255(std::uint32_t v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// Blends colour `s` over `d` with alpha a (0..255); the result is opaque
// unless the surface keeps alpha.
inline std::uint32_t blendOver(std::uint32_t d, std::uint32_t s, std::uint32_t a, bool keepAlpha) {
    const std::uint32_t ia = 255 - a;
    std::uint32_t rb = (s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t g = ((s >> 8) & 0xFFu) * a + ((d >> 8) & 0xFFu) * ia + 0x80u;
    g = ((g + (g >> 8)) >> 8) & 0xFFu;
    std::uint32_t outA = 0xFFu;
    if (keepAlpha) outA = a + div255((d >> 24) * ia);
    return (outA << 24) | rb | (g << 8);
}

// Writes one source pixel with alpha `a` (already combined with any mask).
inline void putPixel(std::uint32_t* dp, std::uint32_t s, std::uint32_t a, bool keepAlpha) {
    if (a == 0) return;
    if (a == 255) {
        // A fully covering pixel leaves an opaque result on every target:
        // the blend's alpha is a + d * (255 - a) / 255 = 255.
        *dp = s | 0xFF000000u;
        return;
    }
    *dp = blendOver(*dp, s, a, keepAlpha);
}

// Linear mix of two pixels with an 8-bit weight w (0..255) for b, rounded;
// two channels at a time.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t iw = 256 - w;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

// The bilinear sample between p[0], p[1], p[stride] and p[stride + 1] with
// weights wx across and wy down (0..255): mixed across, then down.
inline std::uint32_t bilinearInside(const std::uint32_t* p, int stride, std::uint32_t wx, std::uint32_t wy) {
    const std::uint32_t top = mix(p[0], p[1], wx);
    if (wy == 0) return top;
    return mix(top, mix(p[stride], p[stride + 1], wx), wy);
}
