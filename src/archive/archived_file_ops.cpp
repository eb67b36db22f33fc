/*
 * Sends each of the kit's file operations either to an archive that stands for one of the path's
 * folders or to the file system. Opening makes the path absolute and looks for a folder whose name
 * plus the archive extension opens as an archive, trying the last match first. It then takes a
 * reference on that archive's table entry and puts either an archive stream or a loose file in a
 * slot; the slot index tagged with archivedHandleTag is the handle. Searches use their own table
 * the same way. Opening, closing, starting and closing searches, and the settings all take one
 * mutex, and reference counts decide which archives may close.
 */
#include "archive/archived_file_ops.h"

#include "archive/archive_context.h"
#include "archive/archive_search.h"
#include "archive/archive_stream.h"
#include "archive/code_page.h"
#include "platform/sys/file_search.h"
#include "platform/sys/loose_file_search.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One open handle: isArchive says which member is live. stream reads from archives[archiveIndex],
// whose reference the slot holds until close; looseFile is used otherwise.
struct ArchivedFileSlot {
    bool isArchive = false;
    FileHandle looseFile;
    int archiveIndex = -1;
    ArchiveStream stream;
};

// An open archive shared by every slot and search that refers to it. An entry whose count reaches
// 0 stays open until closeIdleArchivesLocked frees it, and acquireArchive matches on
// archiveFilePath.
struct ArchiveTableEntry {
    int referenceCount = 0;
    ArchiveContext context;
    char16_t archiveFilePath[archiveFilePathMax + 1] = {};  // upper-cased
};

// One search: an archive search holding a reference to archives[archiveIndex], or a file-system
// search in looseSearch.
struct ArchivedSearchRecord {
    bool isArchive = false;
    int archiveIndex = -1;
    std::unique_ptr<ArchiveSearch> search;
    LooseFileSearch looseSearch;
};

// Set in every search handle so that searchOf turns away values findFirstArchived did not make;
// the low bits index searches.
constexpr KitSearchHandle searchHandleTag = 0x40000000;
constexpr std::size_t noIndex = static_cast<std::size_t>(-1);

std::mutex layerLock;
bool layerSetUp = false;

// Indexed by a file handle's low bits; null marks a free slot, and openHandles counts the others.
std::unique_ptr<ArchivedFileSlot> slots[archivedSlotCount];
std::size_t openHandles = 0;
// openLocked scans up from here. Closing lowers it to the freed index: with slots 0 to 4 used,
// closing 2 sets it to 2, and the next open takes 2 and sets it to 3.
std::size_t lowestFreeSlot = 0;  // no free slot lies below it

std::unique_ptr<ArchiveTableEntry> archives[archiveTableSize];
// Non-null entries of archives; at archiveTableSize, acquireArchive first closes idle entries.
std::size_t openArchives = 0;

std::unique_ptr<ArchivedSearchRecord> searches[archivedSearchCount];

// The last archive matched: its upper-cased path, the file-system path it
// was opened by, the length of the folder it stands for (0: empty) and its
// table index.
char16_t cachedArchivePath[archiveFullPathMax + 1];
char cachedOpenPath[sysPathMax];
// 0 also means no cached match, so resolveArchivePathLocked skips the cache; endArchiveLayer
// resets it.
std::size_t cachedPrefixLength = 0;
int cachedArchiveIndex = -1;

// Used instead of "DXA" only while hasArchiveExtension is set; storeArchiveExtension zero-fills it
// first, so the text stays terminated.
char16_t archiveExtension[archiveExtensionMax + 1];
bool hasArchiveExtension = false;
// Passed to openArchiveFile only while hasArchiveKeyText is set; at most keyTextMax bytes are
// copied into keyTextMax + 1 zeroed bytes, so the last byte stays 0.
char archiveKeyText[keyTextMax + 1];
bool hasArchiveKeyText = false;

// Atomic so setArchiveMessageSink needs no lock and openArchivedFile can log after releasing
// layerLock.
std::atomic<void (*)(const char16_t*)> messageSink{nullptr};

