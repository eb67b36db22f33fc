// Test-only Huffman encoder for the archive's Huffman block, built on the
// reader's own tree construction so every tie-break is shared.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Encodes with weights from the byte counts (scaled to 16 bits).
std::vector<std::uint8_t> huffmanEncode(const std::uint8_t* data, std::size_t size);
// Encodes with the given weights (zero weights allowed).
std::vector<std::uint8_t> huffmanEncodeWithWeights(const std::uint8_t* data, std::size_t size,
                                                   const std::uint16_t weights[256]);

// MSB-first bit writer of the block header.
class HeaderBits {
public:
    void put(std::uint64_t value, int bits);
    std::vector<std::uint8_t> bytes;
    int used = 0;  // bits used in the last byte
};
