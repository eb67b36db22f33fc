// Fuzzes the cipher layers of the data-file blocks on their own: the XOR
// layer, AES with its padding, and the layers of a block in reading and
// writing order, with key texts and data from the input. Round trips must
// give back what went in; deciphering arbitrary bytes must fail cleanly or
// give at most as many bytes as came in.
#include "data/block_io.h"
#include "data/cipher.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Key texts from the input, in the base64 alphabet that the key file allows.
struct Keys {
    char xor1[33] = {};
    char aes[17] = {};
    char xor2[33] = {};
};

constexpr std::size_t keyBytes = 1 + 32 + 16 + 32;

void makeKeys(const std::uint8_t* in, Keys* k) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::size_t xorLength = in[0] % 33;  // 0..32: an empty XOR key leaves the data as it was
    for (std::size_t i = 0; i < xorLength; ++i) k->xor1[i] = letters[in[1 + i] % 64];
    for (std::size_t i = 0; i < 16; ++i) k->aes[i] = letters[in[33 + i] % 64];
    for (std::size_t i = 0; i < 32; ++i) k->xor2[i] = letters[in[49 + i] % 64];
}

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 + keyBytes) return 0;
    const int op = data[0] % 5;
    Keys k;
    makeKeys(data + 1, &k);
    const unsigned char* body = data + 1 + keyBytes;
    const int length = static_cast<int>(size - 1 - keyBytes);
    switch (op) {
        case 0: {  // XOR is its own inverse
            Buffer b = makeBuffer(length, length + 1);
            require(static_cast<bool>(b));
            if (length > 0) std::memcpy(b.data(), body, static_cast<std::size_t>(length));
            xorScramble(k.xor1, b.data(), length);
            xorScramble(k.xor1, b.data(), length);
            require(length == 0 || std::memcmp(b.data(), body, static_cast<std::size_t>(length)) == 0);
            break;
        }
        case 1: {  // AES round trip with padding
            const Buffer c = aesEncrypt(k.aes, body, length);
            require(c && c.size == cipherSize(length));
            Buffer p;
            require(aesDecrypt(k.aes, c.data(), c.size, &p) == 0 && p.size == length);
            require(length == 0 || std::memcmp(p.data(), body, static_cast<std::size_t>(length)) == 0);
            break;
        }
        case 2: {  // arbitrary bytes: a clean refusal or a plain block no longer than the input
            Buffer p;
            const int r = aesDecrypt(k.aes, body, length, &p);
            require(r == 0 || r == -2);
            if (r == 0) require(p.size >= 0 && p.size < length && p.data()[p.size] == 0);
            break;
        }
        case 3: {  // the layers of a block, with and without the second XOR
            const BlockLayers layers{k.xor1, k.aes, (data[1] & 1) ? k.xor2 : nullptr};
            const Buffer c = encipherBlock(layers, body, length);
            require(c && c.size == cipherSize(length));
            Buffer p;
            require(decipherBlock(layers, c.data(), c.size, &p) == 0 && p.size == length);
            require(length == 0 || std::memcmp(p.data(), body, static_cast<std::size_t>(length)) == 0);
            break;
        }
        default: {
            const BlockLayers layers{k.xor1, k.aes, k.xor2};
            Buffer p;
            const int r = decipherBlock(layers, body, length, &p);
            require(r == 0 || r == -2);
            if (r == 0) require(p.size < length);
            break;
        }
    }
    return 0;
}
