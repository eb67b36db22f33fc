/*
 * Opens a packed archive, decodes its head block into a name table, a file-record table and a
 * directory table, and answers path lookups against them. openArchiveFile clears the context,
 * reads the header, derives the XOR key from the key text, then loads the head block, places the
 * tables and checks the whole directory tree. Any failure clears the context again, so it is left
 * closed. After a successful open, the read helpers bound every offset by its table. Lookups and
 * directory changes move only ctx->currentDirectory, a byte offset into the directory table where
 * 0 is the root.
 */
#include "archive/archive_context.h"

#include "archive/code_page.h"
#include "archive/decoders.h"

#include <cstring>
#include <new>
#include <sys/stat.h>
#include <vector>

namespace {

// The largest value a signed 64-bit off_t holds, so the cast in seekTo never turns negative.
constexpr std::uint64_t maxFileOffset = 0x7FFFFFFFFFFFFFFFull;

bool seekTo(std::FILE* f, std::uint64_t offset) {
    return offset <= maxFileOffset && fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
}

// Sizes past SIZE_MAX and failed allocations both give null, since the allocation is nothrow. A
// zero size still gets one byte, so an empty block is told apart from a failure.
std::unique_ptr<std::uint8_t[]> allocate(std::uint64_t size) {
    if (size > SIZE_MAX) return nullptr;
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size ? size : 1]);
}

// Puts every field back to its closed state. The key and key text are wiped with explicit_bzero,
// which the compiler may not drop as a dead store.
void clearContext(ArchiveContext* ctx) {
    ctx->archiveFile.close();
    ctx->headBlock.reset();
    ctx->isOpen = false;
    ctx->header = ArchiveHeader{};
    ctx->codePage = 932;
    ctx->fileSize = 0;
    ctx->nameTable = ctx->fileTable = ctx->directoryTable = nullptr;
    ctx->nameTableSize = ctx->fileTableSize = ctx->directoryTableSize = 0;
    ctx->currentDirectory = 0;
    std::memset(ctx->archivePath, 0, sizeof ctx->archivePath);
    ctx->notScrambled = false;
    explicit_bzero(&ctx->archiveKey, sizeof ctx->archiveKey);
    explicit_bzero(ctx->keyText, sizeof ctx->keyText);
    ctx->keyTextLength = 0;
}

// Reads and decodes the head block into ctx->headBlock.
bool loadHeadBlock(ArchiveContext* ctx) {
    const ArchiveHeader& h = ctx->header;
    // A null key makes readUnscrambled leave the bytes as read.
    const ArchiveKey* key = ctx->notScrambled ? nullptr : &ctx->archiveKey;
    std::FILE* f = ctx->archiveFile.get();
    // Checked before the subtraction below, so stored cannot wrap.
    if (h.headOffset > ctx->fileSize) return false;
    const std::uint64_t stored = ctx->fileSize - h.headOffset;
    // A plain head is headSize bytes at headOffset. Only its XOR, counted from position 0, is
    // undone.
    if (h.flags & archiveHeadPlain) {
        if (h.headSize > stored) return false;
        ctx->headBlock = allocate(h.headSize);
        return ctx->headBlock && seekTo(f, h.headOffset) &&
               readUnscrambled(ctx->headBlock.get(), h.headSize, f, key, 0) == h.headSize;
    }
    // Stored compressed: Huffman over LZ, from headOffset to the end of the file.
    auto storedHead = allocate(stored);
    if (!storedHead || !seekTo(f, h.headOffset) || readUnscrambled(storedHead.get(), stored, f, key, 0) != stored)
        return false;
    // Each decoder is called twice: first with no output to learn the decoded size, then into a
    // buffer of exactly that size.
    const std::int64_t lzBytes = huffmanDecode(storedHead.get(), stored, nullptr, 0);
    if (lzBytes < 0) return false;
    auto lzBlock = allocate(static_cast<std::uint64_t>(lzBytes));
    if (!lzBlock) return false;
    const auto lzSize = static_cast<std::size_t>(lzBytes);
    if (huffmanDecode(storedHead.get(), stored, lzBlock.get(), lzSize) != lzBytes) return false;
    // Freed before the second stage, so only two of the three buffers are held at once.
    storedHead.reset();
    // The head must decode to exactly headSize bytes.
    if (lzDecode(lzBlock.get(), lzSize, nullptr, 0) != std::int64_t{h.headSize}) return false;
    ctx->headBlock = allocate(h.headSize);
    return ctx->headBlock && lzDecode(lzBlock.get(), lzSize, ctx->headBlock.get(), h.headSize) == h.headSize;
}

