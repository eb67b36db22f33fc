// Reading one file of an open archive like a read-only file: stored-plain
// entries are read on demand through the stream's own handle, compressed
// ones are decoded whole when opened.
#pragma once
#include "archive/archive_context.h"

#include <cstdint>
#include <memory>

struct ArchiveStream {
    bool isOpen = false;
    ArchiveContext* context = nullptr;
    ArchiveFileRecord fileRecord{};
    std::unique_ptr<std::uint8_t[]> decoded;  // compressed entries: the whole contents
    FileHandle fileHandle;                    // stored-plain entries: the stream's own handle
    std::uint64_t handlePosition = allOnes;   // where fileHandle stands; allOnes when unknown
    std::uint64_t dataOffset = 0;             // dataStart + dataAddress
    bool notScrambled = false;
    ArchiveKey fileKey{};
    bool atEnd = false;
    std::uint64_t position = 0;
};

bool isStoredPlain(const ArchiveFileRecord& r);

// Opens the file at `path` (archive code page, `size` bytes) of an open
// archive. Returns 0, or -1 releasing everything the open took.
int openArchiveStream(ArchiveStream* stream, ArchiveContext* ctx, const std::uint8_t* path, std::size_t size);
// Copies up to `count` bytes from the position on; returns the count delivered, 0 at the end.
std::uint32_t readArchiveStream(ArchiveStream* stream, void* buffer, std::uint32_t count);
// Origin 1 counts from the position, 2 from the end, anything else from the
// start; the result is clamped to 0..dataSize. Returns 0.
int seekArchiveStream(ArchiveStream* stream, std::int64_t offset, int origin);
std::uint64_t tellArchiveStream(const ArchiveStream* stream);
// -1 once a read has been tried at the end, else 0.
int isArchiveStreamAtEnd(const ArchiveStream* stream);
int closeArchiveStream(ArchiveStream* stream);
