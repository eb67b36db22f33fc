/*
 * Compresses bytes into an escape-coded LZ stream. The stream holds a 9-byte header (plain size
 * and total size as little-endian 32-bit values, then the escape byte), followed by literals and
 * matches. lzEncode picks the least frequent byte value as the escape and finds matches greedily
 * through 16-bit hash chains of 4-byte prefixes. It hands each choice to Encoder, which writes
 * literals (doubling the escape) or escape-led match codes, and keeps the last distance for a
 * short form.
 */
#include "lz_encoder.h"

#include <cstring>

namespace {

constexpr std::size_t minMatch = 4;
// lengthField runs from 0 to 8191, which is 13 bits: 5 in the code byte and 8 in an extra byte.
constexpr std::size_t maxMatch = 8195;
// Distances up to 2^24 keep distance - 1 within the largest, 3-byte distance field.
constexpr std::size_t maxDistance = 16777216;
constexpr int chainDepth = 32;
constexpr int hashBits = 16;

std::uint32_t hash4(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    // A multiplicative hash that keeps the top hashBits bits. The host byte order of v affects
    // only which bucket is chosen.
    return (v * 2654435761u) >> (32 - hashBits);
}

void putU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

class Encoder {
public:
    Encoder(std::vector<std::uint8_t>& out, std::uint8_t escape) : out_(out), escape_(escape) {}

    void literal(std::uint8_t b) {
        out_.push_back(b);
        if (b == escape_) out_.push_back(escape_);
    }

    // Bytes a match costs, or 0 when it does not pay.
    std::size_t cost(std::size_t length, std::size_t distance) const {
        // Cost is 2 bytes (escape and code), plus 1 when lengthField is 32 or more, plus 0 to 3
        // distance bytes. For example, length 40 at distance 300 costs 2 + 1 + 2 = 5.
        const std::size_t lengthBytes = length - minMatch >= 32 ? 1 : 0;
        std::size_t distanceBytes = 0;
        if (!usesPrevious(length, distance)) distanceBytes = distance - 1 < 256 ? 1 : distance - 1 < 65536 ? 2 : 3;
        return 2 + lengthBytes + distanceBytes;
    }

    void match(std::size_t length, std::size_t distance) {
        const std::size_t lengthField = length - minMatch;
        const std::size_t distanceField = distance - 1;
        // Code byte layout: bits 3 to 7 hold the low 5 bits of lengthField, and bit 2 flags an
        // extra length byte. Bits 0 and 1 give the distance form: 0 means 1 byte, 1 means 2, 2
        // means 3, and 3 means previous + 1.
        unsigned c = static_cast<unsigned>((lengthField & 31) << 3);
        if (lengthField >= 32) c |= 4;
        std::size_t distanceBytes = 0;
        if (usesPrevious(length, distance)) {
            c |= 3;
        } else if (distanceField < 256) {
            distanceBytes = 1;
        } else if (distanceField < 65536) {
            c |= 1;
            distanceBytes = 2;
        } else {
            c |= 2;
            distanceBytes = 3;
        }
        // Code values from the escape up are stored one higher, so the
        // escape itself never opens a match.
        out_.push_back(escape_);
        // For example, with escape 0x10, a code of 0x10 is stored as 0x11. The largest code that
        // can reach this line is 254, so the result still fits a byte.
        out_.push_back(static_cast<std::uint8_t>(c >= escape_ ? c + 1 : c));
        if (lengthField >= 32) out_.push_back(static_cast<std::uint8_t>(lengthField >> 5));
        for (std::size_t k = 0; k < distanceBytes; ++k) out_.push_back(static_cast<std::uint8_t>(distanceField >> (8 * k)));
        // Updated after every match, short form included. It starts at 0, so a first match at
        // distance 1 already uses the short form.
        previousDistance_ = distance;
    }

private:
    // The short form: one more than the previous match's distance. Its code
    // value must stay below 255, which cannot be stored beside an escape.
    bool usesPrevious(std::size_t length, std::size_t distance) const {
        const std::size_t lengthField = length - minMatch;
        const bool full = (lengthField & 31) == 31 && lengthField >= 32;
        return distance == previousDistance_ + 1 && !full;
    }

    std::vector<std::uint8_t>& out_;
    std::uint8_t escape_;
    std::size_t previousDistance_ = 0;
};

}  // namespace

std::vector<std::uint8_t> lzEncode(const std::uint8_t* data, std::size_t size) {
    std::size_t counts[256] = {};
    for (std::size_t i = 0; i < size; ++i) ++counts[data[i]];
    std::uint8_t escape = 0;
    // Ties go to the smallest byte value. A value missing from the input is never doubled in the
    // output.
    for (int b = 1; b < 256; ++b)
        if (counts[b] < counts[escape]) escape = static_cast<std::uint8_t>(b);

    // The 9 header bytes are reserved here and filled in at the end.
    std::vector<std::uint8_t> out(9, 0);
    out.reserve(size + size / 8 + 16);
    out[8] = escape;
    Encoder enc(out, escape);
    std::vector<std::int64_t> head(std::size_t{1} << hashBits, -1);
    std::vector<std::int64_t> previous(size, -1);
    auto insert = [&](std::size_t at) {
        // Positions with fewer than 4 bytes left are never hashed, since hash4 reads 4 bytes.
        if (at + minMatch > size) return;
        const std::uint32_t h = hash4(data + at);
        previous[at] = head[h];
        head[h] = static_cast<std::int64_t>(at);
    };
    std::size_t i = 0;
    while (i < size) {
        std::size_t bestLength = 0;
        std::size_t bestDistance = 0;
        if (i + minMatch <= size) {
            const std::size_t limit = size - i < maxMatch ? size - i : maxMatch;
            std::int64_t candidate = head[hash4(data + i)];
            for (int depth = 0; depth < chainDepth && candidate >= 0; ++depth) {
                const auto at = static_cast<std::size_t>(candidate);
                // Chains run from newer to older positions, so once a candidate is too far, every
                // later one is farther still.
                if (i - at > maxDistance) break;
                std::size_t n = 0;
                while (n < limit && data[at + n] == data[i + n]) ++n;
                if (n > bestLength) {
                    bestLength = n;
                    bestDistance = i - at;
                    if (n == limit) break;
                }
                candidate = previous[at];
            }
        }
        // Greedy: the longest match is taken when its cost is below its length. Otherwise one
        // literal is written.
        if (bestLength >= minMatch && enc.cost(bestLength, bestDistance) < bestLength) {
            enc.match(bestLength, bestDistance);
            // Every position inside the match is hashed, so later searches can start from any of
            // them.
            for (std::size_t k = 0; k < bestLength; ++k) insert(i + k);
            i += bestLength;
        } else {
            enc.literal(data[i]);
            insert(i);
            ++i;
        }
    }
    // The sizes are cut to 32 bits. storeFile only calls this for data below 0xF0000000 bytes.
    putU32(out, 0, static_cast<std::uint32_t>(size));
    putU32(out, 4, static_cast<std::uint32_t>(out.size()));
    return out;
}