// Places the three tables: the name table from 0, the others from their
// offsets, each up to the next table or the end of the head block.
bool placeTables(ArchiveContext* ctx) {
    // Worked example: headSize 100, fileTableOffset 40 and directoryTableOffset 70 give names
    // 0..40, files 40..70 (30 bytes) and directories 70..100 (30 bytes). With the two offsets
    // swapped, the names still take 0..40 and each other table runs to the next offset or to 100.
    const std::uint64_t size = ctx->header.headSize;
    const std::uint64_t files = ctx->header.fileTableOffset;
    const std::uint64_t dirs = ctx->header.directoryTableOffset;
    if (files > size || dirs > size) return false;
    const std::uint8_t* head = ctx->headBlock.get();
    ctx->nameTable = head;
    ctx->nameTableSize = files < dirs ? files : dirs;
    ctx->fileTable = head + files;
    ctx->fileTableSize = (dirs > files ? dirs : size) - files;
    ctx->directoryTable = head + dirs;
    ctx->directoryTableSize = (files > dirs ? files : size) - dirs;
    return true;
}

// The records a directory lists lie inside the file table.
bool listFits(const ArchiveContext& ctx, const ArchiveDirectoryRecord& d) {
    constexpr std::uint64_t r = sizeof(ArchiveFileRecord);
    // fileCount is checked against size / r first, so fileCount * r cannot overflow in the second
    // test.
    return d.fileCount <= ctx.fileTableSize / r && d.firstFileOffset <= ctx.fileTableSize - d.fileCount * r;
}

// A directory's own record and name are readable.
bool ownNameReadable(const ArchiveContext& ctx, const ArchiveDirectoryRecord& d) {
    ArchiveFileRecord own;
    ArchiveName name;
    return readFileRecord(ctx, d.fileRecordOffset, &own) && readName(ctx, own.nameOffset, &name);
}

