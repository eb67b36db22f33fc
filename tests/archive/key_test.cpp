/*
 * Tests the archive key routines against zlib. It compares crc32 with zlib's CRC, checks key
 * derivation against expectedKey (the format's rule restated), completes short key texts with the
 * default key text, and checks position-based XOR. The fixture stores testDefaultKey as the
 * default key text before each test and clears it afterwards, so every derivation sees the same
 * default.
 */
#include "archive/archive_key.h"
#include "archive_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <zlib.h>

namespace {

class ArchiveKeyTest : public ::testing::Test {
protected:
    void SetUp() override { storeArchiveDefaultKeyText(testDefaultKey); }
    void TearDown() override { storeArchiveDefaultKeyText(nullptr); }
};

// The global-scope crc32 is zlib's; the two-argument crc32 in the tests is the archive's own.
std::uint32_t zlibCrc(const std::string& s) {
    return static_cast<std::uint32_t>(::crc32(0L, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

// The key as the format defines it, computed with zlib's CRC.
ArchiveKey expectedKey(std::string text) {
    // Texts under 4 bytes get the default key text appended before splitting.
    if (text.size() < 4) text += testDefaultKey;
    std::string even, odd;
    // Bytes at even and odd positions go to separate CRCs: key bytes 0..3 are the even CRC
    // little-endian, and 4..6 are the low three bytes of the odd CRC.
    for (std::size_t i = 0; i < text.size(); ++i) (i % 2 == 0 ? even : odd) += text[i];
    const std::uint32_t e = zlibCrc(even);
    const std::uint32_t o = zlibCrc(odd);
    ArchiveKey k{};
    for (int i = 0; i < 4; ++i) k.bytes[i] = static_cast<std::uint8_t>(e >> (8 * i));
    for (int i = 0; i < 3; ++i) k.bytes[4 + i] = static_cast<std::uint8_t>(o >> (8 * i));
    return k;
}

std::string keyTextOfLength(std::size_t n) {
    std::string s;
    // Since 7 and 62 share no factor, (i*7) % 62 visits all 62 characters before repeating.
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"[(i * 7) % 62]);
    return s;
}

// Comparing as 7-byte strings makes a failure print the key bytes.
std::string keyBytes(const ArchiveKey& k) { return std::string(reinterpret_cast<const char*>(k.bytes), 7); }

TEST_F(ArchiveKeyTest, CrcAgreesWithZlib) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    for (const std::string& s : {std::string(), std::string("a"), std::string("123456789"), all, all + all + "x"}) {
        SCOPED_TRACE(s.size());
        EXPECT_EQ(crc32(s.data(), s.size()), zlibCrc(s));
    }
    // 0xCBF43926 is the standard CRC-32 check value for "123456789".
    EXPECT_EQ(crc32("123456789", 9), 0xCBF43926u);
}

TEST_F(ArchiveKeyTest, DerivationAgreesWithZlibCrcOnKeyTextLengths) {
    // 3 is padded, 4 is the first length used as is, and 63 and 70 are longer texts.
    for (const std::size_t n : {0u, 3u, 4u, 63u, 70u}) {
        SCOPED_TRACE(n);
        const std::string text = keyTextOfLength(n);
        EXPECT_EQ(keyBytes(deriveArchiveKey(text.c_str(), n)), keyBytes(expectedKey(text)));
    }
}

TEST_F(ArchiveKeyTest, ShortTextsAreCompletedByTheDefaultKeyText) {
    EXPECT_EQ(keyBytes(deriveArchiveKey("abc", 3)), keyBytes(deriveArchiveKey("abcQWERTYUI", 11)));
    EXPECT_EQ(keyBytes(deriveArchiveKey("", 0)), keyBytes(deriveArchiveKey(testDefaultKey, 8)));
    // Four bytes are used as they are.
    EXPECT_NE(keyBytes(deriveArchiveKey("abcd", 4)), keyBytes(deriveArchiveKey("abcdQWERTYUI", 12)));
    // Length 0 means up to the terminator.
    EXPECT_EQ(keyBytes(deriveArchiveKey("abcdef", 0)), keyBytes(deriveArchiveKey("abcdef", 6)));
}

TEST_F(ArchiveKeyTest, XorUsesTheKeyByteOfEachStreamPosition) {
    const ArchiveKey key = deriveArchiveKey(testArchiveKey, 0);
    // Positions include a 40-bit value, to check the modulo-7 indexing far into the stream.
    for (const std::uint64_t position : {0ull, 1ull, 6ull, 12345ull, 0xFFFFFFFFFFull}) {
        // Sizes 447, 448 and 449 straddle 448, which is 64 times 7.
        for (const std::size_t size : {1u, 7u, 447u, 448u, 449u, 3000u}) {
            SCOPED_TRACE(testing::Message() << position << " " << size);
            const std::string plain = sampleData(size, 3);
            std::string buffer = plain;
            xorWithArchiveKey(buffer.data(), buffer.size(), position, key);
            for (std::size_t i = 0; i < size; ++i)
                ASSERT_EQ(static_cast<std::uint8_t>(buffer[i] ^ plain[i]), key.bytes[(position + i) % 7]) << i;
            // XOR with the same key and position a second time restores the plain text.
            xorWithArchiveKey(buffer.data(), buffer.size(), position, key);
            EXPECT_EQ(buffer, plain);
        }
    }
}

}  // namespace