constexpr char16_t tooManyFilesMessage[] = u"同時に開けるファイルの数が限界を超えました\n";
constexpr char16_t slotMemoryMessage[] = u"ファイルの情報を格納するメモリの確保に失敗しました\n";

// Loads once, so the sink that is called is the one that was tested for null.
void logMessage(const char16_t* message) {
    if (auto sink = messageSink.load()) sink(message);
}

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
// Only a to z change, so archive path matching ignores case for ASCII letters only.
char16_t upperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// Exact unit comparison of two terminated strings; equal only when both also end at the same
// place.
bool sameText(const char16_t* a, const char16_t* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// Copies n units and a terminator; false when it does not fit.
bool copyUnits(char16_t* dst, std::size_t dstSize, const char16_t* src, std::size_t n) {
    // dstSize counts the terminator: with 520 units, n = 519 fits and n = 520 fails.
    if (n + 1 > dstSize) return false;
    std::memcpy(dst, src, n * sizeof(char16_t));
    dst[n] = u'\0';
    return true;
}

// Null unless every tag bit is set, the index lies inside the table and the slot is in use; with a
// 32-bit handle, 0xF0000005 names slot 5.
ArchivedFileSlot* slotOf(KitFileHandle h) {
    if ((h & archivedHandleTag) != archivedHandleTag) return nullptr;
    const std::size_t i = h & ~archivedHandleTag;
    return i < archivedSlotCount ? slots[i].get() : nullptr;
}

ArchivedSearchRecord* searchOf(KitSearchHandle h) {
    // Negative values, including the -1 findFirstArchived returns on failure, are turned away
    // first.
    if (h < 0 || (h & searchHandleTag) != searchHandleTag) return nullptr;
    const auto i = static_cast<std::size_t>(h & ~searchHandleTag);
    return i < archivedSearchCount ? searches[i].get() : nullptr;
}

// The absolute form of a path: the working directory and the path's
// components joined by "/", with "." and ".." taken out. `below` is where the
// components under the working directory start, or noIndex when the path
// leaves it or has an empty component (no archive may serve it then).
// `cwdUnits` is how many units at the start of `text` are the working
// directory's own (0 when none are): those stand for the bytes in `cwd`.
struct FullPath {
    char16_t text[archiveFullPathMax + 1];
    std::size_t length = 0;
    std::size_t below = noIndex;
    char cwd[sysPathMax];
    std::size_t cwdUnits = 0;
};

// Fails only when the working directory cannot be read or converted, or the result overflows.
// Example: with the working directory "/home/g", "data/../img/a.png" becomes "/home/g/img/a.png",
// with below 8 and cwdUnits 7.
bool makeFullPath(const char16_t* path, FullPath* f) {
    char16_t cwd16[archiveFullPathMax + 1];
    if (!::getcwd(f->cwd, sizeof f->cwd)) return false;
    const long c = systemPathToUtf16(f->cwd, cwd16, archiveFullPathMax + 1);
    if (c < 0) return false;
    std::size_t cwdLength = static_cast<std::size_t>(c);
    while (cwdLength > 1 && cwd16[cwdLength - 1] == u'/') --cwdLength;

    char16_t* full = f->text;
    const std::size_t fullSize = archiveFullPathMax + 1;
    const bool absolute = isSeparator(path[0]);
    std::size_t n = 0;
    if (!absolute) {
        if (!copyUnits(full, fullSize, cwd16, cwdLength)) return false;
        n = cwdLength;
        // Leaving n at 0 keeps the root from yielding "//x".
        if (n == 1) n = 0;  // the working directory is "/"
    }
    bool emptyComponent = false;
    const char16_t* p = path;
    if (absolute)
        while (isSeparator(*p)) ++p;
    while (*p) {
        const char16_t* end = p;
        while (*end && !isSeparator(*end)) ++end;
        const std::size_t len = static_cast<std::size_t>(end - p);
        if (len == 0) {
            // As in "a//b"; the component is skipped, but the flag keeps any archive from serving
            // the path.
            emptyComponent = true;
        } else if (len == 1 && p[0] == u'.') {
        } else if (len == 2 && p[0] == u'.' && p[1] == u'.') {
            while (n > 0 && full[n - 1] != u'/') --n;
            // The separator goes too. From "/a", ".." leaves n at 0, and further ".." stay at 0,
            // so the result is "/".
            if (n > 0) --n;
        } else {
            // Room for the separator, the name and the terminator.
            if (n + 1 + len + 1 > fullSize) return false;
            full[n++] = u'/';
            std::memcpy(full + n, p, len * sizeof(char16_t));
            n += len;
        }
        // Steps past the separator, or stays on the terminator at the end.
        p = *end ? end + 1 : end;
        if (*end && !*p) emptyComponent = true;  // a trailing separator
    }
    // A path whose components all cancel out becomes "/".
    if (n == 0) full[n++] = u'/';
    full[n] = u'\0';
    f->length = n;
    // Below the working directory? Compared upper-cased, like the archive paths.
    f->below = noIndex;
    f->cwdUnits = 0;
    // With "/" as the working directory the prefix is empty, so every absolute path is below it
    // with below 1.
    const std::size_t prefix = cwdLength == 1 ? 0 : cwdLength;
    // A separator must follow the working directory and at least one unit after it; "/home/g"
    // itself and "/home/gx" are not below "/home/g".
    if (emptyComponent || n <= prefix + 1 || full[prefix] != u'/') return true;
    for (std::size_t i = 0; i < prefix; ++i)
        if (upperAscii(full[i]) != upperAscii(cwd16[i])) return true;
    f->below = prefix + 1;
    // cwdUnits is set only when the units match exactly, because only then do cwd's bytes stand
    // for them.
    if (std::memcmp(full, cwd16, prefix * sizeof(char16_t)) == 0) f->cwdUnits = prefix;
    return true;
}

// The file-system path of the first `units` units of `path`, which begins
// with the full path's folders: the working directory's own bytes, then the
// rest converted. The working directory is never converted back: its bytes
// read as code page 932 need not come back the same (ED 95 and FA B1 read as
// one character, which converts back as FA B1), so a name rebuilt from them
// could name no folder.
bool systemPathOf(const FullPath& f, const char16_t* path, std::size_t units, char* out, std::size_t outSize) {
    std::size_t n = 0;
    if (f.cwdUnits > 0) {
        n = std::strlen(f.cwd);
        if (n >= outSize) return false;
        std::memcpy(out, f.cwd, n);
    }
    // Callers pass a length ending past the working directory, so units - cwdUnits cannot wrap.
    return utf16ToSystemPath(path + f.cwdUnits, units - f.cwdUnits, out + n, outSize - n) >= 0;
}

// Frees entries in place, so the indexes of entries still referenced stay valid.
void closeIdleArchivesLocked() {
    for (auto& entry : archives) {
        if (entry && entry->referenceCount < 1) {
            closeArchive(&entry->context);
            entry.reset();
            --openArchives;
        }
    }
}

void releaseArchiveLocked(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= archiveTableSize || !archives[index]) return;
    // Never below 0, so an extra release does no harm.
    if (archives[index]->referenceCount > 0) --archives[index]->referenceCount;
}