// Checks every directory reachable from the root, every record it lists and
// every name, and that each parent chain ends at the root without a cycle.
bool validateTree(const ArchiveContext& ctx) {
    // Per-byte flags over the directory table, indexed by a directory record's offset.
    // readDirectoryRecord has already bounded every offset used as an index.
    enum : std::uint8_t { reached = 1, chainGood = 2, inChain = 4 };
    ArchiveDirectoryRecord root;
    if (!readDirectoryRecord(ctx, 0, &root) || !isRootDirectory(root)) return false;
    std::vector<std::uint8_t> state(ctx.directoryTableSize, 0);
    std::vector<std::uint64_t> pending{0};
    std::vector<std::uint64_t> reachedList;
    state[0] = reached;
    // First pass: a depth-first walk from the root. Each directory is queued once, and only file
    // records with the directory bit are followed, through their dataAddress.
    while (!pending.empty()) {
        const std::uint64_t at = pending.back();
        pending.pop_back();
        reachedList.push_back(at);
        ArchiveDirectoryRecord d;
        if (!readDirectoryRecord(ctx, at, &d) || !ownNameReadable(ctx, d) || !listFits(ctx, d)) return false;
        for (std::uint64_t i = 0; i < d.fileCount; ++i) {
            ArchiveFileRecord rec;
            ArchiveName name;
            if (!readFileRecord(ctx, d.firstFileOffset + i * sizeof rec, &rec) || !readName(ctx, rec.nameOffset, &name))
                return false;
            if (!(rec.attributes & archiveDirectoryBit)) continue;
            ArchiveDirectoryRecord sub;
            if (!readDirectoryRecord(ctx, rec.dataAddress, &sub)) return false;
            if (!(state[rec.dataAddress] & reached)) {
                state[rec.dataAddress] |= reached;
                pending.push_back(rec.dataAddress);
            }
        }
    }
    // Second pass: walks each reached directory's parents and marks the chain inChain. Meeting
    // inChain again is a cycle. Meeting chainGood or the root ends the walk, and the whole chain
    // is then marked chainGood, so later walks stop there and the pass stays linear.
    std::vector<std::uint64_t> chain;
    for (const std::uint64_t start : reachedList) {
        chain.clear();
        std::uint64_t at = start;
        for (;;) {
            if (state[at] & chainGood) break;
            if (state[at] & inChain) return false;  // a parent cycle
            ArchiveDirectoryRecord d;
            if (!readDirectoryRecord(ctx, at, &d) || !ownNameReadable(ctx, d)) return false;
            state[at] |= inChain;
            chain.push_back(at);
            if (isRootDirectory(d)) break;
            ArchiveDirectoryRecord parent;
            if (!readDirectoryRecord(ctx, d.parentOffset, &parent)) return false;
            at = d.parentOffset;
        }
        for (const std::uint64_t c : chain) state[c] = static_cast<std::uint8_t>((state[c] & ~inChain) | chainGood);
    }
    return true;
}

bool containsSeparator(int codePage, const std::uint8_t* p, std::size_t size) {
    // Steps by whole characters as readArchiveChar reads them, so only a character that decodes to
    // a separator counts.
    for (std::size_t i = 0; i < size;) {
        std::uint32_t code;
        const std::size_t n = readArchiveChar(codePage, p + i, size - i, &code);
        if (code == '\\' || code == '/') return true;
        i += n;
    }
    return false;
}

// The whole text is the ASCII text `ascii`.
bool textIs(int codePage, const std::uint8_t* p, std::size_t size, const char* ascii) {
    std::uint8_t encoded[8];
    // The ASCII text is encoded in the archive's code page first. A match needs the same length
    // and the same bytes, so "." never matches ".x".
    const std::size_t n = encodeAscii(codePage, ascii, encoded, sizeof encoded);
    return n == size && std::memcmp(p, encoded, n) == 0;
}

// The first record of a directory that matches the key and is (or is not) a directory.
bool lookupRecord(const ArchiveContext& ctx, std::uint64_t directory, const NameKey& key, bool wantDirectory,
                  ArchiveFileRecord* out) {
    // A zero-unit key is what makeNameKey leaves for a name too long to fit, so such a name finds
    // nothing.
    if (key.units == 0) return false;
    ArchiveDirectoryRecord d;
    if (!readDirectoryRecord(ctx, directory, &d) || !listFits(ctx, d)) return false;
    for (std::uint64_t i = 0; i < d.fileCount; ++i) {
        ArchiveFileRecord rec;
        ArchiveName name;
        if (!readFileRecord(ctx, d.firstFileOffset + i * sizeof rec, &rec)) return false;
        if (((rec.attributes & archiveDirectoryBit) != 0) != wantDirectory) continue;
        // A record whose name cannot be read is skipped, not treated as an error.
        if (readName(ctx, rec.nameOffset, &name) && nameMatches(name, key)) {
            *out = rec;
            return true;
        }
    }
    return false;
}

// Appends up to `size` bytes to the key text, cut at its limit.
void appendKeyBytes(char* out, std::size_t* length, const std::uint8_t* bytes, std::size_t size) {
    // Text past fileKeyTextMax is dropped, so a long chain of names is cut, never written out of
    // range.
    const std::size_t room = fileKeyTextMax - *length;
    const std::size_t n = size < room ? size : room;
    std::memcpy(out + *length, bytes, n);
    *length += n;
}

}  // namespace

