/*
 * Reads and writes tagged sections of files: a SectionHeader carrying a tag and a length, then a
 * block of that many bytes. blockLayers picks each tag's layers. Enciphering applies the optional
 * second xor key, then AES, then the first xor key, and deciphering undoes them in reverse order.
 * setBlockCiphers switches every layer off process-wide, after which blocks are copied plain.
 * FileImage gathers the magic, sections and end header in memory, remembers any failure, and
 * writes the file in one atomic call.
 */
#include "data/block_io.h"

#include "data/key_file.h"
#include "platform/sys/paths.h"

#include <cstring>

namespace {

// Read on each call, so a change applies to every block handled afterwards.
bool blockCiphersOn = true;

// A copy of `length` bytes, for blocks passed through without their layers.
Buffer plainCopy(const unsigned char* data, int length) {
    Buffer b = makeBuffer(length, length + 1);
    if (b && length > 0) std::memcpy(b.data(), data, static_cast<std::size_t>(length));
    return b;
}

// readSectionInto without the layers: the block is the plain block, read
// straight into `out` when its length is `size` (a staging area, as every
// caller's is), with no buffer of its own.
int readPlainSectionInto(std::FILE* f, i32 tag, SectionHeader* h, void* out, int size) {
    *h = SectionHeader{};
    if (readSectionHeader(f, h) != 0) {
        *h = SectionHeader{};
        return -2;
    }
    // Besides readSection's tag and limit checks, the stored length must equal size, since no
    // layer is removed that could change it.
    if (h->tag != tag || !lengthWithinLimit(h->length, blockLimit(tag)) || h->length != size) return -2;
    if (std::fread(out, 1, static_cast<std::size_t>(size), f) != static_cast<std::size_t>(size)) return -2;
    return 0;
}

}  // namespace

void setBlockCiphers(bool on) { blockCiphersOn = on; }

// Largest block length per tag, passed to lengthWithinLimit; unlisted tags get 0.
i32 blockLimit(i32 tag) {
    switch (tag) {
        case tagTdA:
        case tagTdB:
        case tagSaveFile:
        case tagStartPreset:
        case tagTsB:
        case tagOpLogFile:
            return recordBlockLimit;
        case tagStartGD:
        case tagGameGD:
        case tagGC:
        case tagOpLog:
            return smallBlockLimit;
        default:
            return 0;
    }
}

// The first xor key, AES key and second xor key per tag; the second is null for most tags. Unknown
// tags return -1 and leave *out untouched.
int blockLayers(i32 tag, BlockLayers* out) {
    const KeyTexts& k = keyTexts;
    switch (tag) {
        case tagTdA: *out = {k.tdAXor1, k.tdAAes, k.tdAXor2}; return 0;
        case tagTdB: *out = {k.dataKey + 2, k.dataKey + 13, k.tdBXor2}; return 0;
        case tagStartGD: *out = {k.defaultXor, k.startGDAes, k.gCXor}; return 0;
        case tagSaveFile:
        case tagStartPreset: *out = {k.tsAXor, k.tsAAes, nullptr}; return 0;
        case tagTsB: *out = {k.tsBXor, k.dataKey + 13, nullptr}; return 0;
        case tagGameGD: *out = {k.gameGDXor, k.gameGDAes, nullptr}; return 0;
        case tagGC: *out = {k.gCXor, k.gCAes, nullptr}; return 0;
        case tagOpLogFile: *out = {k.gLXor, k.gLAes, nullptr}; return 0;
        case tagOpLog: *out = {k.opLogXor, k.opLogAes, nullptr}; return 0;
        default: return -1;
    }
}

bool readFileMagic(std::FILE* f, int* got) {
    char magic[fileMagicBytes] = {};
    *got = static_cast<int>(std::fread(magic, 1, sizeof magic, f));
    // *got lets a caller tell a short file from a wrong magic.
    return *got == fileMagicBytes && std::memcmp(magic, fileMagic, sizeof magic) == 0;
}

bool fileStartsWithMagic(const char* path) {
    FileHandle f(openFile(path, "rb"));
    int got = 0;
    return f && readFileMagic(f.get(), &got);
}

int readSectionHeader(std::FILE* f, SectionHeader* h) {
    // Reading into a local means *h changes only for a complete header.
    SectionHeader read{};
    if (std::fread(&read, 1, sizeof read, f) != sizeof read) return -1;
    *h = read;
    return 0;
}

int readBlockBytes(std::FILE* f, i32 length, Buffer* out) {
    *out = Buffer();
    if (length < 0) return -2;
    // An empty block still asks for one byte of room. On a short read the buffer is dropped, so
    // *out stays empty.
    Buffer b = makeBuffer(length, length > 0 ? length : 1);
    if (!b) return -1;
    if (std::fread(b.data(), 1, static_cast<std::size_t>(length), f) != static_cast<std::size_t>(length)) return -2;
    *out = std::move(b);
    return 0;
}

