/*
 * Tests lzDecode on hand-built blocks. lzBlock writes a 9-byte header of decoded size and total
 * block size, both little-endian 32-bit, plus the escape byte, then appends the body. Each case
 * checks the decoded bytes and the size-only call with null output. Further tests cover a match
 * reaching 16 MiB back, refusal of malformed blocks, and that bytes past blockSize are ignored.
 */
#include "archive/decoders.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes lzBlock(std::uint32_t decodedSize, std::uint8_t escape, const Bytes& body) {
    Bytes b(9);
    // blockSize counts the header as well as the body.
    const auto blockSize = static_cast<std::uint32_t>(9 + body.size());
    for (int i = 0; i < 4; ++i) {
        b[i] = static_cast<std::uint8_t>(decodedSize >> (8 * i));
        b[4 + i] = static_cast<std::uint8_t>(blockSize >> (8 * i));
    }
    b[8] = escape;
    for (const std::uint8_t byte : body) b.push_back(byte);
    return b;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Prefills with 0xEE so unwritten bytes stand out, and trims to the returned count only on
// success.
std::int64_t decode(const Bytes& block, Bytes* out, std::size_t capacity) {
    out->assign(capacity, 0xEE);
    const std::int64_t n = lzDecode(block.data(), block.size(), out->data(), capacity);
    if (n >= 0) out->resize(static_cast<std::size_t>(n));
    return n;
}

struct LzCase {
    const char* name;
    Bytes block;
    std::string expected;
};

TEST(LzDecode, HandBuiltBlocks) {
    const std::uint8_t E = 0xFF;  // an escape above every code value used
    const LzCase cases[] = {
        {"empty body", lzBlock(0, E, {}), ""},
        {"literals", lzBlock(3, E, text("abc")), "abc"},
        {"escape pair is one literal", lzBlock(2, 0x10, {'a', 0x10, 0x10}), "a\x10"},
        // Code 0x20 (length 8, one distance byte) stored as 0x21 beside escape 0x20.
        {"code above the escape is reduced", lzBlock(12, 0x20, text("abcd") + Bytes{0x20, 0x21, 3}), "abcdabcdabcd"},
        {"length 100 at distance 1", lzBlock(101, E, Bytes{'x', E, 4, 3, 0}), std::string(101, 'x')},
        {"length 100 at distance 3", lzBlock(103, E, text("abc") + Bytes{E, 4, 3, 2}),
         [] {
             std::string s;
             while (s.size() < 103) s += "abc";
             return s.substr(0, 103);
         }()},
        {"two distance bytes", lzBlock(8, E, text("wxyz") + Bytes{E, 1, 3, 0}), "wxyzwxyz"},
        // Code 3: one more than the previous distance (3, then 4).
        {"previous distance plus one", lzBlock(16, E, text("abcdefgh") + Bytes{E, 0, 2} + Bytes{E, 3}), "abcdefghfghffghf"},
        {"no previous match means distance 1", lzBlock(5, E, text("q") + Bytes{E, 3}), "qqqqq"},
        {"literals after a match", lzBlock(7, E, text("ab") + Bytes{E, 0, 1} + text("c")), "ababab" "c"},
    };
    // Each case decodes into exactly its expected size, so any overrun or shortfall of the output
    // is refused.
    for (const LzCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out;
        ASSERT_EQ(decode(c.block, &out, c.expected.size()), static_cast<std::int64_t>(c.expected.size()));
        EXPECT_EQ(std::string(out.begin(), out.end()), c.expected);
        // With no output only the size is reported.
        EXPECT_EQ(lzDecode(c.block.data(), c.block.size(), nullptr, 0), static_cast<std::int64_t>(c.expected.size()));
    }
}

TEST(LzDecode, LongestMatchCodeReachesSixteenMegabytesBack) {
    const std::uint8_t E = 0xFF;
    Bytes body = text("0123456789");
    std::size_t produced = 10;
    // Fill past 16 MiB with matches of 8,195 bytes at distance 10 (field 9).
    while (produced < 16777216) {
        body = body + Bytes{E, 0xFC, 0xFF, 9};  // length field 8191: c = (31 << 3) | 4, x = 255
        // Each such match adds 8195 bytes, and the loop stops once the output passes 16,777,216.
        produced += 8195;
    }
    // The longest code: length byte and three distance bytes, distance 16,777,216.
    body = body + Bytes{E, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF};
    // The final long-distance code adds one more 8195-byte match.
    const std::size_t total = produced + 8195;
    const Bytes block = lzBlock(static_cast<std::uint32_t>(total), E, body);
    Bytes out;
    ASSERT_EQ(decode(block, &out, total), static_cast<std::int64_t>(total));
    // Every byte of the last match must equal the byte 16,777,216 earlier, the farthest distance.
    for (std::size_t i = produced; i < total; ++i) ASSERT_EQ(out[i], out[i - 16777216]) << i;
    EXPECT_EQ(out[total - 1], out[produced - 16777216 + 8194]);
}

TEST(LzDecode, MalformedBlocksAreRefused) {
    const std::uint8_t E = 0xFF;
    struct Bad {
        const char* name;
        Bytes block;
        std::size_t capacity;
    };
    Bytes tooLong = lzBlock(3, E, text("abc"));
    // Byte 4 is the low byte of blockSize; 13 exceeds the 12 bytes present.
    tooLong[4] = 13;  // blockSize past the input
    Bytes tooShort = lzBlock(0, E, {});
    // 8 is below the 9-byte header.
    tooShort[4] = 8;
    const Bad cases[] = {
        {"distance before the start", lzBlock(6, E, text("ab") + Bytes{E, 0, 2}), 6},
        {"length past the room left", lzBlock(5, E, text("ab") + Bytes{E, 0, 0}), 5},
        {"escape at the end", lzBlock(2, E, text("a") + Bytes{E}), 2},
        {"length byte missing", lzBlock(40, E, text("a") + Bytes{E, 4}), 40},
        {"distance bytes missing", lzBlock(8, E, text("abcd") + Bytes{E, 2, 1}), 8},
        {"output shorter than announced", lzBlock(5, E, text("abc")), 5},
        {"output longer than announced", lzBlock(2, E, text("abc")), 8},
        {"announced size over the capacity", lzBlock(3, E, text("abc")), 2},
        {"empty body announcing bytes", lzBlock(7, E, {}), 7},
        {"block size past the input", tooLong, 3},
        {"block size below the header", tooShort, 3},
        {"header cut", Bytes{1, 0, 0, 0, 9}, 3},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out;
        EXPECT_EQ(decode(c.block, &out, c.capacity), malformedBlock);
    }
}

TEST(LzDecode, ReadsNothingPastTheBlockSize) {
    // Input bytes after blockSize are not part of the block.
    Bytes block = lzBlock(2, 0xFF, text("ab")) + Bytes{0xFF, 0x00, 0x00};
    Bytes out;
    // If the trailing escape and code were read, they would run past the announced size of 2 and
    // fail, so success shows they are skipped.
    ASSERT_EQ(decode(block, &out, 2), 2);
    EXPECT_EQ(std::string(out.begin(), out.end()), "ab");
}

}  // namespace
