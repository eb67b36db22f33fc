// The two cipher layers of the data-file blocks: AES-128 in ECB mode with
// PKCS#7 padding (OpenSSL EVP) and a repeating XOR over a key text.
#pragma once
#include <cstddef>
#include <memory>

// A heap buffer with its size in bytes.
struct Buffer {
    std::unique_ptr<unsigned char[]> bytes;
    int size = 0;
    unsigned char* data() { return bytes.get(); }
    const unsigned char* data() const { return bytes.get(); }
    explicit operator bool() const { return bytes != nullptr; }
};

// A zero-filled buffer of `allocated` bytes whose size is set to `size`;
// empty (false) when the allocation fails or a size is negative.
Buffer makeBuffer(int size, int allocated);

constexpr int xorKeyMax = 32;
constexpr int aesKeyBytes = 16;
constexpr int dataKeyBytes = 36;

// XORs `length` bytes in place with the key text (at most 32 characters),
// restarting the key at every call; null means the default XOR key text.
// With an empty key the data stays as it was. Its own inverse.
void xorScramble(const char* keyText, unsigned char* data, int length);

// AES-128-ECB encryption with the first 16 characters of the key text. The
// buffer is length + 32 zero bytes, its size the ciphertext length. Empty when
// the key text is shorter than 16 characters, the length is negative or the
// cipher fails.
Buffer aesEncrypt(const char* keyText, const unsigned char* data, int length);

// AES-128-ECB decryption into a zero-filled buffer of length + 1 bytes (the
// plain data is always followed by a NUL); its size is the plain length.
// Returns 0, -1 for a bad key text or failed allocation, or -2 for a bad
// block: a length that is not a whole number of cipher blocks or a last
// block without valid padding (wrong key or damaged data).
int aesDecrypt(const char* keyText, const unsigned char* data, int length, Buffer* out);
