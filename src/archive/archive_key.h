// Keys of the asset archive: 7 bytes derived by CRC-32 from a key text, and
// the scrambling that XORs stored bytes with them by stream position.
#pragma once
#include <cstddef>
#include <cstdint>

struct ArchiveKey {
    std::uint8_t bytes[7];
};

constexpr std::size_t keyTextMax = 63;

// CRC-32 of IEEE 802.3 (as zlib's crc32 from 0).
std::uint32_t crc32(const void* data, std::size_t size);

// The key of a key text of `length` bytes (0: up to its terminator). A text
// shorter than 4 bytes is completed with the default key text.
ArchiveKey deriveArchiveKey(const char* text, std::size_t length);

// XORs byte i of the buffer with key byte (position + i) mod 7.
void xorWithArchiveKey(void* buffer, std::uint64_t size, std::uint64_t position, const ArchiveKey& key);

// The default key text (8 capital letters, from the key file), used for an
// archive opened without a key text. Set before any archive is opened;
// nullptr clears it. The text is kept, never logged.
void storeArchiveDefaultKeyText(const char* text);
// Copies the default key text into `out` (keyTextMax + 1 bytes); returns its length.
std::size_t copyArchiveDefaultKeyText(char* out);
