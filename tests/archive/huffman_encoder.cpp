/*
 * Encodes Huffman blocks in the layout the decoder reads. It builds the tree with the decoder's
 * buildHuffmanTree and packs each byte's code least significant bit first. It then writes the
 * header through HeaderBits, most significant bit first: the data size, the coded byte count and
 * the 256 weights as deltas, followed by the coded bytes. huffmanEncode derives weights from byte
 * counts and passes them to huffmanEncodeWithWeights.
 */
#include "huffman_encoder.h"

#include "archive/decoders.h"

#include <algorithm>

namespace {

// Counts significant bits: 0 gives 0 and 5 gives 3.
int bitLength(std::uint64_t v) {
    int n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

// A 6-bit field holds the bit count minus one (1..64), then the value follows in that many bits.
// Zero still takes one bit; 6 writes 2 and then 110.
void putSize(HeaderBits& h, std::uint64_t v) {
    const int bits = std::max(1, bitLength(v));
    h.put(static_cast<std::uint64_t>(bits - 1), 6);
    h.put(v, bits);
}

}  // namespace

// Writes the low `bits` bits most significant first and starts a fresh zeroed byte each time
// `used` wraps to 0; bits = 0 writes nothing.
void HeaderBits::put(std::uint64_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
        if (used == 0) bytes.push_back(0);
        if ((value >> i) & 1) bytes.back() |= static_cast<std::uint8_t>(0x80 >> used);
        used = (used + 1) % 8;
    }
}

std::vector<std::uint8_t> huffmanEncodeWithWeights(const std::uint8_t* data, std::size_t size,
                                                   const std::uint16_t weights[256]) {
    HuffmanNode nodes[huffmanNodeCount];
    buildHuffmanTree(weights, nodes);
    // The coded data, least significant bit first.
    std::vector<std::uint8_t> coded;
    std::uint64_t bit = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const HuffmanNode& leaf = nodes[data[i]];
        for (int j = 0; j < leaf.codeLength; ++j, ++bit) {
            if (bit % 8 == 0) coded.push_back(0);
            // Code bit j sits in codeBits[j/8] at bit j%8 and goes to bit (bit % 8) of the current
            // coded byte.
            if ((leaf.codeBits[j / 8] >> (j % 8)) & 1) coded.back() |= static_cast<std::uint8_t>(1u << (bit % 8));
        }
    }
    HeaderBits h;
    putSize(h, size);
    putSize(h, coded.size());
    for (int i = 0; i < 256; ++i) {
        // The first weight is stored as itself, the rest as differences from the previous one, in
        // -65535..65535.
        const int diff = i == 0 ? weights[0] : int{weights[i]} - int{weights[i - 1]};
        const auto magnitude = static_cast<std::uint64_t>(diff < 0 ? -diff : diff);
        // The magnitude field is (w+1)*2 bits. For example, 5 (3 bits) gives w=1 and 4 bits, 65535
        // gives w=7 and 16 bits, and 0 gives w=0 and 2 bits.
        const int w = std::max(0, (bitLength(magnitude) + 1) / 2 - 1);
        h.put(static_cast<std::uint64_t>(w), 3);
        h.put(diff < 0 ? 1 : 0, 1);
        h.put(magnitude, (w + 1) * 2);
    }
    std::vector<std::uint8_t> out = h.bytes;
    out.insert(out.end(), coded.begin(), coded.end());
    return out;
}

std::vector<std::uint8_t> huffmanEncode(const std::uint8_t* data, std::size_t size) {
    std::uint64_t counts[256] = {};
    for (std::size_t i = 0; i < size; ++i) ++counts[data[i]];
    const std::uint64_t most = *std::max_element(counts, counts + 256);
    std::uint16_t weights[256];
    for (int i = 0; i < 256; ++i) {
        std::uint64_t w = counts[i];
        // Scaling applies only when some count exceeds 0xFFFF, and a nonzero count stays at least
        // 1. For example, a count of 2 with a maximum of 131070 gives 1.
        if (most > 0xFFFF && w) w = std::max<std::uint64_t>(1, w * 0xFFFF / most);
        weights[i] = static_cast<std::uint16_t>(w);
    }
    return huffmanEncodeWithWeights(data, size, weights);
}
