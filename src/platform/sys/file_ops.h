// The table of file operations through which the kit reads every file it
// loads by path and runs every file search. The platform provides a plain
// table over the file system; the game installs the asset archive's table
// into the kit (setKitArchiveHooks in platform/kit/file_layer.h), so the
// platform itself never knows about archives.
#pragma once
#include <cstddef>
#include <cstdint>

// An open file; 0 means failure.
using KitFileHandle = std::uint32_t;
// A running search; -1 means failure.
using KitSearchHandle = std::intptr_t;

struct FindDataW {
    char16_t name[260];
    unsigned attributes;  // 0x10 for folders
    std::uint64_t size;
    std::int64_t lastWriteTime;  // seconds since 1970 (UTC); 0 when unknown
};

struct KitFileOps {
    KitFileHandle (*open)(const char16_t* path, int mode, int unused, int async);
    int (*close)(KitFileHandle h);                                   // 0, or -1
    std::uint64_t (*tell)(KitFileHandle h);                          // all bits set: no such handle
    int (*seek)(KitFileHandle h, std::int64_t offset, int origin);   // 0, or -1
    std::int64_t (*read)(void* buffer, std::size_t size, std::size_t count, KitFileHandle h);  // elements, or -1
    int (*atEnd)(KitFileHandle h);                                   // -1 at the end, 0 before; -1 no handle
    int (*idle)(KitFileHandle h);                                    // 1 idle; -1 no handle
    int (*setWorkingDirectory)(const char16_t* path);                // 0, or -1
    int (*getWorkingDirectorySized)(char16_t* buffer, std::size_t size);  // 0, or -1
    KitSearchHandle (*findFirst)(const char16_t* pattern, FindDataW* out);
    int (*findNext)(KitSearchHandle search, FindDataW* out);         // 0, or -1 at the end
    int (*findClose)(KitSearchHandle search);                        // 0
};

// The plain table over the file system.
const KitFileOps& plainFileOps();

// Conversions between the system's code page 932 and the UTF-16 paths of the
// table. Each returns the length written (always terminated when size > 0),
// or -1 when the text does not convert or does not fit.
long cp932ToUtf16(const char* src, char16_t* dst, std::size_t dstSize);
long utf16ToCp932(const char16_t* src, char* dst, std::size_t dstSize);
