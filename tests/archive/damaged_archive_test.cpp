/*
 * Checks that the archive reader rejects damaged archives and damaged entries without leaving
 * partial state behind. Each case packs the same three-file tree without scrambling, alters bytes
 * through Patcher at offsets taken from the writer's layout, then reopens the archive. Damage to
 * the whole archive must make openArchiveFile return -1, with the context closed and holding no
 * head block or file. Damage to one entry must make only that entry's openArchiveStream fail,
 * while SE\A.OGG still reads in full. SetUp and TearDown store and clear the default key text
 * around each test.
 */
#include "archive/archive_stream.h"
#include "archive_fixture.h"
#include "temp_dir.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Offsets of the sample archive's records, as the writer lays them out:
// file records root(0), M99.PNG, SE, A.OGG, DEEP, X.BIN; directories root,
// SE, DEEP.
constexpr std::uint64_t m99Record = 72, seRecord = 144, deepRecord = 288, xRecord = 360;
// Directory records are 32 bytes apart: root 0, SE 32, DEEP 64. File records are 72 apart, so
// X.BIN, the sixth, sits at 5 × 72 = 360.
constexpr std::uint64_t seDirectory = 32, deepDirectory = 64;

// Covers each stored form, lz, plain and huffman. X.BIN sits two folders deep so that parent links
// between directories can be damaged.
PackEntry sampleTree() {
    return makeTree({{"M99.PNG", sampleData(3000, 1), StoredForm::lz},
                     {"SE\\A.OGG", "plain sound", StoredForm::plain},
                     {"SE\\DEEP\\X.BIN", sampleData(5000, 2), StoredForm::huffman}});
}

// Field access on an unscrambled archive with a plain head.
struct Patcher {
    // Refers to the caller's buffer, so every patch changes the bytes that openBytes later writes.
    Bytes& b;
    // Copies the first sizeof(ArchiveHeader) bytes as they lie. Edits go back through setHeader.
    ArchiveHeader header() const {
        ArchiveHeader h;
        std::memcpy(&h, b.data(), sizeof h);
        return h;
    }
    void setHeader(const ArchiveHeader& h) { std::memcpy(b.data(), &h, sizeof h); }
    std::size_t head() const { return header().headOffset; }
    void put64(std::size_t at, std::uint64_t v) { std::memcpy(b.data() + at, &v, 8); }
    void put16(std::size_t at, std::uint16_t v) { std::memcpy(b.data() + at, &v, 2); }
    std::uint64_t get64(std::size_t at) const {
        std::uint64_t v;
        std::memcpy(&v, b.data() + at, 8);
        return v;
    }
    // Table offsets in the header count from the head's start. M99's field 56, for example, is
    // head + fileTableOffset + 72 + 56.
    std::size_t fileField(std::uint64_t record, std::size_t field) const {
        return head() + header().fileTableOffset + record + field;
    }
    std::size_t dirField(std::uint64_t record, std::size_t field) const {
        return head() + header().directoryTableOffset + record + field;
    }
    // Field 0 of a file record is the name's offset from the head. The name starts with a 16-bit
    // unit count, which the name cases overwrite.
    std::size_t nameOf(std::uint64_t record) const { return head() + get64(fileField(record, 0)); }
};

class DamagedArchiveTest : public ::testing::Test {
protected:
    // ctx is closed in TearDown as well, however a test ends.
    void SetUp() override { storeArchiveDefaultKeyText(testDefaultKey); }
    void TearDown() override {
        closeArchive(&ctx);
        storeArchiveDefaultKeyText(nullptr);
    }
    // Every case starts from a fresh pack, so damage never piles up. Without scrambling, Patcher's
    // plain offsets apply directly.
    Bytes base(bool compressHead) {
        PackOptions o = testOptions();
        o.scramble = false;
        o.compressHead = compressHead;
        o.huffmanKB = 1;
        return pack(sampleTree(), o);
    }
    // Closes the previous context first, so each open starts from nothing. It then writes the
    // bytes to a.bin and opens them with the test key.
    int openBytes(const Bytes& b) {
        closeArchive(&ctx);
        dir.write("a.bin", asString(b));
        return openArchiveFile(&ctx, "a.bin", testArchiveKey);
    }
    TempDir dir;
    ArchiveContext ctx;
};

