#include "archive/decoders.h"

#include "archive/archive_format.h"

#include <algorithm>
#include <cstring>

namespace {

std::uint32_t loadU32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Copies a match of length n from distance d back; the source may overlap
// the bytes written, so runs of d bytes are copied and d doubles each time.
void copyMatch(std::uint8_t* op, std::size_t d, std::size_t n) {
    while (d < n) {
        std::memcpy(op, op - d, d);
        op += d;
        n -= d;
        d *= 2;
    }
    std::memcpy(op, op - d, n);
}

// The 9-bit lookup table: for each prefix, the leaf reached within 9 steps
// from the root, else the node reached after 9 steps.
void buildPrefixTable(const HuffmanNode* nodes, std::int16_t table[512]) {
    for (int v = 0; v < 512; ++v) {
        int node = huffmanRoot;
        for (int step = 0; step < 9 && node >= 256; ++step) node = nodes[node].child[(v >> step) & 1];
        table[v] = static_cast<std::int16_t>(node);
    }
}

}  // namespace

std::uint64_t readBits(BitReader* r, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) {
        if (r->byteIndex >= r->size) {
            r->overrun = true;
            return 0;
        }
        const int bit = (r->data[r->byteIndex] >> (7 - r->bitIndex)) & 1;
        v = (v << 1) | static_cast<std::uint64_t>(bit);
        if (++r->bitIndex == 8) {
            r->bitIndex = 0;
            ++r->byteIndex;
        }
    }
    return v;
}