ArchiveContext::~ArchiveContext() {
    explicit_bzero(&archiveKey, sizeof archiveKey);
    explicit_bzero(keyText, sizeof keyText);
}

bool readFileRecord(const ArchiveContext& ctx, std::uint64_t offset, ArchiveFileRecord* out) {
    // Tests that the table can hold one record before subtracting, so the bound cannot wrap for a
    // small table.
    if (ctx.fileTableSize < sizeof *out || offset > ctx.fileTableSize - sizeof *out) return false;
    std::memcpy(out, ctx.fileTable + offset, sizeof *out);
    return true;
}

bool readDirectoryRecord(const ArchiveContext& ctx, std::uint64_t offset, ArchiveDirectoryRecord* out) {
    if (ctx.directoryTableSize < sizeof *out || offset > ctx.directoryTableSize - sizeof *out) return false;
    std::memcpy(out, ctx.directoryTable + offset, sizeof *out);
    return true;
}

bool readName(const ArchiveContext& ctx, std::uint64_t offset, ArchiveName* out) {
    ArchiveNameHead head;
    if (ctx.nameTableSize < sizeof head || offset > ctx.nameTableSize - sizeof head) return false;
    std::memcpy(&head, ctx.nameTable + offset, sizeof head);
    // A name entry is its head, then an upper-case area of units * 4 bytes, then a display area of
    // the same size. For example, units 3 needs 24 bytes after the head.
    const std::uint64_t area = std::uint64_t{head.units} * 4;
    if (head.units == 0 || 2 * area > ctx.nameTableSize - offset - sizeof head) return false;
    out->units = head.units;
    out->checksum = head.checksum;
    out->upperName = ctx.nameTable + offset + sizeof head;
    out->displayName = out->upperName + area;
    // Both names must end inside their areas.
    return nameLength(ctx, *out, out->upperName) < area && nameLength(ctx, *out, out->displayName) < area;
}

// The length is measured only within the units * 4 bytes of one area.
std::size_t nameLength(const ArchiveContext& ctx, const ArchiveName& name, const std::uint8_t* area) {
    return archiveTextLength(ctx.codePage, area, std::size_t{name.units} * 4);
}

bool nameMatches(const ArchiveName& name, const NameKey& key) {
    // Both sides are padded to whole 4-byte units with zeros, so comparing units * 4 bytes also
    // compares the padding.
    return name.units == key.units && name.checksum == key.checksum &&
           std::memcmp(name.upperName, key.name, std::size_t{key.units} * 4) == 0;
}

std::uint64_t readUnscrambled(void* buffer, std::uint64_t size, std::FILE* file, const ArchiveKey* key,
                              std::uint64_t position) {
    // Returns the number of bytes actually read, which callers compare with size to catch short
    // files. position is the offset passed to the XOR, so the key stream lines up with where the
    // bytes lie.
    if (size > SIZE_MAX) return 0;
    const std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(size), file);
    if (key) xorWithArchiveKey(buffer, n, position, *key);
    return n;
}

