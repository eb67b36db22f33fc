// The archive's two coders: an LZ block with an escape byte, and a static
// Huffman block whose tree is rebuilt from 256 stored weights. Both decoders
// stay inside the input and output they are given; a block that would need
// more, or that does not produce exactly its announced size, is malformed.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr std::int64_t malformedBlock = -1;

// Reads bits most significant first: bit (7 - bitIndex) of data[byteIndex].
struct BitReader {
    const std::uint8_t* data;
    std::uint64_t size;
    std::uint64_t byteIndex;
    int bitIndex;
    bool overrun;  // set by a read past `size`; the value read is then 0
};

// Reads n bits (0 to 64), the first read ending up most significant.
std::uint64_t readBits(BitReader* reader, int n);

struct HuffmanNode {
    std::uint64_t weight;
    std::int32_t codeLength;
    std::uint8_t codeBits[32];  // bit 0 of byte 0: the branch taken at the root
    std::uint8_t branchBit;
    std::int32_t parent;
    std::int32_t child[2];
};

constexpr int huffmanNodeCount = 511;
constexpr int huffmanRoot = 510;

// Builds the tree of 256 leaves with the given weights: each new inner node
// joins the two parentless nodes of least weight, ties to the lower index.
void buildHuffmanTree(const std::uint16_t weights[256], HuffmanNode nodes[huffmanNodeCount]);

// Reads a Huffman block header: the decoded size and the 256 weights. Returns
// the header length in bytes, or -1 when it runs past the input.
std::int64_t readHuffmanHeader(const void* block, std::size_t inSize, std::uint64_t* decodedSize,
                               std::uint16_t weights[256]);

// Decodes an LZ block of at most `inSize` bytes into `out` (capacity
// `outCapacity`). Returns the decoded size, or malformedBlock. With no output
// it checks the header only and returns the decoded size.
std::int64_t lzDecode(const void* block, std::size_t inSize, void* out, std::size_t outCapacity);

// Decodes a Huffman block likewise; with no output it reads only the header.
std::int64_t huffmanDecode(const void* block, std::size_t inSize, void* out, std::size_t outCapacity);
