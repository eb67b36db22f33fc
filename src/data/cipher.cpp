/*
 * Gives the two cipher layers of the blocks over a heap byte buffer: makeBuffer allocates
 * zero-filled storage, xorScramble works in place, and aesEncrypt and aesDecrypt run AES-128-ECB
 * through an OpenSSL EVP context into fresh buffers, wiping their stack key copy on every return.
 */
#include "data/cipher.h"

#include "data/key_file.h"

#include <cstring>
#include <new>
#include <openssl/evp.h>

namespace {

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Overwrites key material so that it does not linger on the stack.
void wipe(void* p, std::size_t n) {
    // Writes through a volatile pointer cannot be dropped as dead stores, even though the array
    // goes out of scope next.
    volatile unsigned char* b = static_cast<volatile unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) b[i] = 0;
}

// Copies exactly the cipher's key length of characters, or fails.
bool copyAesKey(const char* keyText, unsigned char key[aesKeyBytes + 1]) {
    if (!keyText) return false;
    const int want = EVP_CIPHER_key_length(EVP_aes_128_ecb());
    if (want != aesKeyBytes) return false;
    // A key text of 3 characters gives n = 3 and false; one of 20 gives n = 16, so only its first
    // 16 characters count.
    const std::size_t n = strnlen(keyText, aesKeyBytes);
    std::memcpy(key, keyText, n);
    key[n] = 0;
    return n == aesKeyBytes;
}

}  // namespace

Buffer makeBuffer(int size, int allocated) {
    Buffer b;
    if (size < 0 || allocated < size || allocated < 1) return b;
    b.bytes.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(allocated)]());
    if (b.bytes) b.size = size;
    return b;
}

void xorScramble(const char* keyText, unsigned char* data, int length) {
    if (length <= 0) return;
    if (!keyText) keyText = keyTexts.defaultXor;
    char key[xorKeyMax + 1];
    const std::size_t k = strnlen(keyText, xorKeyMax);
    std::memcpy(key, keyText, k);
    key[k] = '\0';
    // With key "ab" and 5 bytes the bytes are XORed with a, b, a, b, a; p starts again at 0 on
    // each call.
    if (k > 0) {
        std::size_t p = 0;
        for (int i = 0; i < length; ++i) {
            data[i] ^= static_cast<unsigned char>(key[p]);
            if (++p == k) p = 0;
        }
    }
    wipe(key, sizeof key);
}

Buffer aesEncrypt(const char* keyText, const unsigned char* data, int length) {
    unsigned char key[aesKeyBytes + 1] = {};
    Buffer out;
    // The bound keeps length + 32 within int; PKCS#7 adds 1 to 16 bytes, so 20 plain bytes become
    // 32 and always fit.
    if (length < 0 || length > 0x7fffffff - 32 || !copyAesKey(keyText, key)) {
        wipe(key, sizeof key);
        return out;
    }
    CipherContext ctx(EVP_CIPHER_CTX_new());
    Buffer buf = makeBuffer(0, length + 32);
    int n1 = 0, n2 = 0;
    if (ctx && buf && EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr) == 1 &&
        EVP_EncryptUpdate(ctx.get(), buf.data(), &n1, data, length) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), buf.data() + n1, &n2) == 1) {
        buf.size = n1 + n2;
        out = std::move(buf);
    }
    wipe(key, sizeof key);
    return out;
}

int aesDecrypt(const char* keyText, const unsigned char* data, int length, Buffer* out) {
    *out = Buffer();
    unsigned char key[aesKeyBytes + 1] = {};
    // Excluding the int maximum keeps length + 1, the room for the trailing NUL, from overflowing.
    if (length < 0 || length == 0x7fffffff || !copyAesKey(keyText, key)) {
        wipe(key, sizeof key);
        return -1;
    }
    CipherContext ctx(EVP_CIPHER_CTX_new());
    Buffer buf = makeBuffer(0, length + 1);
    if (!ctx || !buf) {
        wipe(key, sizeof key);
        return -1;
    }
    int result = -2;
    int n1 = 0, n2 = 0;
    // A length of 0 or not a multiple of 16, such as 20, never reaches OpenSSL and leaves -2, as
    // does a last block with bad padding.
    if (length % 16 == 0 && length > 0 &&
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr) == 1 &&
        EVP_DecryptUpdate(ctx.get(), buf.data(), &n1, data, length) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), buf.data() + n1, &n2) == 1) {
        buf.size = n1 + n2;
        buf.data()[buf.size] = 0;
        *out = std::move(buf);
        result = 0;
    }
    wipe(key, sizeof key);
    return result;
}
