/*
 * Checks the container's two scrambling layers and the block functions built on them. aesEncrypt
 * output is compared with fixed OpenSSL AES-128-ECB results and decrypted back. xorScramble is
 * checked as a key stream of at most 32 characters that restarts on each call and undoes itself.
 * blockLayers must take a tag's XOR and AES keys from the global keyTexts, and encipherBlock and
 * decipherBlock must round-trip data with them. Tests that change keyTexts copy it first and
 * assign the copy back at the end.
 */
#include "data/block_io.h"
#include "data/cipher.h"
#include "data/key_file.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Exactly the 16 characters aesEncrypt takes as a key; every expected ciphertext and digest below
// depends on it.
const char testAesKey[] = "Kx2cD5nV6nJ5jP3q";

// Byte i is (i * 31 + 7) mod 256, so 0 gives 7 and 9 gives 286 - 256 = 30. As 31 is odd, 256 bytes
// in a row take each value once.
std::vector<unsigned char> patternBytes(int n) {
    std::vector<unsigned char> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = static_cast<unsigned char>((i * 31 + 7) & 0xff);
    return v;
}

std::string hex(const unsigned char* p, int n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// One-shot digest through OpenSSL's EVP interface; len comes back as 32 for SHA-256, giving 64 hex
// digits.
std::string sha256Hex(const unsigned char* p, int n) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(p, static_cast<std::size_t>(n), md, &len, EVP_sha256(), nullptr);
    return hex(md, static_cast<int>(len));
}

// Expected output of `openssl enc -aes-128-ecb -K 4b78377051326d5a3976423...`
// (the key above, PKCS#7 padding) for the pattern bytes of each length.
struct OpensslCase {
    int plain;
    // Padding always adds 1 to 16 bytes, so this is the plain length rounded up to a multiple of
    // 16, plus a whole block when it already is one: 0 gives 16, 16 gives 32, and 1144 gives 1152.
    int cipher;
    const char* hexCipher;  // whole ciphertext for the short cases
    const char* sha256;
};
// ECB enciphers each 16-byte block alone. The 16-byte case therefore ends with the 0-byte case's
// block, both being a full padding block. The 17-byte case starts like the 16-byte case, since
// their first 16 plain bytes match.
const OpensslCase opensslCases[] = {
    {0, 16, "0cb7e9c207b37975449ba31909dbf11a", "57873323015fd48e5e989c29381c83db745141325753952c11a70cfbb7af16a5"},
    {1, 16, "a4240636ffe646981f77a2e06312ef2f", "3cec8d0837ae7e8e2e1720dd05af68ac2b9ccd5d6adb66087a849a48ce0c5ec7"},
    {15, 16, "1c6fbefbe094d8c859417519f10a7f37", "c1bcb9b3d7341c0cbb1e94676cd5d03b61d6c253454b0448349389d0867a5c28"},
    {16, 32, "8ad8523f19a411f9173f0bcaadba87f50cb7e9c207b37975449ba31909dbf11a",
     "d44890d262230c0ee01815bb5a399a40ecb1c232b3fc79d0c21d9f0b3fa46122"},
    {17, 32, "8ad8523f19a411f9173f0bcaadba87f590b76a0f2f4e4f012666811db264c2dd",
     "230a5f2bdab3d3e41d699ca7937d59c69fa8690b70502ce70a5ca5777b12ef14"},
    {208, 224, nullptr, "c09e5a9d1a607508a79b123a5494cc339091bda514812b0946d253226f6b6841"},
    {1144, 1152, nullptr, "498aef5907fdfaaf19e2ae5c5c6aa90a53d5685335b9c0926c21a23918c11194"},
    {181328, 181344, nullptr, "c82ade4caae3be0f2e42fc3ab2cd834f9809ccdfc0d3294a902df5319e341384"},
};

