// Stored layout of the asset archive: a 64-byte header, the entries' stored
// data, and a head block holding the name, file and directory tables.
// All integers are little-endian.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the archive layouts are read in place");

constexpr std::uint16_t archiveMagic = 0x5844;  // "DX"
constexpr std::uint16_t archiveVersion = 8;
constexpr std::uint64_t allOnes = ~std::uint64_t{0};

constexpr std::uint32_t archiveNotScrambled = 0x1;   // flags bit 0
constexpr std::uint32_t archiveHeadPlain = 0x2;      // flags bit 1
constexpr std::uint64_t archiveDirectoryBit = 0x10;  // file record attribute
constexpr int huffmanKBAll = 255;

struct ArchiveHeader {
    std::uint16_t magic;
    std::uint16_t version;
    std::uint32_t headSize;
    std::uint64_t dataStart;
    std::uint64_t headOffset;
    std::uint64_t fileTableOffset;
    std::uint64_t directoryTableOffset;
    std::uint32_t codePage;
    std::uint32_t flags;
    std::uint8_t huffmanKB;
    std::uint8_t reserved[15];
};
static_assert(sizeof(ArchiveHeader) == 64);
static_assert(offsetof(ArchiveHeader, headSize) == 4);
static_assert(offsetof(ArchiveHeader, dataStart) == 8);
static_assert(offsetof(ArchiveHeader, headOffset) == 16);
static_assert(offsetof(ArchiveHeader, fileTableOffset) == 24);
static_assert(offsetof(ArchiveHeader, directoryTableOffset) == 32);
static_assert(offsetof(ArchiveHeader, codePage) == 40);
static_assert(offsetof(ArchiveHeader, flags) == 44);
static_assert(offsetof(ArchiveHeader, huffmanKB) == 48);
static_assert(offsetof(ArchiveHeader, reserved) == 49);

// The fixed part of a name entry; two name areas of `units` * 4 bytes follow.
struct ArchiveNameHead {
    std::uint16_t units;
    std::uint16_t checksum;
};
static_assert(sizeof(ArchiveNameHead) == 4);

struct ArchiveFileRecord {
    std::uint64_t nameOffset;
    std::uint64_t attributes;
    std::uint64_t creationTime;
    std::uint64_t lastAccessTime;
    std::uint64_t lastWriteTime;
    std::uint64_t dataAddress;
    std::uint64_t dataSize;
    std::uint64_t lzSize;       // allOnes: no LZ stage
    std::uint64_t huffmanSize;  // allOnes: no Huffman stage
};
static_assert(sizeof(ArchiveFileRecord) == 72);
static_assert(offsetof(ArchiveFileRecord, attributes) == 8);
static_assert(offsetof(ArchiveFileRecord, creationTime) == 16);
static_assert(offsetof(ArchiveFileRecord, lastAccessTime) == 24);
static_assert(offsetof(ArchiveFileRecord, lastWriteTime) == 32);
static_assert(offsetof(ArchiveFileRecord, dataAddress) == 40);
static_assert(offsetof(ArchiveFileRecord, dataSize) == 48);
static_assert(offsetof(ArchiveFileRecord, lzSize) == 56);
static_assert(offsetof(ArchiveFileRecord, huffmanSize) == 64);

struct ArchiveDirectoryRecord {
    std::uint64_t fileRecordOffset;
    std::uint64_t parentOffset;  // allOnes for the root
    std::uint64_t fileCount;
    std::uint64_t firstFileOffset;
};
static_assert(sizeof(ArchiveDirectoryRecord) == 32);
static_assert(offsetof(ArchiveDirectoryRecord, parentOffset) == 8);
static_assert(offsetof(ArchiveDirectoryRecord, fileCount) == 16);
static_assert(offsetof(ArchiveDirectoryRecord, firstFileOffset) == 24);

// LZ block header: decoded size, whole block size, escape byte.
constexpr std::size_t lzHeaderSize = 9;
