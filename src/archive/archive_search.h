// Wildcard searches over one directory of an open archive.
#pragma once
#include "archive/archive_context.h"
#include "platform/sys/file_ops.h"

#include <cstdint>
#include <memory>

constexpr std::size_t searchPartMax = 1536;

struct ArchiveSearch {
    ArchiveContext* context = nullptr;
    std::uint8_t pattern[searchPartMax + 4] = {};  // upper-cased
    std::size_t patternLength = 0;
    std::uint64_t directory = 0;
    std::uint64_t nextIndex = 0;
};

// 0 when the name matches the pattern, -1 when not. "*" settles on the first
// occurrence of the character after it; there is no backtracking.
int matchWildcard(int codePage, const std::uint8_t* name, std::size_t nameSize, const std::uint8_t* pattern,
                  std::size_t patternSize);

// Splits a search path at its last "\", "/" or ":" into the directory part
// before it and the pattern after it. Each part is cut on a character
// boundary to its buffer less 4 bytes (room for the terminator), so buffers
// of searchPartMax + 4 bytes hold at most searchPartMax bytes. Returns 0.
int splitSearchPath(int codePage, const std::uint8_t* path, std::size_t size, std::uint8_t* pattern,
                    std::size_t patternSize, std::size_t* patternLength, std::uint8_t* directory,
                    std::size_t directorySize, std::size_t* directoryLength);

// Starts a search and fills `out` with the first match; nullptr when the
// directory part does not exist or nothing matches.
std::unique_ptr<ArchiveSearch> findFirstInArchive(ArchiveContext* ctx, const std::uint8_t* path, std::size_t size,
                                                  FindDataW* out);
// The next match: 0, or -1 when there is none.
int findNextInArchive(ArchiveSearch* search, FindDataW* out);