// For each length: encrypt, check the size against both the table and cipherSize, compare with
// OpenSSL's output, then decrypt and compare bytes.
TEST(AesLayer, MatchesOpensslAndRoundTrips) {
    for (const OpensslCase& c : opensslCases) {
        const std::vector<unsigned char> plain = patternBytes(c.plain);
        const Buffer cipher = aesEncrypt(testAesKey, plain.data(), c.plain);
        ASSERT_TRUE(cipher) << c.plain;
        ASSERT_EQ(cipher.size, c.cipher) << c.plain;
        EXPECT_EQ(cipher.size, cipherSize(c.plain));
        if (c.hexCipher) {
            EXPECT_EQ(hex(cipher.data(), cipher.size), c.hexCipher) << c.plain;
        }
        EXPECT_EQ(sha256Hex(cipher.data(), cipher.size), c.sha256) << c.plain;

        Buffer back;
        ASSERT_EQ(aesDecrypt(testAesKey, cipher.data(), cipher.size, &back), 0) << c.plain;
        ASSERT_EQ(back.size, c.plain);
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), back.data())) << c.plain;
        // Reads the byte at back.size, so the decrypted buffer must hold a terminator after its
        // data.
        EXPECT_EQ(back.data()[back.size], 0) << "plain data is followed by a NUL";
    }
}

// A key text under 16 characters, or null, yields no ciphertext, and aesDecrypt reports such a key
// with -1, apart from the -2 it gives for bad data.
TEST(AesLayer, KeyTextsOfOtherLengths) {
    const unsigned char data[4] = {1, 2, 3, 4};
    EXPECT_FALSE(aesEncrypt("short", data, 4));
    EXPECT_FALSE(aesEncrypt(nullptr, data, 4));
    // Only the first 16 characters count.
    const Buffer a = aesEncrypt("Kx2cD5nV6nJ5jP3qEXTRA", data, 4);
    const Buffer b = aesEncrypt(testAesKey, data, 4);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(hex(a.data(), a.size), hex(b.data(), b.size));
    Buffer out;
    EXPECT_EQ(aesDecrypt("short", b.data(), b.size, &out), -1);
}

// Each broken input decrypts to -2; the first case also checks that out is left empty.
TEST(AesLayer, BadBlocksAreReported) {
    const std::vector<unsigned char> plain = patternBytes(208);
    const Buffer cipher = aesEncrypt(testAesKey, plain.data(), 208);
    ASSERT_TRUE(cipher);
    Buffer out;
    // Truncated inside a cipher block.
    EXPECT_EQ(aesDecrypt(testAesKey, cipher.data(), cipher.size - 1, &out), -2);
    EXPECT_FALSE(out);
    // Damaged last block: its padding no longer checks.
    std::vector<unsigned char> damaged(cipher.data(), cipher.data() + cipher.size);
    // In ECB this changes the whole last block's decryption, so its padding bytes come out as
    // other values.
    damaged.back() ^= 0x5a;
    EXPECT_EQ(aesDecrypt(testAesKey, damaged.data(), cipher.size, &out), -2);
    // A wrong key almost never yields valid padding; this key does not.
    EXPECT_EQ(aesDecrypt("AAAAAAAAAAAAAAAA", cipher.data(), cipher.size, &out), -2);
    // Nothing to decrypt.
    EXPECT_EQ(aesDecrypt(testAesKey, cipher.data(), 0, &out), -2);
}

