// One open asset archive: its header, decoded head block and tables, and the
// lookup of files and directories by path inside it.
#pragma once
#include "archive/archive_format.h"
#include "archive/archive_key.h"
#include "platform/sys/paths.h"

#include <cstddef>
#include <cstdint>
#include <memory>

constexpr std::size_t nameKeyMax = 1024;
constexpr std::size_t fileKeyTextSize = 2048;
constexpr std::size_t fileKeyTextMax = 2040;

// The search form of one path component; units 0 means it has none (too
// long) and matches nothing.
struct NameKey {
    std::uint8_t name[nameKeyMax];
    std::uint16_t checksum;
    std::uint16_t units;
};

// A name entry of the name table, checked to lie inside it.
struct ArchiveName {
    std::uint16_t units;
    std::uint16_t checksum;
    const std::uint8_t* upperName;
    const std::uint8_t* displayName;
};

struct ArchiveContext {
    ArchiveContext() = default;
    ArchiveContext(const ArchiveContext&) = delete;
    ArchiveContext& operator=(const ArchiveContext&) = delete;
    ~ArchiveContext();

    bool isOpen = false;
    ArchiveHeader header{};
    int codePage = 932;
    FileHandle archiveFile;
    std::uint64_t fileSize = 0;
    std::unique_ptr<std::uint8_t[]> headBlock;
    const std::uint8_t* nameTable = nullptr;
    std::uint64_t nameTableSize = 0;
    const std::uint8_t* fileTable = nullptr;
    std::uint64_t fileTableSize = 0;
    const std::uint8_t* directoryTable = nullptr;
    std::uint64_t directoryTableSize = 0;
    std::uint64_t currentDirectory = 0;  // offset in the directory table
    char archivePath[sysPathMax] = {};
    bool notScrambled = false;
    ArchiveKey archiveKey{};
    char keyText[keyTextMax + 1] = {};
    std::size_t keyTextLength = 0;
};

// A file found by path: its record and the directory that holds it.
struct ArchiveEntry {
    ArchiveFileRecord file;
    std::uint64_t directoryOffset;
};

// Opens the archive at `path` (system path) with a key text, or the default
// one when keyText is nullptr. Returns 0, or -1 leaving the context cleared.
int openArchiveFile(ArchiveContext* ctx, const char* path, const char* keyText);
int closeArchive(ArchiveContext* ctx);

// The NameKey of the first component of a text of `size` bytes, and the
// component's length in bytes.
std::size_t makeNameKey(int codePage, const std::uint8_t* text, std::size_t size, NameKey* key);

// Moves currentDirectory along a path; 0 when every component was entered,
// else -1 with the component at which it stopped in *stopped and the offset
// after that component in *stoppedEnd.
int changeArchiveDirectory(ArchiveContext* ctx, const std::uint8_t* path, std::size_t size, NameKey* stopped,
                           std::size_t* stoppedEnd);
int enterSubdirectory(ArchiveContext* ctx, const NameKey& key);

// Finds the file a path names; currentDirectory is the same afterwards.
bool findArchiveFile(ArchiveContext* ctx, const std::uint8_t* path, std::size_t size, ArchiveEntry* found);

// The key text of a file: the archive's key text, the file's upper-case name,
// then those of its directories outward, the root's excluded; cut to 2,040 bytes.
std::size_t buildFileKeyText(const ArchiveContext& ctx, const ArchiveFileRecord& file,
                             std::uint64_t directoryOffset, char out[fileKeyTextSize]);

// Reads `size` bytes at the file's position and unscrambles them from
// `position` when a key is given. Returns the bytes read.
std::uint64_t readUnscrambled(void* buffer, std::uint64_t size, std::FILE* file, const ArchiveKey* key,
                              std::uint64_t position);

// Table access, bounded by the tables (false when outside).
bool readFileRecord(const ArchiveContext& ctx, std::uint64_t offset, ArchiveFileRecord* out);
bool readDirectoryRecord(const ArchiveContext& ctx, std::uint64_t offset, ArchiveDirectoryRecord* out);
bool readName(const ArchiveContext& ctx, std::uint64_t offset, ArchiveName* out);
bool nameMatches(const ArchiveName& name, const NameKey& key);
// Byte length of a name area's text up to its terminator.
std::size_t nameLength(const ArchiveContext& ctx, const ArchiveName& name, const std::uint8_t* area);
inline bool isRootDirectory(const ArchiveDirectoryRecord& d) { return d.parentOffset == allOnes; }
