/*
 * Tests the Huffman block reader. It covers the most-significant-bit-first bit reader, the order
 * and tie-breaks of tree joins, the header, and full decoding of blocks from the test encoder,
 * including refusal of malformed blocks. Decoding takes two calls: one with no output returns the
 * announced size, then one with a buffer of that size fills it, which decodeAll wraps. The tree
 * tests check buildHuffmanTree against fixed joins and against referenceTree, a direct scan of the
 * joining rule.
 */
#include "archive/decoders.h"
#include "archive_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Sizes the string from a first call with null output, then decodes into exactly that many bytes.
// A negative result, or a second count that differs from the first, becomes "<malformed>", so each
// test compares one string against either the data or that marker.
std::string decodeAll(const Bytes& block) {
    const std::int64_t size = huffmanDecode(block.data(), block.size(), nullptr, 0);
    if (size < 0) return "<malformed>";
    std::string out(static_cast<std::size_t>(size), '\0');
    if (huffmanDecode(block.data(), block.size(), out.data(), out.size()) != size) return "<malformed>";
    return out;
}

TEST(BitReader, ReadsMostSignificantBitFirstAcrossBytes) {
    const std::uint8_t data[] = {0xA5, 0x3C, 0xFF};
    BitReader r{data, sizeof data, 0, 0, false};
    EXPECT_EQ(readBits(&r, 0), 0u);
    EXPECT_EQ(readBits(&r, 3), 0b101u);
    EXPECT_EQ(readBits(&r, 7), 0b0010100u);  // 00101 of 0xA5, 00 of 0x3C
    EXPECT_EQ(r.byteIndex, 1u);
    // After 3 + 7 = 10 bits the reader stands two bits into the second byte.
    EXPECT_EQ(r.bitIndex, 2);
    // The last 6 bits of 0x3C (111100) and all 8 of 0xFF use up the 24 bits exactly, with no
    // overrun yet.
    EXPECT_EQ(readBits(&r, 14), 0b11110011111111u);
    EXPECT_FALSE(r.overrun);
    // One bit past the end reads as 0 and sets the overrun flag.
    EXPECT_EQ(readBits(&r, 1), 0u);
    EXPECT_TRUE(r.overrun);

    const std::uint8_t wide[] = {0x80, 0, 0, 0, 0, 0, 0, 1};
    BitReader w{wide, sizeof wide, 0, 0, false};
    // A full 64-bit read spans all eight bytes: the top bit comes from the first byte and the
    // lowest from the last.
    EXPECT_EQ(readBits(&w, 64), 0x8000000000000001ull);
}

// With all weights equal, each join takes the two lowest-index parentless nodes. Leaf pairs fill
// nodes 256..383, from {0,1} to {254,255}, and then the internal nodes pair up from 384 =
// {256,257}.
TEST(HuffmanTree, EqualWeightsJoinInIndexOrder) {
    std::uint16_t weights[256];
    for (auto& w : weights) w = 7;
    HuffmanNode nodes[huffmanNodeCount];
    buildHuffmanTree(weights, nodes);
    EXPECT_EQ(nodes[256].child[0], 0);
    EXPECT_EQ(nodes[256].child[1], 1);
    EXPECT_EQ(nodes[257].child[0], 2);
    EXPECT_EQ(nodes[383].child[1], 255);
    EXPECT_EQ(nodes[384].child[0], 256);
    EXPECT_EQ(nodes[384].child[1], 257);
    EXPECT_EQ(nodes[huffmanRoot].parent, -1);
    // A balanced tree puts every one of the 256 leaves 8 levels deep.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(nodes[i].codeLength, 8) << i;
    // Byte 0: left at every level; byte 255: right at every level.
    EXPECT_EQ(nodes[0].codeBits[0], 0x00);
    EXPECT_EQ(nodes[255].codeBits[0], 0xFF);
    EXPECT_EQ(nodes[1].codeBits[0], 0x80);  // its own branch is the last bit
}

