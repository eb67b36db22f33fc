#include "platform/kit/picture_codec.h"

#include <cstring>
#include <png.h>

bool looksLikePng(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return size >= 8 && std::memcmp(data, sig, 8) == 0;
}

std::shared_ptr<PixelBuffer> decodePng(const std::uint8_t* data, std::size_t size, const PictureLimits& limits) {
    if (!data || !looksLikePng(data, size)) return nullptr;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) return nullptr;
    const bool hasAlpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    const std::size_t pixels = static_cast<std::size_t>(img.width) * img.height;
    if (img.width == 0 || img.height == 0 || img.width > static_cast<png_uint_32>(limits.maxSide) ||
        img.height > static_cast<png_uint_32>(limits.maxSide) || pixels > limits.maxPixels) {
        png_image_free(&img);
        return nullptr;
    }
    img.format = PNG_FORMAT_BGRA;  // bytes B, G, R, A: 0xAARRGGBB in memory order
    auto buf = newUnfilledPixelBuffer(static_cast<int>(img.width), static_cast<int>(img.height), hasAlpha);
    if (!buf) {
        png_image_free(&img);
        return nullptr;
    }
    if (!png_image_finish_read(&img, nullptr, buf->px.data(), 0, nullptr)) {
        png_image_free(&img);
        return nullptr;
    }
    return buf;
}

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