int readSection(std::FILE* f, i32 tag, SectionHeader* h, Buffer* cipher) {
    *h = SectionHeader{};
    *cipher = Buffer();
    if (readSectionHeader(f, h) != 0) {
        *h = SectionHeader{};
        return -2;
    }
    // A wrong tag or an over-limit length returns -2 before any block bytes are read.
    if (h->tag != tag || !lengthWithinLimit(h->length, blockLimit(tag))) return -2;
    return readBlockBytes(f, h->length, cipher);
}

int readSectionInto(std::FILE* f, i32 tag, SectionHeader* h, void* out, int size) {
    if (!blockCiphersOn) return readPlainSectionInto(f, tag, h, out, size);
    Buffer cipher, plain;
    int r = readSection(f, tag, h, &cipher);
    if (r != 0) return r;
    BlockLayers layers{};
    blockLayers(tag, &layers);
    r = decipherBlock(layers, cipher.data(), cipher.size, &plain);
    // A -2 from deciphering becomes -3 when the cipher length is a whole number of 16-byte units,
    // so callers receive the two cases as different codes.
    if (r == -2 && cipher.size % 16 == 0) return -3;
    if (r != 0) return r;
    if (plain.size != size) return -2;
    std::memcpy(out, plain.data(), static_cast<std::size_t>(size));
    return 0;
}

int decipherBlock(const BlockLayers& layers, const unsigned char* cipher, int length, Buffer* plain) {
    *plain = Buffer();
    if (length < 0) return -2;
    if (!blockCiphersOn) {
        *plain = plainCopy(cipher, length);
        return *plain ? 0 : -1;
    }
    // Works on a copy because xorScramble changes bytes in place, which leaves the caller's cipher
    // untouched.
    Buffer work = makeBuffer(length, length > 0 ? length : 1);
    if (!work) return -1;
    if (length > 0) std::memcpy(work.data(), cipher, static_cast<std::size_t>(length));
    xorScramble(layers.xorKey, work.data(), length);
    Buffer out;
    const int r = aesDecrypt(layers.aesKey, work.data(), length, &out);
    if (r != 0) return r;
    if (layers.xorKey2) xorScramble(layers.xorKey2, out.data(), out.size);
    *plain = std::move(out);
    return 0;
}

// Undoes decipherBlock's order. The plain text is copied only when the second xor key must alter
// it. An empty Buffer signals failure, which appendSection checks.
Buffer encipherBlock(const BlockLayers& layers, const unsigned char* plain, int length) {
    Buffer result;
    if (length < 0) return result;
    if (!blockCiphersOn) return plainCopy(plain, length);
    const unsigned char* source = plain;
    Buffer work;
    if (layers.xorKey2) {
        work = makeBuffer(length, length > 0 ? length : 1);
        if (!work) return result;
        if (length > 0) std::memcpy(work.data(), plain, static_cast<std::size_t>(length));
        xorScramble(layers.xorKey2, work.data(), length);
        source = work.data();
    }
    result = aesEncrypt(layers.aesKey, source, length);
    if (result) xorScramble(layers.xorKey, result.data(), result.size);
    return result;
}

void FileImage::append(const void* data, std::size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), p, p + size);
}

void FileImage::appendMagic() { append(fileMagic, sizeof fileMagic); }

void FileImage::appendHeader(i32 tag, i32 length, i32 reserved1, i32 reserved2) {
    const SectionHeader h{tag, length, reserved1, reserved2};
    append(&h, sizeof h);
}

void FileImage::appendSection(i32 tag, const void* plain, int length) {
    BlockLayers layers{};
    // An unknown tag marks the image failed, so write later refuses the whole file.
    if (blockLayers(tag, &layers) != 0) {
        failed = true;
        return;
    }
    appendSection(tag, layers, plain, length);
}

void FileImage::appendSection(i32 tag, const BlockLayers& layers, const void* plain, int length) {
    const Buffer cipher = encipherBlock(layers, static_cast<const unsigned char*>(plain), length);
    if (!cipher) {
        failed = true;
        return;
    }
    // The header records the enciphered length, which is the length readSection expects.
    appendHeader(tag, cipher.size);
    append(cipher.data(), static_cast<std::size_t>(cipher.size));
}

void FileImage::appendEndHeader() { appendHeader(tagEnd, 0, endHeaderReserved, endHeaderReserved); }

int FileImage::write(const char* path) const {
    // Any earlier failure returns -1 without touching the file at path.
    if (failed) return -1;
    return writeFileAtomically(path, bytes.data(), bytes.size());
}
