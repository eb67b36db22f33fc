/*
 * Runs wildcard searches over one directory of an open archive and reports entries as FindDataW.
 * findFirstInArchive splits the path into a directory part and a pattern and upper-cases both. It
 * then walks to the directory with changeArchiveDirectory, restores the context's
 * currentDirectory, and calls findNextInArchive for the first match. A search keeps only the
 * directory's table offset and the next index to test. Each call walks the file records and then
 * the dot entries, so the context must stay open while a search refers to it.
 */
#include "archive/archive_search.h"

#include "archive/code_page.h"
#include "platform/sys/file_search.h"

#include <cstring>
#include <new>

namespace {

void upperCaseText(int codePage, std::uint8_t* text, std::size_t size) {
    // Steps by each character's byte length, so a multi-byte character is upper-cased whole and
    // never split.
    for (std::size_t i = 0; i < size;) {
        std::uint32_t code;
        const std::size_t n = readArchiveChar(codePage, text + i, size - i, &code);
        upperCaseChar(codePage, text + i, n, code);
        i += n;
    }
}

// Windows file time (100 ns since 1601, UTC) to seconds since 1970.
std::int64_t unixTimeOf(std::uint64_t fileTime) {
    constexpr std::uint64_t epochDifference = 11644473600ull;
    const std::uint64_t seconds = fileTime / 10000000ull;
    // Times before the Unix epoch are clamped to 0; for example, fileTime 0 gives 0 rather than a
    // negative value.
    return seconds < epochDifference ? 0 : static_cast<std::int64_t>(seconds - epochDifference);
}

void fillDotEntry(const char16_t* name, FindDataW* out) {
    *out = FindDataW{};
    // Copies the terminator as well as the characters.
    std::memcpy(out->name, name, (utf16Length(name) + 1) * sizeof(char16_t));
    out->attributes = FILE_ATTRIBUTE_DIRECTORY;
}

// Tests entry `index` of the searched directory; fills `out` when it matches.
bool testEntry(ArchiveSearch* s, const ArchiveDirectoryRecord& d, std::uint64_t index, FindDataW* out) {
    const ArchiveContext& ctx = *s->context;
    const int cp = ctx.codePage;
    // Indices past the records stand for the dot entries: fileCount is "." and fileCount + 1 is
    // "..". They are encoded in the archive code page so the same matcher applies to them.
    if (index >= d.fileCount) {
        const char* dots = index == d.fileCount ? "." : "..";
        std::uint8_t encoded[8];
        const std::size_t n = encodeAscii(cp, dots, encoded, sizeof encoded);
        if (matchWildcard(cp, encoded, n, s->pattern, s->patternLength) != 0) return false;
        fillDotEntry(index == d.fileCount ? u"." : u"..", out);
        return true;
    }
    ArchiveFileRecord rec;
    ArchiveName name;
    // Record i lies at firstFileOffset + i * 72. A record or name outside the tables makes only
    // this entry fail; the search goes on.
    if (!readFileRecord(ctx, d.firstFileOffset + index * sizeof rec, &rec) || !readName(ctx, rec.nameOffset, &name))
        return false;
    // Matches against the upper-case name area because the pattern was upper-cased; the name
    // reported comes from the display area.
    if (matchWildcard(cp, name.upperName, nameLength(ctx, name, name.upperName), s->pattern, s->patternLength) != 0)
        return false;
    *out = FindDataW{};
    archiveTextToUtf16(cp, name.displayName, nameLength(ctx, name, name.displayName), out->name,
                       sizeof out->name / sizeof out->name[0], true);
    // Only the directory bit is carried over into the attributes.
    out->attributes = (rec.attributes & archiveDirectoryBit) ? FILE_ATTRIBUTE_DIRECTORY : 0;
    out->size = rec.dataSize;
    out->lastWriteTime = unixTimeOf(rec.lastWriteTime);
    return true;
}

// The length of the longest run of whole characters at the start of a text
// that leaves a buffer of `bufferSize` bytes room for the widest terminator.
std::size_t cutToFit(int codePage, const std::uint8_t* text, std::size_t size, std::size_t bufferSize) {
    constexpr std::size_t terminatorRoom = 4;
    // A buffer of 4 bytes or fewer leaves no room, so nothing is kept.
    const std::size_t limit = bufferSize > terminatorRoom ? bufferSize - terminatorRoom : 0;
    std::size_t length = 0;
    while (length < size) {
        std::uint32_t code;
        const std::size_t n = readArchiveChar(codePage, text + length, size - length, &code);
        // Stops before a character that would pass the limit. For example, a 10-byte buffer allows
        // 6 bytes; if a 2-byte character starts at byte 5, it is dropped and 5 bytes remain.
        if (length + n > limit) break;
        length += n;
    }
    return length;
}

}  // namespace

