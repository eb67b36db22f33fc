// The plain table of file operations: every path is a file-system path (after
// the usual "\" to "/" and case-insensitive lookup), read only.
#include "platform/sys/file_ops.h"

#include "platform/sys/file_search.h"
#include "platform/sys/loose_file_search.h"
#include "platform/sys/iconv_converter.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file handle is its slot index with all of handleTag's bits set, so slot 5 is 0xF0000005. No
// handle is ever 0, the value plainOpen returns on failure.
constexpr std::size_t maxOpenFiles = 4096;
constexpr std::size_t maxSearches = 256;
constexpr KitFileHandle handleTag = 0xF0000000u;

std::mutex tableLock;
std::FILE* openFiles[maxOpenFiles];
std::unique_ptr<LooseFileSearch> searches[maxSearches];

// Decodes a handle. A value missing any tag bit, an index past the table, or an empty slot gives
// nullptr.
std::FILE* fileOf(KitFileHandle h) {
    if ((h & handleTag) != handleTag) return nullptr;
    const std::size_t i = h & ~handleTag;
    if (i >= maxOpenFiles) return nullptr;
    std::lock_guard<std::mutex> g(tableLock);
    return openFiles[i];
}

// The int arguments are ignored, and every file opens read-only in binary. The name is converted
// to CP932, resolved, required to be a regular file, and put in the first free slot. With all
// slots taken, the file is closed again and 0 is returned.
KitFileHandle plainOpen(const char16_t* path, int, int, int) {
    char p[sysPathMax];
    if (!path || utf16ToCp932(path, p, sizeof p) < 0) return 0;
    char resolved[sysPathMax];
    if (resolvePath(p, resolved, sizeof resolved) != 0) return 0;
    struct stat st{};
    if (::stat(resolved, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    std::FILE* f = openFile(resolved, "rb");  // refuses a name swapped for a FIFO since the stat
    if (!f) return 0;
    std::lock_guard<std::mutex> g(tableLock);
    for (std::size_t i = 0; i < maxOpenFiles; ++i) {
        if (!openFiles[i]) {
            openFiles[i] = f;
            return handleTag | static_cast<KitFileHandle>(i);
        }
    }
    std::fclose(f);
    return 0;
}

// The slot is emptied under the lock and the file closed outside it. An empty slot gives -1, so
// closing twice fails the second time.
int plainClose(KitFileHandle h) {
    if ((h & handleTag) != handleTag || (h & ~handleTag) >= maxOpenFiles) return -1;
    std::FILE* f;
    {
        std::lock_guard<std::mutex> g(tableLock);
        f = openFiles[h & ~handleTag];
        openFiles[h & ~handleTag] = nullptr;
    }
    if (!f) return -1;
    std::fclose(f);
    return 0;
}

std::uint64_t plainTell(KitFileHandle h) {
    std::FILE* f = fileOf(h);
    // Failure, from a bad handle or from ftello, reads as all bits set.
    if (!f) return ~std::uint64_t{0};
    const long long pos = ftello(f);
    return pos < 0 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(pos);
}

int plainSeek(KitFileHandle h, std::int64_t offset, int origin) {
    std::FILE* f = fileOf(h);
    if (!f || origin < 0 || origin > 2) return -1;
    // origin 0, 1 and 2 select SEEK_SET, SEEK_CUR and SEEK_END; any other origin fails.
    const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    return fseeko(f, static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
}

std::int64_t plainRead(void* buffer, std::size_t size, std::size_t count, KitFileHandle h) {
    std::FILE* f = fileOf(h);
    if (!f) return -1;
    if (size == 0 || count == 0) return 0;
    // The count of whole items read; it falls below count at end of file or on an error.
    return static_cast<std::int64_t>(std::fread(buffer, size, count, f));
}

// Peeks one byte and pushes it back, so the position is unchanged. -1 means at end (or a read
// error or bad handle); 0 means more to read.
int plainAtEnd(KitFileHandle h) {
    std::FILE* f = fileOf(h);
    if (!f) return -1;
    const int c = std::fgetc(f);
    if (c == EOF) return -1;
    std::ungetc(c, f);
    return 0;
}

int plainIdle(KitFileHandle h) { return fileOf(h) ? 1 : -1; }

int plainSetWorkingDirectory(const char16_t* path) {
    char p[sysPathMax], resolved[sysPathMax];
    if (!path || utf16ToCp932(path, p, sizeof p) < 0) return -1;
    if (resolvePath(p, resolved, sizeof resolved) != 0) return -1;
    return ::chdir(resolved) == 0 ? 0 : -1;
}

int plainGetWorkingDirectorySized(char16_t* buffer, std::size_t size) {
    char cwd[sysPathMax];
    if (!buffer || !::getcwd(cwd, sizeof cwd)) return -1;
    // size is in bytes, while the converter takes a count of char16_t units.
    return cp932ToUtf16(cwd, buffer, size / sizeof(char16_t)) < 0 ? -1 : 0;
}

// record fills the fields. The name is then replaced by its UTF-16 form, left empty when it does
// not convert.
void fillFound(const LooseFileSearch& s, const FindData& found, FindDataW* out) {
    *out = s.record(found);
    cp932ToUtf16(found.name, out->name, sizeof out->name / sizeof out->name[0]);
}

// The first match is found before a slot is sought. No match, or a full table, gives -1 and frees
// the search. Handles are slot plus one, so slot 0 is handle 1.
KitSearchHandle plainFindFirst(const char16_t* pattern, FindDataW* out) {
    char p[sysPathMax];
    if (!pattern || !out || utf16ToCp932(pattern, p, sizeof p) < 0) return -1;
    auto s = std::make_unique<LooseFileSearch>();
    FindData found{};
    if (!s->first(p, &found)) return -1;
    fillFound(*s, found, out);
    std::lock_guard<std::mutex> g(tableLock);
    for (std::size_t i = 0; i < maxSearches; ++i) {
        if (!searches[i]) {
            searches[i] = std::move(s);
            return static_cast<KitSearchHandle>(i + 1);
        }
    }
    return -1;
}

LooseFileSearch* searchOf(KitSearchHandle h) {
    if (h < 1 || static_cast<std::size_t>(h) > maxSearches) return nullptr;
    std::lock_guard<std::mutex> g(tableLock);
    return searches[h - 1].get();
}

int plainFindNext(KitSearchHandle h, FindDataW* out) {
    LooseFileSearch* s = searchOf(h);
    if (!s || !out) return -1;
    FindData found{};
    if (!s->next(&found)) return -1;
    fillFound(*s, found, out);
    return 0;
}

int plainFindClose(KitSearchHandle h) {
    if (h < 1 || static_cast<std::size_t>(h) > maxSearches) return 0;
    // Declared before the lock guard, so it is destroyed after the lock is released and the search
    // is freed outside it. A handle out of range, or closed twice, still gives 0.
    std::unique_ptr<LooseFileSearch> gone;
    std::lock_guard<std::mutex> g(tableLock);
    gone = std::move(searches[h - 1]);
    return 0;
}

const KitFileOps plainTable = {
    plainOpen, plainClose, plainTell, plainSeek, plainRead, plainAtEnd, plainIdle,
    plainSetWorkingDirectory, plainGetWorkingDirectorySized,
    plainFindFirst, plainFindNext, plainFindClose,
};

}  // namespace

// dstSize counts char16_t units, with one kept for the terminator. run reports bytes, which are
// halved to units: "AB" gives 4 bytes, dst[2] = 0 and a result of 2.
long cp932ToUtf16(const char* src, char16_t* dst, std::size_t dstSize) {
    if (!src || !dst || dstSize == 0) return -1;
    dst[0] = u'\0';
    IconvConverter c("UTF-16LE", "CP932");
    const long n = c.run(src, std::strlen(src), reinterpret_cast<char*>(dst),
                         (dstSize - 1) * sizeof(char16_t));
    if (n < 0) {
        dst[0] = u'\0';
        return -1;
    }
    dst[n / 2] = u'\0';
    return n / 2;
}

// The source is counted in units up to its NUL and passed on as bytes. dstSize counts bytes, with
// one kept for the terminator.
long utf16ToCp932(const char16_t* src, char* dst, std::size_t dstSize) {
    if (!src || !dst || dstSize == 0) return -1;
    dst[0] = '\0';
    std::size_t len = 0;
    while (src[len]) ++len;
    IconvConverter c("CP932", "UTF-16LE");
    const long n = c.run(reinterpret_cast<const char*>(src), len * sizeof(char16_t), dst, dstSize - 1);
    if (n < 0) {
        dst[0] = '\0';
        return -1;
    }
    dst[n] = '\0';
    return n;
}

const KitFileOps& plainFileOps() { return plainTable; }
