// Reading and writing the blocks of a data file, and the layers and keys of
// every block kind.
#pragma once
#include <cstdio>
#include <vector>

#include "data/cipher.h"
#include "data/container.h"

// Keys of a block kind in reading order: XOR, AES, then a second XOR when
// xorKey2 is not null (the start data blocks only).
struct BlockLayers {
    const char* xorKey;
    const char* aesKey;
    const char* xorKey2;
};

// The layers of a block tag with the keys in force; the game-file tags give
// the layers of their first block (tsA or gL). Returns 0, or -1 for an
// unknown tag.
int blockLayers(i32 tag, BlockLayers* out);

// The fuzz targets turn the cipher layers of the blocks off, so that their
// inputs reach the block parsers as plain blocks (the layers have a target of
// their own). On by default; nothing else turns them off.
void setBlockCiphers(bool on);

// Reads the magic "TD" that opens every data file. True when both bytes were
// read and match; `*got` is how many bytes were read (the refusals name it).
bool readFileMagic(std::FILE* f, int* got);

// Whether the file at `path` opens and starts with the magic; nothing more is
// read.
bool fileStartsWithMagic(const char* path);

// Reads a section header. Returns 0, or -1 when the file ends first.
int readSectionHeader(std::FILE* f, SectionHeader* h);

// Reads `length` bytes into a new buffer. Returns 0, -1 when the buffer cannot
// be had, or -2 when the file ends inside the block.
int readBlockBytes(std::FILE* f, i32 length, Buffer* out);

// Reads the next section: its header must carry `tag` and a length within the
// tag's limit. Returns 0, or -2 (the header is left in `h` for the message).
int readSection(std::FILE* f, i32 tag, SectionHeader* h, Buffer* cipher);

// Reads the next section with `tag`, deciphers it and copies its plain bytes,
// which must be exactly `size`, to `out`. Returns 0; -2 for a bad header, a
// block cut short or a plain block of another size; -3 when the block does
// not decipher with the keys in force (wrong keys or a damaged last cipher
// block); -1 when a buffer cannot be had. The header is left in `h`. With
// the layers off the block is read straight into `out`, which may then hold
// part of it after a failure: `out` is always a staging area.
int readSectionInto(std::FILE* f, i32 tag, SectionHeader* h, void* out, int size);

// Deciphers a block in reading order into a new buffer (the input stays as it
// was). Returns 0, -1 when a buffer cannot be had, or -2 for a bad block.
int decipherBlock(const BlockLayers& layers, const unsigned char* cipher, int length, Buffer* plain);

// Enciphers plain data in writing order (the reverse of reading). Empty on failure.
Buffer encipherBlock(const BlockLayers& layers, const unsigned char* plain, int length);

// A data file built whole in memory, then written in one go.
struct FileImage {
    std::vector<unsigned char> bytes;
    bool failed = false;

    void append(const void* data, std::size_t size);
    void appendMagic();
    void appendHeader(i32 tag, i32 length, i32 reserved1 = 0, i32 reserved2 = 0);
    // Enciphers the plain data with the tag's layers and appends header and block.
    void appendSection(i32 tag, const void* plain, int length);
    void appendSection(i32 tag, const BlockLayers& layers, const void* plain, int length);
    void appendEndHeader();
    // Writes by temporary file and rename. Returns 0, or -1.
    int write(const char* path) const;
};