void buildHuffmanTree(const std::uint16_t weights[256], HuffmanNode nodes[huffmanNodeCount]) {
    for (int i = 0; i < huffmanNodeCount; ++i) {
        nodes[i] = HuffmanNode{};
        nodes[i].weight = i < 256 ? weights[i] : 0;
        nodes[i].parent = -1;
        nodes[i].child[0] = nodes[i].child[1] = -1;
    }
    // Each new node joins the two parentless nodes of least weight, ties to
    // the lower index. Inner nodes come out in order of weight and index, so
    // two queues (the leaves sorted stably by weight, and the inner nodes as
    // made) always offer that pair at their heads.
    int leaves[256];
    for (int i = 0; i < 256; ++i) leaves[i] = i;
    std::stable_sort(leaves, leaves + 256, [&](int a, int b) { return nodes[a].weight < nodes[b].weight; });
    int nextLeaf = 0;
    int nextInner = 256;
    int n = 256;
    auto takeLeast = [&] {
        if (nextLeaf < 256 && (nextInner >= n || nodes[leaves[nextLeaf]].weight <= nodes[nextInner].weight))
            return leaves[nextLeaf++];
        return nextInner++;
    };
    for (; n < huffmanNodeCount; ++n) {
        const int first = takeLeast();
        const int second = takeLeast();
        nodes[n].weight = nodes[first].weight + nodes[second].weight;
        nodes[n].child[0] = first;
        nodes[n].child[1] = second;
        nodes[first].branchBit = 0;
        nodes[second].branchBit = 1;
        nodes[first].parent = n;
        nodes[second].parent = n;
    }
    // Codes from the root down (a parent always has the higher index): a
    // node's code is its parent's with its own branch bit behind it. Walking
    // up from every leaf instead costs the depth of the tree, up to 255 steps.
    for (int i = huffmanRoot - 1; i >= 0; --i) {
        const HuffmanNode& parent = nodes[nodes[i].parent];
        const int bit = parent.codeLength;
        nodes[i].codeLength = bit + 1;
        std::memcpy(nodes[i].codeBits, parent.codeBits, sizeof nodes[i].codeBits);
        if (nodes[i].branchBit) nodes[i].codeBits[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
    }
}

std::int64_t readHuffmanHeader(const void* block, std::size_t inSize, std::uint64_t* decodedSize,
                               std::uint16_t weights[256]) {
    BitReader r{static_cast<const std::uint8_t*>(block), inSize, 0, 0, false};
    *decodedSize = readBits(&r, static_cast<int>(readBits(&r, 6)) + 1);
    readBits(&r, static_cast<int>(readBits(&r, 6)) + 1);  // the coded size: not needed
    std::uint16_t previous = 0;
    for (int i = 0; i < 256; ++i) {
        const int w = static_cast<int>(readBits(&r, 3));
        const bool minus = readBits(&r, 1) != 0;
        const auto magnitude = static_cast<std::uint16_t>(readBits(&r, (w + 1) * 2));
        if (i == 0)
            weights[i] = magnitude;
        else
            weights[i] = static_cast<std::uint16_t>(minus ? previous - magnitude : previous + magnitude);
        previous = weights[i];
    }
    if (r.overrun) return -1;
    return static_cast<std::int64_t>(r.byteIndex + (r.bitIndex ? 1 : 0));
}

std::int64_t lzDecode(const void* block, std::size_t inSize, void* out, std::size_t outCapacity) {
    const auto* in = static_cast<const std::uint8_t*>(block);
    if (!in || inSize < lzHeaderSize) return malformedBlock;
    const std::uint32_t decodedSize = loadU32(in);
    const std::uint32_t blockSize = loadU32(in + 4);
    const std::uint8_t escape = in[8];
    if (blockSize < lzHeaderSize || blockSize > inSize) return malformedBlock;
    // The longest unit, 3 bytes, gives 8,195 bytes: no block decodes to more.
    if (std::uint64_t{decodedSize} * 3 > std::uint64_t{blockSize - lzHeaderSize} * 8195) return malformedBlock;
    if (!out) return decodedSize;
    if (decodedSize > outCapacity) return malformedBlock;

    const std::uint8_t* ip = in + lzHeaderSize;
    const std::uint8_t* const end = in + blockSize;
    auto* const start = static_cast<std::uint8_t*>(out);
    std::uint8_t* op = start;
    std::uint8_t* const outEnd = start + decodedSize;
    std::size_t previousDistance = 0;
    while (ip < end) {
        // A run of literals up to the next escape byte.
        const void* hit = std::memchr(ip, escape, static_cast<std::size_t>(end - ip));
        const std::uint8_t* stop = hit ? static_cast<const std::uint8_t*>(hit) : end;
        const std::size_t run = static_cast<std::size_t>(stop - ip);
        if (run > static_cast<std::size_t>(outEnd - op)) return malformedBlock;
        std::memcpy(op, ip, run);
        op += run;
        ip = stop;
        if (ip == end) break;
        if (end - ip < 2) return malformedBlock;
        unsigned c = ip[1];
        ip += 2;
        if (c == escape) {
            if (op == outEnd) return malformedBlock;
            *op++ = escape;
            continue;
        }
        if (c > escape) --c;
        std::size_t lengthField = c >> 3;
        if (c & 4) {
            if (ip == end) return malformedBlock;
            lengthField |= std::size_t{*ip++} << 5;
        }
        std::size_t distance;
        const unsigned form = c & 3;
        if (form == 3) {
            distance = previousDistance + 1;
        } else {
            const std::size_t bytes = form + 1;
            if (static_cast<std::size_t>(end - ip) < bytes) return malformedBlock;
            std::size_t field = 0;
            for (std::size_t k = 0; k < bytes; ++k) field |= std::size_t{ip[k]} << (8 * k);
            ip += bytes;
            distance = field + 1;
        }
        const std::size_t length = lengthField + 4;
        if (distance > static_cast<std::size_t>(op - start)) return malformedBlock;
        if (length > static_cast<std::size_t>(outEnd - op)) return malformedBlock;
        copyMatch(op, distance, length);
        op += length;
        previousDistance = distance;
    }
    if (op != outEnd) return malformedBlock;
    return decodedSize;
}

std::int64_t huffmanDecode(const void* block, std::size_t inSize, void* out, std::size_t outCapacity) {
    const auto* in = static_cast<const std::uint8_t*>(block);
    if (!in) return malformedBlock;
    std::uint64_t decodedSize = 0;
    std::uint16_t weights[256];
    const std::int64_t headerBytes = readHuffmanHeader(in, inSize, &decodedSize, weights);
    if (headerBytes < 0) return malformedBlock;
    // Every symbol takes at least one bit of the coded data.
    const std::uint64_t dataBits = (inSize - static_cast<std::uint64_t>(headerBytes)) * 8;
    if (decodedSize > dataBits) return malformedBlock;
    if (!out || decodedSize == 0) return static_cast<std::int64_t>(decodedSize);
    if (decodedSize > outCapacity) return malformedBlock;

    HuffmanNode nodes[huffmanNodeCount];
    buildHuffmanTree(weights, nodes);
    std::int16_t table[512];
    buildPrefixTable(nodes, table);

    auto* op = static_cast<std::uint8_t*>(out);
    const std::uint64_t totalBits = std::uint64_t{inSize} * 8;
    std::uint64_t bit = static_cast<std::uint64_t>(headerBytes) * 8;
    for (std::uint64_t i = 0; i < decodedSize; ++i) {
        int node = huffmanRoot;
        // The table for all but the last 17 symbols: its 9-bit look-ahead then
        // stays inside the coded data of a well-formed block.
        if (decodedSize - i >= 18) {
            const std::uint64_t byte = bit >> 3;
            std::uint32_t window = 0;
            for (std::uint64_t k = 0; k < 3 && byte + k < inSize; ++k) window |= std::uint32_t{in[byte + k]} << (8 * k);
            node = table[(window >> (bit & 7)) & 511];
            bit += static_cast<std::uint64_t>(nodes[node].codeLength);
            if (bit > totalBits) return malformedBlock;
        }
        while (node >= 256) {
            if (bit >= totalBits) return malformedBlock;
            node = nodes[node].child[(in[bit >> 3] >> (bit & 7)) & 1];
            ++bit;
        }
        op[i] = static_cast<std::uint8_t>(node);
    }
    return static_cast<std::int64_t>(decodedSize);
}