TEST(HuffmanTree, TiesFallToTheLowerIndexAndZeroWeightsJoinFirst) {
    std::uint16_t weights[256];
    for (auto& w : weights) w = 1000;
    weights[0] = 1;
    weights[1] = 1;
    weights[2] = 2;
    weights[9] = 0;
    weights[20] = 0;
    HuffmanNode nodes[huffmanNodeCount];
    // Trace: 9 and 20 (0+0) make 256, then 256 and 0 (0+1) make 257, then 1 and 257 (1+1) make
    // 258, then 2 and 258 (2+2) make 259.
    buildHuffmanTree(weights, nodes);
    EXPECT_EQ(nodes[256].child[0], 9);  // the two of weight 0
    EXPECT_EQ(nodes[256].child[1], 20);
    EXPECT_EQ(nodes[257].child[0], 256);  // weight 0 before the leaves of weight 1
    EXPECT_EQ(nodes[257].child[1], 0);
    EXPECT_EQ(nodes[258].child[0], 1);   // 1 (weight 1), then 257 (weight 1): index order
    EXPECT_EQ(nodes[258].child[1], 257);
    EXPECT_EQ(nodes[259].child[0], 2);   // leaf 2 and node 258 both weigh 2
    EXPECT_EQ(nodes[259].child[1], 258);
}

// The joining rule read literally: scan every parentless node for the two
// least by weight, then index.
void referenceTree(const std::uint16_t weights[256], int children[huffmanNodeCount][2]) {
    // Sums go into 64-bit weights, so totals of up to 256 weights of 65535 cannot wrap.
    std::uint64_t weight[huffmanNodeCount];
    bool joined[huffmanNodeCount] = {};
    for (int i = 0; i < 256; ++i) weight[i] = weights[i];
    for (int n = 256; n < huffmanNodeCount; ++n) {
        int first = -1, second = -1;
        // Only nodes below n are candidates: the leaves plus the internal nodes made so far, so
        // each new node enters later scans.
        for (int i = 0; i < n; ++i) {
            if (joined[i]) continue;
            // Strict comparisons keep the earlier index on equal weight. With weights 5, 3, 3 at
            // 0, 1, 2: i=1 displaces 0 into second, and i=2 beats only 5, giving children {1, 2}.
            if (first < 0 || weight[i] < weight[first]) {
                second = first;
                first = i;
            } else if (second < 0 || weight[i] < weight[second]) {
                second = i;
            }
        }
        // Marking both as joined drops them from every later scan.
        joined[first] = joined[second] = true;
        weight[n] = weight[first] + weight[second];
        children[n][0] = first;
        children[n][1] = second;
    }
}

// 200 rounds of pseudo-random weights from a linear congruential generator. The range cycles
// through 3, 40, 1000 and 65536, so small ranges force many ties and large ones few.
TEST(HuffmanTree, MatchesTheLiteralScanOnManyWeightSets) {
    std::uint32_t x = 7;
    for (int round = 0; round < 200; ++round) {
        std::uint16_t weights[256];
        const std::uint32_t range = round % 4 == 0 ? 3 : round % 4 == 1 ? 40 : round % 4 == 2 ? 1000 : 65536;
        for (auto& w : weights) {
            x = x * 1103515245u + 12345u;
            // Drops the low 8 bits of the state, whose periods are short in a power-of-two modulus
            // generator.
            w = static_cast<std::uint16_t>((x >> 8) % range);
        }
        HuffmanNode nodes[huffmanNodeCount];
        buildHuffmanTree(weights, nodes);
        int expected[huffmanNodeCount][2];
        referenceTree(weights, expected);
        for (int n = 256; n < huffmanNodeCount; ++n) {
            // The trace gives the round and node of the first disagreement, and ASSERT stops
            // there.
            ASSERT_EQ(nodes[n].child[0], expected[n][0]) << round << " " << n;
            ASSERT_EQ(nodes[n].child[1], expected[n][1]) << round << " " << n;
        }
    }
}

// Weights 0, 65535, 0 side by side make header deltas of +65535 and -65535, the largest in both
// signs.
TEST(HuffmanBlock, HeaderRoundTripsSizesAndWeights) {
    std::uint16_t weights[256];
    for (int i = 0; i < 256; ++i) weights[i] = static_cast<std::uint16_t>((i * 7919) % 65536);
    weights[5] = 0;
    weights[6] = 65535;
    weights[7] = 0;
    const std::string data = "header";
    const Bytes block = huffmanEncodeWithWeights(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), weights);
    std::uint64_t size = 0;
    std::uint16_t read[256];
    // A positive result is the header length in bytes, as the malformed-block test uses it.
    ASSERT_GT(readHuffmanHeader(block.data(), block.size(), &size, read), 0);
    EXPECT_EQ(size, data.size());
    for (int i = 0; i < 256; ++i) EXPECT_EQ(read[i], weights[i]) << i;
    // With no output only the header is read.
    EXPECT_EQ(huffmanDecode(block.data(), block.size(), nullptr, 0), static_cast<std::int64_t>(data.size()));
}

