// Picture file formats: PNG through libpng and uncompressed BMP, decoded from
// memory into ARGB pixel buffers, with limits on the picture's size.
#pragma once
#include "platform/kit/image_table.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct PictureLimits {
    int maxSide;
    std::size_t maxPixels;
};

// Limits for the game's own pictures and for pictures a user may add.
constexpr PictureLimits assetPictureLimits{maxImageSide, std::size_t{64} * 1024 * 1024};
constexpr PictureLimits userPictureLimits{4096, std::size_t{4096} * 4096};

// Each returns nullptr for a bad or oversized picture.
std::shared_ptr<PixelBuffer> decodePng(const std::uint8_t* data, std::size_t size, const PictureLimits& limits);
// Checks a PNG file without decoding its pixels: the signature, every chunk
// whole inside the file with a correct CRC, IHDR first, IDAT present, IEND
// last, and the header within the limits. Returns a buffer of the picture's
// size and kind with no pixels yet, or nullptr.
std::shared_ptr<PixelBuffer> checkPng(const std::uint8_t* data, std::size_t size, const PictureLimits& limits);
// Decodes a PNG file that checkPng accepted into that buffer's pixels.
// false, leaving the pixels unset, when the compressed data is bad.
bool decodePngInto(const std::uint8_t* data, std::size_t size, PixelBuffer* buf);
std::shared_ptr<PixelBuffer> decodeBmp(const std::uint8_t* data, std::size_t size, const PictureLimits& limits);
bool looksLikePng(const std::uint8_t* data, std::size_t size);
bool looksLikeBmp(const std::uint8_t* data, std::size_t size);

// A 24-bit bottom-up BMP of w x h pixels (row stride in pixels).
void encodeBmp24(const std::uint32_t* px, int w, int h, int stride, std::vector<std::uint8_t>* out);
// Writes pixels as an RGBA PNG file on the file system. 0, or -1. `fast`
// compresses less and sooner (frames dumped for tests, written many a run).
int writePngFile(const char* fsPath, const std::uint32_t* px, int w, int h, int stride, bool alpha,
                 bool fast = false);