// compressedHead picks the base a patch is applied to. Patches that point into the head only hold
// for the uncompressed one.
struct Damage {
    const char* name;
    bool compressedHead;
    std::function<void(Patcher&)> apply;
};

TEST_F(DamagedArchiveTest, DamagedArchivesFailToOpenCleanly) {
    // 256 below 2^64, so adding any record or field size to it wraps a 64-bit sum.
    const std::uint64_t huge = 0xFFFFFFFFFFFFFF00ull;
    // Directory fields used: 0 own record, 8 parent, 16 record count, 24 first record. In the name
    // cases, M99.PNG's 7 characters put its upper name's terminator at byte 4 + 7. The
    // compressed-head cases change headSize or cut the file, so the decoded length no longer
    // matches.
    const Damage damages[] = {
        {"empty file", false, [](Patcher& p) { p.b.clear(); }},
        {"file shorter than the header", false, [](Patcher& p) { p.b.resize(40); }},
        {"head offset past the end", false,
         [](Patcher& p) { auto h = p.header(); h.headOffset = p.b.size() + 1; p.setHeader(h); }},
        {"head offset near the top of the range", false,
         [&](Patcher& p) { auto h = p.header(); h.headOffset = huge; p.setHeader(h); }},
        {"head running past the end", false,
         [](Patcher& p) { auto h = p.header(); h.headSize += 1; p.setHeader(h); }},
        {"file table past the head", false,
         [](Patcher& p) { auto h = p.header(); h.fileTableOffset = h.headSize + 8; p.setHeader(h); }},
        {"directory table past the head", false,
         [](Patcher& p) { auto h = p.header(); h.directoryTableOffset = h.headSize + 1; p.setHeader(h); }},
        {"directory table too short for the root", false,
         [](Patcher& p) { auto h = p.header(); h.directoryTableOffset = h.headSize - 16; p.setHeader(h); }},
        {"root listing records past the table", false, [](Patcher& p) { p.put64(p.dirField(0, 16), 1000); }},
        {"record count that overflows", false, [](Patcher& p) { p.put64(p.dirField(0, 16), 1ull << 61); }},
        {"first record past the table", false, [&](Patcher& p) { p.put64(p.dirField(0, 24), huge); }},
        {"directory's own record outside", false, [&](Patcher& p) { p.put64(p.dirField(seDirectory, 0), huge); }},
        {"name offset outside", false, [&](Patcher& p) { p.put64(p.fileField(m99Record, 0), huge); }},
        {"name offset at the table's end", false,
         [](Patcher& p) { p.put64(p.fileField(m99Record, 0), p.header().fileTableOffset - 2); }},
        {"name units past the table", false, [](Patcher& p) { p.put16(p.nameOf(m99Record), 0xFFFF); }},
        {"name units zero", false, [](Patcher& p) { p.put16(p.nameOf(m99Record), 0); }},
        {"upper name without a terminator", false, [](Patcher& p) { p.b[p.nameOf(m99Record) + 4 + 7] = 'A'; }},
        {"shown name without a terminator", false, [](Patcher& p) { p.b[p.nameOf(xRecord) + 4 + 8 + 5] = 'A'; p.b[p.nameOf(xRecord) + 4 + 8 + 6] = 'A'; p.b[p.nameOf(xRecord) + 4 + 8 + 7] = 'A'; }},
        {"sub-directory outside the table", false, [&](Patcher& p) { p.put64(p.fileField(seRecord, 40), huge); }},
        {"parent cycle", false,
         [](Patcher& p) {
             // SE and DEEP become each other's parent, so walking upward never reaches the root
             // and must be caught as a cycle.
             p.put64(p.dirField(seDirectory, 8), deepDirectory);
             p.put64(p.dirField(deepDirectory, 8), seDirectory);
         }},
        {"own parent", false, [](Patcher& p) { p.put64(p.dirField(deepDirectory, 8), deepDirectory); }},
        {"parent outside", false, [&](Patcher& p) { p.put64(p.dirField(deepDirectory, 8), huge); }},
        {"root with a parent", false, [](Patcher& p) { p.put64(p.dirField(0, 8), seDirectory); }},
        {"compressed head decoding shorter", true,
         [](Patcher& p) { auto h = p.header(); h.headSize += 1; p.setHeader(h); }},
        {"compressed head decoding longer", true,
         [](Patcher& p) { auto h = p.header(); h.headSize -= 1; p.setHeader(h); }},
        {"compressed head cut", true, [](Patcher& p) { p.b.resize(p.b.size() - 3); }},
        {"compressed head of nothing", true, [](Patcher& p) { p.b.resize(p.head()); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        Bytes b = base(d.compressedHead);
        // Confirms the intact pack opens, so the failure that follows is due to the patch alone.
        ASSERT_EQ(openBytes(b), 0);  // whole, it opens
        Patcher p{b};
        d.apply(p);
        // After the failure the context must look as if it had never opened.
        EXPECT_EQ(openBytes(b), -1);
        EXPECT_FALSE(ctx.isOpen);
        EXPECT_EQ(ctx.headBlock, nullptr);
        EXPECT_FALSE(ctx.archiveFile);
    }
    // Not a regular file (a FIFO): refused at once, never waited on.
    closeArchive(&ctx);
    dir.makeFifo("a.bin");
    EXPECT_EQ(openArchiveFile(&ctx, "a.bin", testArchiveKey), -1);
    EXPECT_FALSE(ctx.isOpen);
    EXPECT_FALSE(ctx.archiveFile);
}

// File record fields used: 40 data address, 48 size, 56 LZ block, 64 Huffman block. The archive
// itself still opens, and only the damaged entry fails.
TEST_F(DamagedArchiveTest, DamagedEntriesFailToOpenAndLeaveTheArchiveUsable) {
    const Damage damages[] = {
        {"LZ block past the end", false, [](Patcher& p) { p.put64(p.fileField(m99Record, 56), p.b.size()); }},
        {"LZ block of another size", false,
         [](Patcher& p) { p.put64(p.fileField(m99Record, 48), p.get64(p.fileField(m99Record, 48)) + 1); }},
        {"data address overflowing", false, [](Patcher& p) { p.put64(p.fileField(m99Record, 40), ~0ull - 8); }},
        {"Huffman block past the end", false, [](Patcher& p) { p.put64(p.fileField(xRecord, 64), p.b.size()); }},
        {"raw middle past the end", false,
         [](Patcher& p) { p.put64(p.fileField(xRecord, 48), p.get64(p.fileField(xRecord, 48)) + 100000); }},
        {"Huffman stage of another size", false,
         [](Patcher& p) { p.put64(p.fileField(xRecord, 48), 1000); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        Bytes b = base(false);
        Patcher p{b};
        d.apply(p);
        ASSERT_EQ(openBytes(b), 0);
        ArchiveStream s;
        // Huffman and raw-middle cases damage X.BIN, the others damage M99.PNG.
        const std::string path = std::string(d.name).find("Huffman") != std::string::npos ||
                                         std::string(d.name).find("middle") != std::string::npos
                                     ? "SE\\DEEP\\X.BIN"
                                     : "M99.PNG";
        EXPECT_EQ(openArchiveStream(&s, &ctx, reinterpret_cast<const std::uint8_t*>(path.data()), path.size()), -1);
        // A failed open must leave the stream with no decoded buffer and no file.
        EXPECT_FALSE(s.isOpen);
        EXPECT_EQ(s.decoded, nullptr);
        EXPECT_FALSE(s.fileHandle);
        // The rest of the archive still reads.
        ASSERT_EQ(openArchiveStream(&s, &ctx, reinterpret_cast<const std::uint8_t*>("SE\\A.OGG"), 8), 0);
        char buffer[32];
        // The buffer is larger than the 11 bytes of "plain sound", so the read returns the whole
        // entry.
        EXPECT_EQ(readArchiveStream(&s, buffer, sizeof buffer), 11u);
        closeArchiveStream(&s);
    }
}

}  // namespace