TEST(HuffmanBlock, EveryLengthRoundTripsThroughTableAndBitPaths) {
    // Skewed weights give codes far longer than the 9-bit table.
    std::uint16_t weights[256];
    std::uint32_t a = 1, b = 1;
    for (int i = 0; i < 256; ++i) {
        // Only the first 22 get the Fibonacci values 1, 1, 2, 3, 5 and on up to 17711, all within
        // 16 bits; the rest weigh 1.
        weights[i] = static_cast<std::uint16_t>(i < 22 ? a : 1);
        const std::uint32_t c = a + b;
        a = b;
        b = c;
    }
    // Lengths 0 to 40 include the empty input and codes that end partway into a byte.
    for (std::size_t n = 0; n <= 40; ++n) {
        SCOPED_TRACE(n);
        std::string data;
        // (i*37 + n) % 256 spreads the bytes over leaves of very different depths.
        for (std::size_t i = 0; i < n; ++i) data += static_cast<char>((i * 37 + n) % 256);
        const Bytes block = huffmanEncodeWithWeights(reinterpret_cast<const std::uint8_t*>(data.data()), n, weights);
        EXPECT_EQ(decodeAll(block), data);
    }
    // A larger input through the count-derived weights of huffmanEncode.
    const std::string big = sampleData(70000, 9);
    EXPECT_EQ(decodeAll(huffmanEncode(reinterpret_cast<const std::uint8_t*>(big.data()), big.size())), big);
}

// Zero-weight symbols still receive leaves and codes, and data using only 'a' and 'b' must decode
// unchanged.
TEST(HuffmanBlock, UnusedZeroWeightSymbolsKeepTheDataUnchanged) {
    std::uint16_t weights[256] = {};
    weights['a'] = 10;
    weights['b'] = 3;
    const std::string data = "abaabbbaaaaaaaaaaaaaaaaaaaaaaaaab";
    const Bytes block = huffmanEncodeWithWeights(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), weights);
    EXPECT_EQ(decodeAll(block), data);
}

TEST(HuffmanBlock, MalformedBlocksAreRefused) {
    const std::string data = sampleData(300, 4);
    const Bytes block = huffmanEncode(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    std::uint64_t size = 0;
    std::uint16_t weights[256];
    // The header length is used below to cut the block inside its header.
    const auto header = static_cast<std::size_t>(readHuffmanHeader(block.data(), block.size(), &size, weights));

    // Codes running past the input.
    const Bytes cut(block.begin(), block.end() - 1);
    // Dropping the last coded byte leaves the final codes short of input.
    EXPECT_EQ(decodeAll(cut), "<malformed>");
    // A header cut short.
    EXPECT_EQ(huffmanDecode(block.data(), header - 1, nullptr, 0), malformedBlock);
    // An output smaller than announced.
    std::string small(data.size() - 1, '\0');
    // An output one byte smaller than the announced size is refused, not filled partly.
    EXPECT_EQ(huffmanDecode(block.data(), block.size(), small.data(), small.size()), malformedBlock);
    // A size no coded data could hold: more symbols than bits.
    HeaderBits h;
    // Size field: 19 means a 20-bit value, announcing 1,000,000 symbols.
    h.put(19, 6);
    h.put(1000000, 20);
    // Coded size: bit count 1, value 0, so no coded bytes are announced.
    h.put(0, 6);
    h.put(0, 1);
    // Each weight entry is width 0, sign 0 and a 2-bit zero magnitude, 6 bits in all.
    for (int i = 0; i < 256; ++i) h.put(0, 6);
    Bytes huge = h.bytes;
    // 16 padding bytes hold 128 bits, far fewer than one bit per announced symbol.
    huge.resize(huge.size() + 16, 0);
    EXPECT_EQ(huffmanDecode(huge.data(), huge.size(), nullptr, 0), malformedBlock);
}

TEST(HuffmanBlock, EmptyBlockDecodesToNothing) {
    const Bytes block = huffmanEncode(nullptr, 0);
    char untouched = 'z';
    // An empty block returns 0 and leaves the output byte untouched.
    EXPECT_EQ(huffmanDecode(block.data(), block.size(), &untouched, 1), 0);
    EXPECT_EQ(untouched, 'z');
}

}  // namespace