// The table index of the archive at `upperPath` with one more reference,
// opened (by the file-system path `openPath`) when it is not open yet; -1 on
// failure.
int acquireArchive(const char16_t* upperPath, const char* openPath, int hint) {
    // The hint is trusted only when the entry exists and has the same path; a cachedArchiveIndex
    // left stale by closeIdleArchivesLocked falls back to the scan.
    if (hint >= 0 && static_cast<std::size_t>(hint) < archiveTableSize && archives[hint] &&
        sameText(archives[hint]->archiveFilePath, upperPath)) {
        ++archives[hint]->referenceCount;
        return hint;
    }
    for (std::size_t i = 0; i < archiveTableSize; ++i) {
        if (archives[i] && sameText(archives[i]->archiveFilePath, upperPath)) {
            ++archives[i]->referenceCount;
            return static_cast<int>(i);
        }
    }
    const std::size_t upperLength = utf16Length(upperPath);
    if (upperLength > archiveFilePathMax) return -1;
    // With the table full, idle entries are freed first; if every entry is still referenced, the
    // open fails.
    if (openArchives >= archiveTableSize) closeIdleArchivesLocked();
    if (openArchives >= archiveTableSize) return -1;
    std::unique_ptr<ArchiveTableEntry> entry(new (std::nothrow) ArchiveTableEntry);
    if (!entry) return -1;
    // On failure the new entry is freed as it goes out of scope, and the table is unchanged.
    if (openArchiveFile(&entry->context, openPath, hasArchiveKeyText ? archiveKeyText : nullptr) != 0) return -1;
    for (std::size_t i = 0; i < archiveTableSize; ++i) {
        if (!archives[i]) {
            entry->referenceCount = 1;
            copyUnits(entry->archiveFilePath, archiveFilePathMax + 1, upperPath, upperLength);
            archives[i] = std::move(entry);
            ++openArchives;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Returns the table index with one reference taken. The inner path is taken from the upper-cased
// text, so ASCII letters reach the archive upper-cased.
int resolveArchivePathLocked(const char16_t* path, std::uint8_t* inner, std::size_t innerSize,
                             std::size_t* innerLength) {
    FullPath f;
    if (!path || !makeFullPath(path, &f) || f.below == noIndex) return -1;
    const char16_t* full = f.text;
    const std::size_t length = f.length;
    char16_t upper[archiveFullPathMax + 1];
    // The bound includes length, so the terminator is copied too.
    for (std::size_t i = 0; i <= length; ++i) upper[i] = upperAscii(full[i]);

    int index = -1;
    std::size_t innerStart = 0;
    // The path must begin with the cached folder (the archive path without ".EXT") followed by
    // "/". With the cache "/HOME/G/DATA.DXA" and a prefix of 12, "/home/g/data/a.png" gives the
    // inner path "A.PNG".
    if (cachedPrefixLength != 0 && cachedPrefixLength < length && upper[cachedPrefixLength] == u'/' &&
        std::memcmp(upper, cachedArchivePath, cachedPrefixLength * sizeof(char16_t)) == 0) {
        index = acquireArchive(cachedArchivePath, cachedOpenPath, cachedArchiveIndex);
        // When the cached folder matches but its archive will not open, no other folder is tried.
        if (index < 0) return -1;
        innerStart = cachedPrefixLength + 1;
    } else {
        const char16_t* ext = hasArchiveExtension ? archiveExtension : u"DXA";
        const std::size_t extLength = utf16Length(ext);
        // Each folder from the working directory down; the file name never.
        for (std::size_t at = f.below;;) {
            std::size_t end = at;
            while (end < length && full[end] != u'/') ++end;
            if (end >= length) return -1;
            char16_t candidate[archiveFullPathMax + 1];
            char16_t candidateUpper[archiveFullPathMax + 1];
            if (end + 1 + extLength > archiveFullPathMax) return -1;
            std::memcpy(candidate, full, end * sizeof(char16_t));
            candidate[end] = u'.';
            std::memcpy(candidate + end + 1, ext, extLength * sizeof(char16_t));
            candidate[end + 1 + extLength] = u'\0';
            for (std::size_t i = 0; i <= end + 1 + extLength; ++i) candidateUpper[i] = upperAscii(candidate[i]);
            // Unnamed on the file system, only an archive already open serves it.
            char candidateOpen[sysPathMax];
            if (!systemPathOf(f, candidate, end + 1 + extLength, candidateOpen, sizeof candidateOpen))
                candidateOpen[0] = '\0';
            // The file is opened under its original case and recorded under the upper-cased key.
            index = acquireArchive(candidateUpper, candidateOpen, -1);
            if (index >= 0) {
                copyUnits(cachedArchivePath, archiveFullPathMax + 1, candidateUpper, end + 1 + extLength);
                std::memcpy(cachedOpenPath, candidateOpen, sizeof cachedOpenPath);
                cachedPrefixLength = end;
                cachedArchiveIndex = index;
                innerStart = end + 1;
                break;
            }
            at = end + 1;
        }
    }
    // index is valid here: both branches return before this point unless a reference was taken.
    const long n = utf16ToArchiveText(archives[index]->context.codePage, upper + innerStart, length - innerStart,
                                      inner, innerSize);
    // The reference is given back so counts stay balanced when conversion fails.
    if (n < 0) {
        releaseArchiveLocked(index);
        return -1;
    }
    *innerLength = static_cast<std::size_t>(n);
    return index;
}

int initLocked() {
    // Only the first call since the last endArchiveLayer does anything; later calls return -1.
    if (layerSetUp) return -1;
    layerSetUp = true;
    closeIdleArchivesLocked();
    return 0;
}

// Returns 0 on failure. tooMany and noMemory are reported back so the messages can be logged after
// the lock is released.
KitFileHandle openLocked(const char16_t* path, bool* tooMany, bool* noMemory) {
    if (openHandles >= archivedSlotCount) {
        *tooMany = true;
        return 0;
    }
    std::size_t i = lowestFreeSlot;
    while (i < archivedSlotCount && slots[i]) ++i;
    if (i >= archivedSlotCount) {
        *tooMany = true;
        return 0;
    }
    std::unique_ptr<ArchivedFileSlot> slot(new (std::nothrow) ArchivedFileSlot);
    if (!slot) {
        *noMemory = true;
        return 0;
    }
    std::uint8_t inner[archiveInnerPathMax];
    std::size_t innerLength = 0;
    const int index = resolveArchivePathLocked(path, inner, sizeof inner, &innerLength);
    // The archive is tried first; when the file is not in it, the reference is released (a no-op
    // for -1) and the file system is used.
    if (index >= 0 && openArchiveStream(&slot->stream, &archives[index]->context, inner, innerLength) == 0) {
        slot->isArchive = true;
        slot->archiveIndex = index;
    } else {
        // Not in the archive of its folder (or no archive): the file system.
        releaseArchiveLocked(index);
        char systemPath[sysPathMax];
        char resolved[sysPathMax];
        struct stat st{};
        // A missing file, a directory or a path that fails to convert gives 0 with neither flag
        // set, so nothing is logged.
        if (utf16ToSystemPath(path, utf16Length(path), systemPath, sizeof systemPath) < 0 ||
            resolvePath(systemPath, resolved, sizeof resolved) != 0 || ::stat(resolved, &st) != 0 ||
            !S_ISREG(st.st_mode))
            return 0;
        slot->looseFile = FileHandle(openFile(resolved, "rb"));
        // The unfilled slot is freed on return, so the tables are untouched.
        if (!slot->looseFile) return 0;
    }
    slots[i] = std::move(slot);
    ++openHandles;
    lowestFreeSlot = i + 1;
    // Slot 3 gives 0xF0000003.
    return archivedHandleTag | static_cast<KitFileHandle>(i);
}

// Fills a find record from a loose match, with its write time.
void fillLooseFound(const ArchivedSearchRecord& s, const FindData& found, FindDataW* out) {
    *out = s.looseSearch.record(found);
    // The name is replaced by its UTF-16 conversion from the system encoding.
    systemPathToUtf16(found.name, out->name, sizeof out->name / sizeof out->name[0]);
}

// Starts a search on the file system.
bool startLooseSearch(ArchivedSearchRecord* s, const char16_t* path, FindDataW* out) {
    char pattern[sysPathMax];
    if (utf16ToSystemPath(path, utf16Length(path), pattern, sizeof pattern) < 0) return false;
    FindData found{};
    if (!s->looseSearch.first(pattern, &found)) return false;
    fillLooseFound(*s, found, out);
    return true;
}

}  // namespace

// Every open calls initArchiveLayer, so the first open sets up the layer and later calls return -1
// without effect.
KitFileHandle openArchivedFile(const char16_t* path, int, int, int) {
    if (!path) return 0;
    initArchiveLayer();
    bool tooMany = false;
    bool noMemory = false;
    KitFileHandle h;
    {
        std::lock_guard<std::mutex> lock(layerLock);
        h = openLocked(path, &tooMany, &noMemory);
    }
    if (tooMany) logMessage(tooManyFilesMessage);
    if (noMemory) logMessage(slotMemoryMessage);
    return h;
}

int closeArchivedFile(KitFileHandle h) {
    // Declared before the lock, so the slot is destroyed after layerLock is released.
    std::unique_ptr<ArchivedFileSlot> gone;
    std::lock_guard<std::mutex> lock(layerLock);
    if (!slotOf(h)) return -1;
    const std::size_t i = h & ~archivedHandleTag;
    gone = std::move(slots[i]);
    if (gone->isArchive) {
        releaseArchiveLocked(gone->archiveIndex);
        closeArchiveStream(&gone->stream);
    } else {
        gone->looseFile.close();
    }
    --openHandles;
    // Keeps every free slot at or above lowestFreeSlot.
    if (i < lowestFreeSlot) lowestFreeSlot = i;
    return 0;
}

std::uint64_t tellArchivedFile(KitFileHandle h) {
    ArchivedFileSlot* s = slotOf(h);
    // allOnes for an unknown handle, as for a failing ftello.
    if (!s) return allOnes;
    if (s->isArchive) return tellArchiveStream(&s->stream);
    const off_t at = ftello(s->looseFile.get());
    return at < 0 ? allOnes : static_cast<std::uint64_t>(at);
}

int seekArchivedFile(KitFileHandle h, std::int64_t offset, int origin) {
    ArchivedFileSlot* s = slotOf(h);
    if (!s) return -1;
    if (s->isArchive) return seekArchiveStream(&s->stream, offset, origin);
    // Maps origins as seekArchiveStream reads them: 1 current, 2 end, anything else start.
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    return fseeko(s->looseFile.get(), static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
}

std::int64_t readArchivedFile(void* buffer, std::size_t size, std::size_t count, KitFileHandle h) {
    ArchivedFileSlot* s = slotOf(h);
    if (!s) return -1;
    if (size == 0 || count == 0 || !buffer) return 0;
    // Caps count so size times count fits in size_t.
    if (count > SIZE_MAX / size) count = SIZE_MAX / size;
    if (!s->isArchive) return static_cast<std::int64_t>(std::fread(buffer, size, count, s->looseFile.get()));
    // A partial element at the end is consumed but not counted.
    std::uint64_t wanted = std::uint64_t{size} * count;
    std::uint64_t delivered = 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (wanted > 0) {
        // readArchiveStream takes 32-bit counts, so large reads are split; a short chunk ends the
        // loop.
        const std::uint32_t chunk = wanted > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(wanted);
        const std::uint32_t got = readArchiveStream(&s->stream, out + delivered, chunk);
        delivered += got;
        wanted -= got;
        if (got < chunk) break;
    }
    // With size 4, count 3 and 10 bytes left, 10 bytes are delivered and 2 is returned.
    return static_cast<std::int64_t>(delivered / size);
}

int isArchivedFileAtEnd(KitFileHandle h) {
    ArchivedFileSlot* s = slotOf(h);
    if (!s) return -1;
    if (s->isArchive) return isArchiveStreamAtEnd(&s->stream);
    std::FILE* f = s->looseFile.get();
    // Peeks one byte and pushes it back; a read error also counts as the end.
    const int c = std::fgetc(f);
    if (c == EOF) return -1;
    std::ungetc(c, f);
    return 0;
}

// 1 for any handle in use, -1 otherwise.
int isArchivedFileIdle(KitFileHandle h) { return slotOf(h) ? 1 : -1; }

int setWorkingDirectory(const char16_t* path) {
    char systemPath[sysPathMax];
    char resolved[sysPathMax];
    if (!path || utf16ToSystemPath(path, utf16Length(path), systemPath, sizeof systemPath) < 0 ||
        resolvePath(systemPath, resolved, sizeof resolved) != 0)
        return -1;
    // The path is resolved before chdir. The match cache holds absolute paths, so it needs no
    // reset.
    return ::chdir(resolved) == 0 ? 0 : -1;
}

int getWorkingDirectorySized(char16_t* buffer, std::size_t size) {
    char cwd[sysPathMax];
    // size is in bytes; the buffer holds size / 2 units. buffer[0] is cleared first so a failure
    // leaves an empty string.
    const std::size_t units = size / sizeof(char16_t);
    if (!buffer || units == 0) return -1;
    buffer[0] = u'\0';
    if (!::getcwd(cwd, sizeof cwd)) return -1;
    return systemPathToUtf16(cwd, buffer, units) < 0 ? -1 : 0;
}

std::size_t archiveFolderPathMax(const char* fileName) {
    // For "DATA.DXA", below is 9 and the result is 510.
    const std::size_t below = std::strlen(fileName) + 1;  // the separator and the name
    return below < archiveFilePathMax ? archiveFilePathMax - below : 0;
}

namespace {

// Beyond this a working folder's path is not read (no file system gives one).
constexpr std::size_t workingFolderReadMax = std::size_t{1} << 20;

// The working folder's path however long it is; null when it cannot be read.
std::unique_ptr<char[]> workingFolderPath() {
    // Doubles the buffer from sysPathMax while getcwd reports ERANGE, up to workingFolderReadMax.
    for (std::size_t size = sysPathMax; size <= workingFolderReadMax; size *= 2) {
        std::unique_ptr<char[]> path(new (std::nothrow) char[size]);
        if (!path) return nullptr;
        if (::getcwd(path.get(), size)) return path;
        if (errno != ERANGE) return nullptr;
    }
    return nullptr;
}

}  // namespace

bool archiveFolderTooLong(const char* fileName, std::size_t* folderUnits) {
    *folderUnits = 0;
    const std::unique_ptr<char[]> cwd = workingFolderPath();
    if (!cwd) return false;
    // Counted as the layer counts it when it forms the archive's path. Every
    // byte gives at most one unit, so the count always fits.
    const std::size_t bytes = std::strlen(cwd.get());
    const std::unique_ptr<char16_t[]> cwd16(new (std::nothrow) char16_t[bytes + 1]);
    if (!cwd16) return false;
    const long units = systemPathToUtf16(cwd.get(), cwd16.get(), bytes + 1);
    if (units < 0) return false;
    *folderUnits = static_cast<std::size_t>(units);
    return *folderUnits > archiveFolderPathMax(fileName);
}

KitSearchHandle findFirstArchived(const char16_t* path, FindDataW* out) {
    if (!path || !out) return -1;
    std::lock_guard<std::mutex> lock(layerLock);
    // Takes the lowest free search index.
    std::size_t free = 0;
    while (free < archivedSearchCount && searches[free]) ++free;
    if (free >= archivedSearchCount) return -1;
    std::unique_ptr<ArchivedSearchRecord> s(new (std::nothrow) ArchivedSearchRecord);
    if (!s) return -1;
    std::uint8_t inner[archiveInnerPathMax];
    std::size_t innerLength = 0;
    const int index = resolveArchivePathLocked(path, inner, sizeof inner, &innerLength);
    if (index >= 0) {
        s->isArchive = true;
        s->archiveIndex = index;
        s->search = findFirstInArchive(&archives[index]->context, inner, innerLength, out);
        if (!s->search) {
            releaseArchiveLocked(index);
            return -1;
        }
    } else if (!startLooseSearch(s.get(), path, out)) {
        return -1;
    }
    searches[free] = std::move(s);
    return searchHandleTag | static_cast<KitSearchHandle>(free);
}

int findNextArchived(KitSearchHandle h, FindDataW* out) {
    ArchivedSearchRecord* s = searchOf(h);
    if (!s || !out) return -1;
    if (s->isArchive) return findNextInArchive(s->search.get(), out);
    FindData found{};
    if (!s->looseSearch.next(&found)) return -1;
    fillLooseFound(*s, found, out);
    return 0;
}

int findCloseArchived(KitSearchHandle h) {
    std::unique_ptr<ArchivedSearchRecord> gone;
    std::lock_guard<std::mutex> lock(layerLock);
    // Returns 0 even for an unknown handle; gone is destroyed after the lock is released.
    if (!searchOf(h)) return 0;
    gone = std::move(searches[h & ~searchHandleTag]);
    // Gives back the reference the archive search held.
    if (gone->isArchive) releaseArchiveLocked(gone->archiveIndex);
    return 0;
}

int resolveArchivePath(const char16_t* path, std::uint8_t* inner, std::size_t innerSize, std::size_t* innerLength) {
    std::lock_guard<std::mutex> lock(layerLock);
    // A result of 0 or more carries a reference the caller must give back with releaseArchive.
    return resolveArchivePathLocked(path, inner, innerSize, innerLength);
}

void releaseArchive(int index) {
    std::lock_guard<std::mutex> lock(layerLock);
    releaseArchiveLocked(index);
}

void closeIdleArchives() {
    std::lock_guard<std::mutex> lock(layerLock);
    closeIdleArchivesLocked();
}

int initArchiveLayer() {
    std::lock_guard<std::mutex> lock(layerLock);
    return initLocked();
}

int endArchiveLayer() {
    std::lock_guard<std::mutex> lock(layerLock);
    if (!layerSetUp) return -1;
    // Only idle archives close; referenced ones stay open. Clearing the cache makes the next
    // resolve scan the folders again, while the extension and key settings stay.
    closeIdleArchivesLocked();
    cachedPrefixLength = 0;
    cachedArchiveIndex = -1;
    layerSetUp = false;
    return 0;
}

void storeArchiveExtension(const char16_t* text) {
    std::lock_guard<std::mutex> lock(layerLock);
    const std::size_t n = text ? utf16Length(text) : 0;
    // Any length outside 1 to archiveExtensionMax clears the setting.
    hasArchiveExtension = n >= 1 && n <= archiveExtensionMax;
    std::memset(archiveExtension, 0, sizeof archiveExtension);
    if (hasArchiveExtension) std::memcpy(archiveExtension, text, n * sizeof(char16_t));
}

void storeArchiveKeyText(const char* text) {
    std::lock_guard<std::mutex> lock(layerLock);
    // Clears the whole old key, so a shorter new one leaves none of its bytes behind.
    explicit_bzero(archiveKeyText, sizeof archiveKeyText);
    hasArchiveKeyText = text != nullptr;
    if (text) std::memcpy(archiveKeyText, text, strnlen(text, keyTextMax));
}

// Needs no lock, since messageSink is atomic.
void setArchiveMessageSink(void (*sink)(const char16_t* message)) { messageSink.store(sink); }

int openArchiveCount() {
    std::lock_guard<std::mutex> lock(layerLock);
    return static_cast<int>(openArchives);
}

int openArchivedHandleCount() {
    std::lock_guard<std::mutex> lock(layerLock);
    return static_cast<int>(openHandles);
}

int archiveReferenceCount(int index) {
    std::lock_guard<std::mutex> lock(layerLock);
    if (index < 0 || static_cast<std::size_t>(index) >= archiveTableSize || !archives[index]) return -1;
    return archives[index]->referenceCount;
}

// Entries follow the field order of KitFileOps.
const KitFileOps ArchivedFileOps = {
    openArchivedFile,   closeArchivedFile,     tellArchivedFile, seekArchivedFile,
    readArchivedFile,   isArchivedFileAtEnd,   isArchivedFileIdle, setWorkingDirectory,
    getWorkingDirectorySized, findFirstArchived, findNextArchived, findCloseArchived,
};