int openArchiveFile(ArchiveContext* ctx, const char* path, const char* keyText) {
    // A context already open is refused before anything is cleared.
    if (!ctx || ctx->isOpen || !path) return -1;
    clearContext(ctx);
    if (std::strlen(path) >= sizeof ctx->archivePath) return -1;  // refused, never cut
    ctx->archiveFile = FileHandle(openFile(path, "rb"));
    std::FILE* f = ctx->archiveFile.get();
    struct stat st{};
    if (!f || fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        clearContext(ctx);
        return -1;
    }
    ctx->fileSize = static_cast<std::uint64_t>(st.st_size);
    std::strcpy(ctx->archivePath, path);

    if (keyText) {
        // Key text longer than keyTextMax is cut, and no terminator is added. keyTextLength
        // carries the length instead.
        ctx->keyTextLength = strnlen(keyText, keyTextMax);
        std::memcpy(ctx->keyText, keyText, ctx->keyTextLength);
    } else {
        ctx->keyTextLength = copyArchiveDefaultKeyText(ctx->keyText);
    }
    ctx->archiveKey = deriveArchiveKey(ctx->keyText, ctx->keyTextLength);

    ArchiveHeader& h = ctx->header;
    auto* raw = reinterpret_cast<std::uint8_t*>(&h);
    // The magic and version are checked as soon as the first 4 bytes are read, before the rest of
    // the header is read.
    bool ok = std::fread(raw, 1, 4, f) == 4 && h.magic == archiveMagic && h.version == archiveVersion &&
              std::fread(raw + 4, 1, sizeof h - 4, f) == sizeof h - 4;
    if (ok) {
        ctx->notScrambled = (h.flags & archiveNotScrambled) != 0;
        ctx->codePage = effectiveCodePage(h.codePage);
        ok = loadHeadBlock(ctx) && placeTables(ctx) && validateTree(*ctx);
    }
    if (!ok) {
        clearContext(ctx);
        return -1;
    }
    ctx->currentDirectory = 0;
    ctx->isOpen = true;
    return 0;
}

int closeArchive(ArchiveContext* ctx) {
    if (ctx && ctx->isOpen) clearContext(ctx);
    return 0;
}

// Reads characters up to a terminator, a separator or size, copying each one upper-cased and
// adding its bytes into a 16-bit checksum. For "SE" that is 83 + 69 = 152. The name is then
// zero-padded to whole units with at least one zero byte: length 5 gives 8 bytes (2 units), and
// length 8 gives 12. It returns the bytes consumed even when the name does not fit.
std::size_t makeNameKey(int codePage, const std::uint8_t* text, std::size_t size, NameKey* key) {
    std::size_t length = 0;
    std::uint16_t checksum = 0;
    bool fits = true;
    while (length < size) {
        std::uint32_t code;
        const std::size_t n = readArchiveChar(codePage, text + length, size - length, &code);
        if (isTerminator(codePage, n, code) || code == '\\' || code == '/') break;
        // Once one character overflows, copying stops for the rest of the name. The loop still
        // runs on so that length reports where the component ends.
        if (length + n > nameKeyMax - 1) fits = false;
        if (fits) {
            std::memcpy(key->name + length, text + length, n);
            upperCaseChar(codePage, key->name + length, n, code);
            for (std::size_t k = 0; k < n; ++k) checksum = static_cast<std::uint16_t>(checksum + key->name[length + k]);
        }
        length += n;
    }
    if (!fits) {
        key->units = 0;
        key->checksum = 0;
        return length;
    }
    const std::size_t padded = (length / 4 + 1) * 4;
    std::memset(key->name + length, 0, padded - length);
    key->units = static_cast<std::uint16_t>(padded / 4);
    key->checksum = checksum;
    return length;
}

int enterSubdirectory(ArchiveContext* ctx, const NameKey& key) {
    ArchiveFileRecord rec;
    // Only records with the directory bit are matched, so a file of the same name cannot be
    // entered.
    if (!lookupRecord(*ctx, ctx->currentDirectory, key, true, &rec)) return -1;
    ctx->currentDirectory = rec.dataAddress;
    return 0;
}

