#include "archive/archive_key.h"

#include <array>
#include <cstring>

namespace {

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}

constexpr std::array<std::uint32_t, 256> crcTable = makeCrcTable();

std::uint32_t crcStep(std::uint32_t c, std::uint8_t b) { return crcTable[(c ^ b) & 0xFF] ^ (c >> 8); }

char defaultKeyText[keyTextMax + 1];
std::size_t defaultKeyTextLength;

}  // namespace

std::uint32_t crc32(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = crcStep(c, p[i]);
    return ~c;
}

ArchiveKey deriveArchiveKey(const char* text, std::size_t length) {
    if (!text) text = "";
    if (length == 0) length = std::strlen(text);
    // A short text is followed by the default key text.
    const std::size_t extra = length < 4 ? defaultKeyTextLength : 0;
    std::uint32_t even = 0xFFFFFFFFu;
    std::uint32_t odd = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length + extra; ++i) {
        const auto b = static_cast<std::uint8_t>(i < length ? text[i] : defaultKeyText[i - length]);
        if (i % 2 == 0)
            even = crcStep(even, b);
        else
            odd = crcStep(odd, b);
    }
    even = ~even;
    odd = ~odd;
    ArchiveKey key{};
    for (int i = 0; i < 4; ++i) key.bytes[i] = static_cast<std::uint8_t>(even >> (8 * i));
    for (int i = 0; i < 3; ++i) key.bytes[4 + i] = static_cast<std::uint8_t>(odd >> (8 * i));
    return key;
}

void xorWithArchiveKey(void* buffer, std::uint64_t size, std::uint64_t position, const ArchiveKey& key) {
    // The key repeated over a multiple of 7 bytes, so whole runs XOR at once.
    constexpr std::size_t run = 7 * 64;
    std::uint8_t stream[run + 7];
    for (std::size_t i = 0; i < sizeof stream; ++i) stream[i] = key.bytes[i % 7];
    const std::uint8_t* k = stream + position % 7;
    auto* p = static_cast<std::uint8_t*>(buffer);
    while (size > 0) {
        const std::size_t n = size < run ? static_cast<std::size_t>(size) : run;
        for (std::size_t i = 0; i < n; ++i) p[i] ^= k[i];
        p += n;
        size -= n;
    }
}

void storeArchiveDefaultKeyText(const char* text) {
    std::memset(defaultKeyText, 0, sizeof defaultKeyText);
    defaultKeyTextLength = 0;
    if (!text) return;
    defaultKeyTextLength = strnlen(text, keyTextMax);
    std::memcpy(defaultKeyText, text, defaultKeyTextLength);
}

std::size_t copyArchiveDefaultKeyText(char* out) {
    std::memcpy(out, defaultKeyText, sizeof defaultKeyText);
    return defaultKeyTextLength;
}