// Each output byte is the data byte XOR the key character at i modulo the key length. With zero
// data, the output is the key stream itself, and a second call must restore the input.
TEST(XorLayer, Table) {
    struct Case {
        const char* key;
        std::vector<unsigned char> data;
        std::vector<unsigned char> expected;
    };
    const std::string key33(33, 'B');  // only 32 characters are used
    std::vector<unsigned char> zeros40(40, 0);
    std::vector<unsigned char> wrap(40);
    const char* key32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef";
    // wrap[i] is key32[i % 32], so byte 32 is 'A' again and byte 39 is 'H'.
    for (int i = 0; i < 40; ++i) wrap[static_cast<std::size_t>(i)] = static_cast<unsigned char>(key32[i % 32]);
    const Case cases[] = {
        {"", {1, 2, 3}, {1, 2, 3}},                      // empty key: unchanged
        {"A", {0, 0, 0}, {'A', 'A', 'A'}},
        {"AB", {0, 0, 0, 0, 0}, {'A', 'B', 'A', 'B', 'A'}},
        {key32, zeros40, wrap},                          // wraps after 32
        {key33.c_str(), zeros40, std::vector<unsigned char>(40, 'B')},
        {"AB", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> d = c.data;
        xorScramble(c.key, d.data(), static_cast<int>(d.size()));
        EXPECT_EQ(d, c.expected) << c.key;
        xorScramble(c.key, d.data(), static_cast<int>(d.size()));
        EXPECT_EQ(d, c.data) << "its own inverse: " << c.key;
    }
}

// Scrambling 2 bytes and then 1 byte differs from one 3-byte call: the third byte gets 'A', not
// 'C'. Lengths of 0 and -5 must leave the bytes alone.
TEST(XorLayer, RestartsPerCallAndIgnoresNonPositiveLengths) {
    unsigned char a[3] = {0, 0, 0};
    xorScramble("ABC", a, 2);
    xorScramble("ABC", a + 2, 1);
    EXPECT_EQ(a[2], 'A');  // a new call starts the key again
    unsigned char b[2] = {7, 7};
    xorScramble("ABC", b, 0);
    xorScramble("ABC", b, -5);
    EXPECT_EQ(b[0], 7);
}

// A null key falls back on keyTexts.defaultXor. A known text is put there, so the first two zero
// bytes become 'Q' and 'R'.
TEST(XorLayer, NullKeyIsTheDefaultKey) {
    const KeyTexts saved = keyTexts;
    std::strcpy(keyTexts.defaultXor, "QRSTUVWXYZabcdefghijklmnopqrstuv");
    unsigned char a[2] = {0, 0};
    xorScramble(nullptr, a, 2);
    EXPECT_EQ(a[0], 'Q');
    EXPECT_EQ(a[1], 'R');
    keyTexts = saved;
}

// Only lengths from 1 to the limit inclusive pass; zero and every negative fail, and the end tag's
// limit admits not even 1.
TEST(Container, LengthTest) {
    EXPECT_FALSE(lengthWithinLimit(0, recordBlockLimit));
    EXPECT_FALSE(lengthWithinLimit(-1, recordBlockLimit));
    // INT_MIN is written this way because 2147483648 is not an int literal.
    EXPECT_FALSE(lengthWithinLimit(-2147483647 - 1, recordBlockLimit));
    EXPECT_TRUE(lengthWithinLimit(1, recordBlockLimit));
    EXPECT_TRUE(lengthWithinLimit(recordBlockLimit, recordBlockLimit));
    EXPECT_FALSE(lengthWithinLimit(recordBlockLimit + 1, recordBlockLimit));
    EXPECT_TRUE(lengthWithinLimit(smallBlockLimit, blockLimit(tagGC)));
    EXPECT_FALSE(lengthWithinLimit(1, blockLimit(tagEnd)));
}

// From a 36-character data key, blockLayers must cut tdB's keys at fixed 0-based offsets: 32
// characters from offset 2 (c through 7) and 16 characters from offset 13 (n through 2).
TEST(Container, BlocksRoundTripThroughTheirLayers) {
    const KeyTexts saved = keyTexts;
    keyTexts = KeyTexts{};
    std::strcpy(keyTexts.dataKey, "abcdefghijklmnopqrstuvwxyz0123456789");
    std::strcpy(keyTexts.tdBXor2, "ZYXWVUTSRQPONMLKJIHGFEDCBA987654");
    BlockLayers layers{};
    ASSERT_EQ(blockLayers(tagTdB, &layers), 0);
    // tdB takes characters 2..33 and 13..28 of the data key.
    EXPECT_EQ(std::string(layers.xorKey, 32), "cdefghijklmnopqrstuvwxyz01234567");
    EXPECT_EQ(std::string(layers.aesKey, 16), "nopqrstuvwxyz012");
    // A record block with no records is 16 bytes and reads back as 0 bytes.
    const Buffer empty = encipherBlock(layers, nullptr, 0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty.size, 16);
    Buffer plain;
    ASSERT_EQ(decipherBlock(layers, empty.data(), empty.size, &plain), 0);
    EXPECT_EQ(plain.size, 0);
    // 1144 bytes become 1152, as with aesEncrypt alone, so the XOR layer adds no length.
    const std::vector<unsigned char> data = patternBytes(1144);
    const Buffer c = encipherBlock(layers, data.data(), 1144);
    ASSERT_EQ(c.size, 1152);
    ASSERT_EQ(decipherBlock(layers, c.data(), c.size, &plain), 0);
    ASSERT_EQ(plain.size, 1144);
    EXPECT_EQ(std::memcmp(plain.data(), data.data(), 1144), 0);
    EXPECT_EQ(blockLayers(12345, &layers), -1);
    keyTexts = saved;
}

}  // namespace