// Both texts are first cut at their terminators. "?" matches any one character. A run of "*" is
// skipped, and the name then jumps to the first occurrence of the next pattern character. For
// example, "*.TXT" against "A.B.TXT" settles on the first ".", then "B" fails against "T", giving
// -1.
int matchWildcard(int codePage, const std::uint8_t* name, std::size_t nameSize, const std::uint8_t* pattern,
                  std::size_t patternSize) {
    nameSize = archiveTextLength(codePage, name, nameSize);
    patternSize = archiveTextLength(codePage, pattern, patternSize);
    std::size_t i = 0;  // in the name
    std::size_t j = 0;  // in the pattern
    for (;;) {
        std::uint32_t pc = 0;
        std::size_t pn = j < patternSize ? readArchiveChar(codePage, pattern + j, patternSize - j, &pc) : 0;
        // Once the name is used up, only trailing stars may remain in the pattern.
        if (i >= nameSize) {
            while (j < patternSize && pc == '*') {
                j += pn;
                pn = j < patternSize ? readArchiveChar(codePage, pattern + j, patternSize - j, &pc) : 0;
            }
            return j >= patternSize ? 0 : -1;
        }
        // The pattern ran out while name characters remain, so there is no match.
        if (j >= patternSize) return -1;
        std::uint32_t nc;
        std::size_t nn = readArchiveChar(codePage, name + i, nameSize - i, &nc);
        if (pc == '*') {
            while (j < patternSize && pc == '*') {
                j += pn;
                pn = j < patternSize ? readArchiveChar(codePage, pattern + j, patternSize - j, &pc) : 0;
            }
            // A pattern that ends in stars matches the rest of the name.
            if (j >= patternSize) return 0;
            // The character after the stars is taken literally; find its first occurrence.
            while (nc != pc) {
                i += nn;
                if (i >= nameSize) return -1;
                nn = readArchiveChar(codePage, name + i, nameSize - i, &nc);
            }
        } else if (pc != '?' && pc != nc) {
            return -1;
        }
        i += nn;
        j += pn;
    }
}

int splitSearchPath(int codePage, const std::uint8_t* path, std::size_t size, std::uint8_t* pattern,
                    std::size_t patternSize, std::size_t* patternLength, std::uint8_t* directory,
                    std::size_t directorySize, std::size_t* directoryLength) {
    size = archiveTextLength(codePage, path, size);
    std::size_t separator = size;  // none
    std::size_t separatorLength = 0;
    // Keeps the last separator seen. For example, "A\B/C*.X" gives directory "A\B" and pattern
    // "C*.X"; with no separator, the directory is empty and the whole path is the pattern.
    for (std::size_t i = 0; i < size;) {
        std::uint32_t code;
        const std::size_t n = readArchiveChar(codePage, path + i, size - i, &code);
        if (code == '\\' || code == '/' || code == ':') {
            separator = i;
            separatorLength = n;
        }
        i += n;
    }
    const std::size_t unit = codeUnitSize(codePage);
    const std::size_t patStart = separatorLength ? separator + separatorLength : 0;
    const std::size_t dirLength = cutToFit(codePage, path, separatorLength ? separator : 0, directorySize);
    const std::size_t patLength = cutToFit(codePage, path + patStart, size - patStart, patternSize);
    std::memcpy(directory, path, dirLength);
    // The terminator is one code unit of zeros, codeUnitSize bytes wide; the 4 bytes held back by
    // cutToFit leave room for it.
    std::memset(directory + dirLength, 0, unit);
    std::memcpy(pattern, path + patStart, patLength);
    std::memset(pattern + patLength, 0, unit);
    *directoryLength = dirLength;
    *patternLength = patLength;
    return 0;
}

std::unique_ptr<ArchiveSearch> findFirstInArchive(ArchiveContext* ctx, const std::uint8_t* path, std::size_t size,
                                                  FindDataW* out) {
    if (!ctx || !ctx->isOpen || !path || !out) return nullptr;
    std::unique_ptr<ArchiveSearch> s(new (std::nothrow) ArchiveSearch);
    if (!s) return nullptr;
    const int cp = ctx->codePage;
    std::uint8_t directory[searchPartMax + 4];
    std::size_t directoryLength = 0;
    if (splitSearchPath(cp, path, size, s->pattern, sizeof s->pattern, &s->patternLength, directory,
                        sizeof directory, &directoryLength) != 0)
        return nullptr;
    upperCaseText(cp, s->pattern, s->patternLength);
    upperCaseText(cp, directory, directoryLength);
    s->context = ctx;
    // Used as it stands when the path has no directory part.
    s->directory = ctx->currentDirectory;
    if (directoryLength > 0) {
        // changeArchiveDirectory moves ctx->currentDirectory, so it is saved and restored. The
        // search keeps the directory where the walk ended, and a walk that stopped early fails the
        // search.
        const std::uint64_t saved = ctx->currentDirectory;
        NameKey stopped;
        std::size_t stoppedEnd;
        const int walked = changeArchiveDirectory(ctx, directory, directoryLength, &stopped, &stoppedEnd);
        s->directory = ctx->currentDirectory;
        ctx->currentDirectory = saved;
        if (walked != 0) return nullptr;
    }
    s->nextIndex = 0;
    // The first match is found at once; when nothing matches, nullptr is returned and the search
    // is freed.
    if (findNextInArchive(s.get(), out) != 0) return nullptr;
    return s;
}

int findNextInArchive(ArchiveSearch* s, FindDataW* out) {
    ArchiveDirectoryRecord d;
    // The directory record is read again on each call, since the search holds only its offset.
    if (!s || !out || !readDirectoryRecord(*s->context, s->directory, &d)) return -1;
    // The records, then ".", then ".." below the root.
    const std::uint64_t entries = d.fileCount + (isRootDirectory(d) ? 1 : 2);
    while (s->nextIndex < entries) {
        // nextIndex moves past the entry before the entry is tested, so the next call resumes
        // after the one returned; past the last entry, every call returns -1.
        const std::uint64_t index = s->nextIndex++;
        if (testEntry(s, d, index, out)) return 0;
    }
    return -1;
}