int changeArchiveDirectory(ArchiveContext* ctx, const std::uint8_t* path, std::size_t size, NameKey* stopped,
                           std::size_t* stoppedEnd) {
    const int cp = ctx->codePage;
    // The size is cut to the text's own length first, so a terminator inside the buffer ends the
    // path.
    size = archiveTextLength(cp, path, size);
    stopped->units = 0;
    *stoppedEnd = 0;
    if (textIs(cp, path, size, ".")) return 0;
    if (textIs(cp, path, size, "\\") || textIs(cp, path, size, "/")) {
        ctx->currentDirectory = 0;
        return 0;
    }
    if (textIs(cp, path, size, "..")) {
        ArchiveDirectoryRecord d;
        if (!readDirectoryRecord(*ctx, ctx->currentDirectory, &d) || isRootDirectory(d)) return -1;
        ctx->currentDirectory = d.parentOffset;
        return 0;
    }
    // Walks the components in turn. On failure the current directory stays where the walk stopped,
    // not where it began. Worked example for "\SE\": the empty first component goes to the root,
    // "SE" is entered, and the trailing separator ends the walk.
    std::size_t at = 0;
    for (;;) {
        // One component, up to a separator or the end.
        std::size_t end = at;
        std::size_t separator = 0;
        while (end < size) {
            std::uint32_t code;
            const std::size_t n = readArchiveChar(cp, path + end, size - end, &code);
            if (code == '\\' || code == '/') {
                separator = n;
                break;
            }
            end += n;
        }
        if (end == at && separator != 0) {
            ctx->currentDirectory = 0;  // an empty component before a separator: the root
        } else {
            NameKey key;
            makeNameKey(cp, path + at, end - at, &key);
            if (enterSubdirectory(ctx, key) != 0) {
                *stopped = key;
                *stoppedEnd = end;
                return -1;
            }
        }
        if (separator == 0) return 0;
        at = end + separator;
        if (at >= size) return 0;  // a separator followed by the end
    }
}

bool findArchiveFile(ArchiveContext* ctx, const std::uint8_t* path, std::size_t size, ArchiveEntry* found) {
    // Saved and always restored, so a search never changes the caller's current directory.
    const std::uint64_t saved = ctx->currentDirectory;
    size = archiveTextLength(ctx->codePage, path, size);
    bool ok = false;
    NameKey key;
    if (!containsSeparator(ctx->codePage, path, size)) {
        makeNameKey(ctx->codePage, path, size, &key);
        ok = lookupRecord(*ctx, ctx->currentDirectory, key, false, &found->file);
    } else {
        std::size_t stoppedEnd = 0;
        // Only the last component may name the file: "X\Y" never finds a file X.
        if (changeArchiveDirectory(ctx, path, size, &key, &stoppedEnd) != 0 && stoppedEnd == size)
            ok = lookupRecord(*ctx, ctx->currentDirectory, key, false, &found->file);
    }
    // directoryOffset is the directory that holds the file, which buildFileKeyText needs to
    // rebuild the key.
    if (ok) found->directoryOffset = ctx->currentDirectory;
    ctx->currentDirectory = saved;
    return ok;
}

std::size_t buildFileKeyText(const ArchiveContext& ctx, const ArchiveFileRecord& file,
                             std::uint64_t directoryOffset, char out[fileKeyTextSize]) {
    std::size_t length = 0;
    appendKeyBytes(out, &length, reinterpret_cast<const std::uint8_t*>(ctx.keyText), ctx.keyTextLength);
    ArchiveName name;
    if (readName(ctx, file.nameOffset, &name))
        appendKeyBytes(out, &length, name.upperName, nameLength(ctx, name, name.upperName));
    // Directories from the innermost outward; the root's name takes no part.
    ArchiveDirectoryRecord d;
    // One more step than there are directory records. This bounds the walk even if parentOffset
    // values form a loop.
    std::uint64_t steps = ctx.directoryTableSize / sizeof d + 1;
    while (steps-- > 0 && readDirectoryRecord(ctx, directoryOffset, &d) && !isRootDirectory(d)) {
        ArchiveFileRecord own;
        if (readFileRecord(ctx, d.fileRecordOffset, &own) && readName(ctx, own.nameOffset, &name))
            appendKeyBytes(out, &length, name.upperName, nameLength(ctx, name, name.upperName));
        directoryOffset = d.parentOffset;
    }
    out[length] = '\0';
    return length;
}
