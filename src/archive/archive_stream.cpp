/*
 * Opens one archive entry as a readable stream. openArchiveStream finds the entry through its
 * context and, unless the archive is not scrambled, derives the entry's key from its key text. It
 * also checks that the entry's offsets stay representable. An LZ- or Huffman-coded entry is
 * decoded whole into memory at open, and its file handle is then closed. A plain entry keeps its
 * own handle and is read on demand, tracking the handle's position to avoid seeks. Reads, seeks
 * and tells move a position within dataSize, and clearStream resets the stream and wipes its key
 * on failure and on close.
 */
#include "archive/archive_stream.h"

#include "archive/decoders.h"

#include <cstring>
#include <new>

namespace {

constexpr std::uint64_t maxFileOffset = 0x7FFFFFFFFFFFFFFFull;

std::unique_ptr<std::uint8_t[]> allocate(std::uint64_t size) {
    if (size > SIZE_MAX) return nullptr;
    // Allocates at least one byte so a zero-size entry still gets a buffer; a size that does not
    // fit size_t fails.
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size ? size : 1]);
}

void clearStream(ArchiveStream* s) {
    s->isOpen = false;
    s->context = nullptr;
    s->fileRecord = ArchiveFileRecord{};
    s->decoded.reset();
    s->fileHandle.close();
    s->handlePosition = allOnes;
    s->dataOffset = 0;
    s->notScrambled = false;
    // explicit_bzero wipes the key with a store the compiler does not drop; handlePosition set to
    // allOnes marks the handle's position as unknown.
    explicit_bzero(&s->fileKey, sizeof s->fileKey);
    s->atEnd = false;
    s->position = 0;
}

// Reads `size` stored bytes at the handle's position, unscrambled from
// `position`; false unless all of them were there.
bool readStored(ArchiveStream* s, void* buffer, std::uint64_t size, std::uint64_t position) {
    // A null key makes readUnscrambled return the bytes as stored.
    const ArchiveKey* key = s->notScrambled ? nullptr : &s->fileKey;
    return readUnscrambled(buffer, size, s->fileHandle.get(), key, position) == size;
}

// LZ-decodes a block into a fresh buffer that must come out at `expected` bytes.
std::unique_ptr<std::uint8_t[]> lzDecodeWhole(const std::uint8_t* block, std::uint64_t size, std::uint64_t expected) {
    // lzDecode with no output reports the decoded size, so the buffer is allocated only when that
    // equals expected, and the real decode is checked again.
    if (size > SIZE_MAX || lzDecode(block, static_cast<std::size_t>(size), nullptr, 0) != static_cast<std::int64_t>(expected))
        return nullptr;
    auto out = allocate(expected);
    if (!out || lzDecode(block, static_cast<std::size_t>(size), out.get(), static_cast<std::size_t>(expected)) !=
                    static_cast<std::int64_t>(expected))
        return nullptr;
    return out;
}

