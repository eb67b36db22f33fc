/*
 * Derives the 7-byte archive key from a key text by running two CRC-32 states over its alternating
 * bytes, and XORs buffers with that key by stream position. A process-wide default key text pads
 * texts shorter than 4 bytes in deriveArchiveKey, so storeArchiveDefaultKeyText must run before
 * keys are derived from such texts. The XOR uses 32-byte vectors when an x86-64 CPU reports AVX2
 * and 16-byte vectors otherwise; both give the same bytes, because the key stream depends only on
 * position mod 7.
 */
#include "archive/archive_key.h"

#include <array>
#include <cstring>

namespace {

// Builds at compile time the table for byte-at-a-time reflected CRC-32: entry i is i shifted right
// eight times, with the polynomial XORed in whenever the bit shifted out was set.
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

// Advances a CRC state by one byte: the low byte of state XOR input indexes the table, and the
// state moves down 8 bits.
std::uint32_t crcStep(std::uint32_t c, std::uint8_t b) { return crcTable[(c ^ b) & 0xFF] ^ (c >> 8); }

// Zero-filled until storeArchiveDefaultKeyText runs; the extra byte keeps a text of keyTextMax
// characters terminated.
char defaultKeyText[keyTextMax + 1];
std::size_t defaultKeyTextLength;

// XORs in runs of seven vectors: the key stream repeats every 7 bytes, so
// every 7 vectors; the tail goes byte by byte.
typedef std::uint8_t Vector16 __attribute__((vector_size(16)));
typedef std::uint8_t Vector32 __attribute__((vector_size(32)));

template <class Vector>
__attribute__((always_inline)) inline void xorInVectors(std::uint8_t* p, std::uint64_t size, std::uint64_t position,
                                                        const ArchiveKey& key) {
    constexpr std::size_t block = 7 * sizeof(Vector);
    std::uint8_t stream[block];
    // block is a multiple of 7, so a stream laid out once from the phase repeats exactly across
    // every block; for example, position 10 gives phase 3, so stream byte 0 is key byte 3.
    const std::size_t phase = static_cast<std::size_t>(position % 7);
    for (std::size_t i = 0; i < block; ++i) stream[i] = key.bytes[(phase + i) % 7];
    Vector keys[7];
    std::memcpy(keys, stream, sizeof keys);
    while (size >= block) {
        for (int j = 0; j < 7; ++j) {
            Vector v;
            // Vectors are loaded and stored through memcpy, so the buffer needs no particular
            // alignment.
            std::memcpy(&v, p + j * sizeof v, sizeof v);
            v ^= keys[j];
            std::memcpy(p + j * sizeof v, &v, sizeof v);
        }
        p += block;
        size -= block;
    }
    // Whole blocks leave the phase unchanged, so the tail's first byte still uses stream[0].
    for (std::size_t i = 0; i < size; ++i) p[i] ^= stream[i];
}

#if defined(__x86_64__)
// Only this function is compiled for AVX2, so callers must check CPU support first, as
// xorWithArchiveKey does.
__attribute__((target("avx2"))) void xorWideVectors(std::uint8_t* p, std::uint64_t size, std::uint64_t position,
                                                    const ArchiveKey& key) {
    xorInVectors<Vector32>(p, size, position, key);
}
#endif

}  // namespace


std::uint32_t crc32(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = crcStep(c, p[i]);
    return ~c;
}

ArchiveKey deriveArchiveKey(const char* text, std::size_t length) {
    if (!text) text = "";
    // A null text counts as empty, and length 0 means measure up to the terminator, so an empty
    // text is made up entirely of the default text.
    if (length == 0) length = std::strlen(text);
    // A short text is followed by the default key text.
    const std::size_t extra = length < 4 ? defaultKeyTextLength : 0;
    std::uint32_t even = 0xFFFFFFFFu;
    std::uint32_t odd = 0xFFFFFFFFu;
    // Even indices feed one CRC and odd indices the other; for example, "abcd" puts a and c into
    // even, and b and d into odd.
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
    // Key bytes 0 to 3 are the even CRC in little-endian order; bytes 4 to 6 are the low three
    // bytes of the odd CRC, and its top byte is dropped.
    for (int i = 0; i < 3; ++i) key.bytes[4 + i] = static_cast<std::uint8_t>(odd >> (8 * i));
    return key;
}


void xorWithArchiveKey(void* buffer, std::uint64_t size, std::uint64_t position, const ArchiveKey& key) {
    auto* p = static_cast<std::uint8_t*>(buffer);
#if defined(__x86_64__)
    // Probed once, on the first call, and then cached in a function-local static.
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
        xorWideVectors(p, size, position, key);
        return;
    }
#endif
    xorInVectors<Vector16>(p, size, position, key);
}

void storeArchiveDefaultKeyText(const char* text) {
    // The whole buffer is cleared first so no bytes of an earlier, longer text remain; strnlen
    // then cuts a longer text to keyTextMax.
    std::memset(defaultKeyText, 0, sizeof defaultKeyText);
    defaultKeyTextLength = 0;
    if (!text) return;
    defaultKeyTextLength = strnlen(text, keyTextMax);
    std::memcpy(defaultKeyText, text, defaultKeyTextLength);
}

std::size_t copyArchiveDefaultKeyText(char* out) {
    // Copies all keyTextMax + 1 bytes, zero padding included, so out always ends terminated.
    std::memcpy(out, defaultKeyText, sizeof defaultKeyText);
    return defaultKeyTextLength;
}