// Decodes a compressed entry into s->decoded.
bool decodeEntry(ArchiveStream* s) {
    const ArchiveFileRecord& r = s->fileRecord;
    const std::uint64_t fileSize = s->context->fileSize;
    // Offsets beyond maxFileOffset cannot be passed to fseeko as off_t.
    if (s->dataOffset > fileSize || fileSize > maxFileOffset) return false;
    const std::uint64_t available = fileSize - s->dataOffset;
    if (fseeko(s->fileHandle.get(), static_cast<off_t>(s->dataOffset), SEEK_SET) != 0) return false;
    const bool hasLz = r.lzSize != allOnes;

    if (r.huffmanSize == allOnes) {  // LZ only
        if (r.lzSize > available) return false;
        auto work = allocate(r.lzSize);
        // Stored bytes are unscrambled from key phase dataSize, the same phase at which reads of a
        // plain entry start.
        if (!work || !readStored(s, work.get(), r.lzSize, r.dataSize)) return false;
        s->decoded = lzDecodeWhole(work.get(), r.lzSize, r.dataSize);
        return s->decoded != nullptr;
    }

    // A Huffman stage, over the contents or over an LZ block. With a partial
    // coding only both ends of it are Huffman-coded; the middle follows raw.
    const std::uint64_t stage = hasLz ? r.lzSize : r.dataSize;
    const std::uint64_t kb = s->context->header.huffmanKB;
    const std::uint64_t ends = kb * 1024;
    // For example, huffmanKB 1 and a stage of 5000 give ends 1024; 5000 > 2048 makes it partial,
    // so coded is 2048 and middle is 2952.
    const bool partial = kb != huffmanKBAll && stage > 2 * ends;
    const std::uint64_t coded = partial ? 2 * ends : stage;
    const std::uint64_t middle = partial ? stage - 2 * ends : 0;
    // Both the coded bytes and the raw middle must lie before the end of the archive; the second
    // test is written as a subtraction instead of a sum.
    if (r.huffmanSize > available || middle > available - r.huffmanSize) return false;
    auto work = allocate(r.huffmanSize);
    if (!work || !readStored(s, work.get(), r.huffmanSize, r.dataSize)) return false;
    if (r.huffmanSize > SIZE_MAX ||
        huffmanDecode(work.get(), static_cast<std::size_t>(r.huffmanSize), nullptr, 0) != static_cast<std::int64_t>(coded))
        return false;
    // target holds the whole stage so the raw middle can be placed between the two decoded ends.
    auto target = allocate(stage);
    if (!target || huffmanDecode(work.get(), static_cast<std::size_t>(r.huffmanSize), target.get(),
                                 static_cast<std::size_t>(coded)) != static_cast<std::int64_t>(coded))
        return false;
    // The coded input is freed before the middle is read and before the LZ stage.
    work.reset();
    if (partial) {
        // The Huffman output holds both ends back to back. The tail end moves to the end of
        // target, and the raw middle, stored right after the coded bytes, fills the gap; in the
        // example, bytes 1024 to 2047 move to 3976, and the middle fills 1024 to 3975.
        std::memmove(target.get() + stage - ends, target.get() + ends, static_cast<std::size_t>(ends));
        if (!readStored(s, target.get() + ends, middle, r.dataSize + r.huffmanSize)) return false;
    }
    if (!hasLz) {
        s->decoded = std::move(target);
        return true;
    }
    // With both stages, the LZ block is the Huffman output and must decode to dataSize bytes.
    s->decoded = lzDecodeWhole(target.get(), stage, r.dataSize);
    return s->decoded != nullptr;
}

}  // namespace

bool isStoredPlain(const ArchiveFileRecord& r) { return r.lzSize == allOnes && r.huffmanSize == allOnes; }

int openArchiveStream(ArchiveStream* s, ArchiveContext* ctx, const std::uint8_t* path, std::size_t size) {
    // An open stream is refused, so it must be closed before it is reused.
    if (!s || s->isOpen || !ctx || !ctx->isOpen || !path) return -1;
    clearStream(s);
    s->context = ctx;
    // Each stream opens its own handle on the archive path, so streams share no file position with
    // each other or with the context.
    s->fileHandle = FileHandle(openFile(ctx->archivePath, "rb"));
    ArchiveEntry entry;
    if (!s->fileHandle || !findArchiveFile(ctx, path, size, &entry)) {
        clearStream(s);
        return -1;
    }
    const ArchiveFileRecord& r = entry.file;
    s->fileRecord = r;
    s->notScrambled = ctx->notScrambled;
    if (!s->notScrambled) {
        char keyText[fileKeyTextSize];
        const std::size_t n = buildFileKeyText(*ctx, r, entry.directoryOffset, keyText);
        s->fileKey = deriveArchiveKey(keyText, n);
        // The key text is wiped from the stack as soon as the key is derived.
        explicit_bzero(keyText, sizeof keyText);
    }
    // Offsets must stay representable; the bytes themselves are read on demand.
    const std::uint64_t dataStart = ctx->header.dataStart;
    // Ensures that dataStart + dataAddress + dataSize does not pass maxFileOffset, testing with
    // subtractions instead of sums.
    if (r.dataAddress > maxFileOffset - dataStart || r.dataSize > maxFileOffset - dataStart - r.dataAddress) {
        clearStream(s);
        return -1;
    }
    s->dataOffset = dataStart + r.dataAddress;
    if (!isStoredPlain(r)) {
        if (!decodeEntry(s)) {
            clearStream(s);
            return -1;
        }
        s->fileHandle.close();  // a decoded entry never reads the file again
    }
    s->isOpen = true;
    return 0;
}

std::uint32_t readArchiveStream(ArchiveStream* s, void* buffer, std::uint32_t count) {
    if (!s->isOpen || s->atEnd) return 0;
    const std::uint64_t size = s->fileRecord.dataSize;
    if (s->position >= size) {
        s->atEnd = true;
        return 0;
    }
    // Returns at most count bytes, fewer at the end of the entry.
    std::uint64_t n = size - s->position < count ? size - s->position : count;
    if (s->decoded) {
        // A decoded entry is copied straight from memory at the position.
        std::memcpy(buffer, s->decoded.get() + s->position, static_cast<std::size_t>(n));
    } else {
        // Sequential reads never seek: the handle moves only when it is elsewhere.
        const std::uint64_t at = s->dataOffset + s->position;
        if (s->handlePosition != at) {
            if (fseeko(s->fileHandle.get(), static_cast<off_t>(at), SEEK_SET) != 0) {
                s->handlePosition = allOnes;
                s->atEnd = true;
                return 0;
            }
            s->handlePosition = at;
        }
        const ArchiveKey* key = s->notScrambled ? nullptr : &s->fileKey;
        // Entry byte p is XORed with key byte (dataSize + p) mod 7; for example, dataSize 10 and
        // position 3 use key byte 6.
        n = readUnscrambled(buffer, n, s->fileHandle.get(), key, size + s->position);
        // A short read moves the tracked position only by the bytes actually read.
        s->handlePosition = at + n;
        if (n == 0) {  // the archive ends before the entry does
            s->atEnd = true;
            return 0;
        }
    }
    // A successful read clears atEnd, so atEnd reflects only the latest read.
    s->atEnd = false;
    s->position += n;
    return static_cast<std::uint32_t>(n);
}

int seekArchiveStream(ArchiveStream* s, std::int64_t offset, int origin) {
    const std::uint64_t size = s->fileRecord.dataSize;
    // Origin 1 is the current position, 2 is the end, and any other value is the start.
    const std::uint64_t base = origin == 1 ? s->position : origin == 2 ? size : 0;
    std::uint64_t target;
    if (offset < 0) {
        const std::uint64_t back = 0 - static_cast<std::uint64_t>(offset);
        target = back > base ? 0 : base - back;
    } else {
        const auto ahead = static_cast<std::uint64_t>(offset);
        target = ahead > size - (base < size ? base : size) ? size : base + ahead;
    }
    // The target is clamped into 0..dataSize instead of failing. For example, size 100, position
    // 90 and offset 20 from the current position give 100, and offset -200 from the end gives 0.
    s->position = target > size ? size : target;
    s->atEnd = false;
    return 0;
}

std::uint64_t tellArchiveStream(const ArchiveStream* s) { return s->position; }

// Gives -1 after a read that found the end and 0 otherwise; a seek or a successful read clears it.
int isArchiveStreamAtEnd(const ArchiveStream* s) { return s->atEnd ? -1 : 0; }

int closeArchiveStream(ArchiveStream* s) {
    // Can be called on a stream whether or not it is open, and it returns 0 in every case.
    clearStream(s);
    return 0;
}
