/*
 * Tests reading archive entries through ArchiveStream: round trips of every stored form, the
 * layout of partly Huffman-coded entries, reads, seeks and end of file, refusals of folders and
 * missing names, entries cut short by the end of the file, and two streams reading one archive at
 * once. The fixture keeps one context and one stream, which is opened on that context. openBytes,
 * openEntry and TearDown each close the stream before closing the context or reopening it. SetUp
 * stores the test default key, and TearDown clears it.
 */
#include "archive/archive_stream.h"
#include "archive/decoders.h"
#include "archive_fixture.h"
#include "temp_dir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

class ArchiveStreamTest : public ::testing::Test {
protected:
    void SetUp() override { storeArchiveDefaultKeyText(testDefaultKey); }
    void TearDown() override {
        closeArchiveStream(&stream);
        closeArchive(&ctx);
        storeArchiveDefaultKeyText(nullptr);
    }
    void openBytes(const Bytes& bytes) {
        closeArchiveStream(&stream);
        closeArchive(&ctx);
        dir.write("a.bin", asString(bytes));
        ASSERT_EQ(openArchiveFile(&ctx, "a.bin", testArchiveKey), 0);
    }
    int openEntry(const std::string& path) {
        closeArchiveStream(&stream);
        return openArchiveStream(&stream, &ctx, reinterpret_cast<const std::uint8_t*>(path.data()), path.size());
    }
    std::string readAll(std::uint32_t chunk) {
        std::string out;
        std::string buffer(chunk, '\0');
        while (std::uint32_t n = readArchiveStream(&stream, buffer.data(), chunk)) out.append(buffer.data(), n);
        return out;
    }
    TempDir dir;
    ArchiveContext ctx;
    ArchiveStream stream;
};

// Every explicit form; automatic is left out.
constexpr StoredForm allForms[] = {StoredForm::plain, StoredForm::lz, StoredForm::huffman, StoredForm::huffmanLz};
const char* formLabel(StoredForm f) {
    switch (f) {
        case StoredForm::plain: return "plain";
        case StoredForm::lz: return "lz";
        case StoredForm::huffman: return "huffman";
        case StoredForm::huffmanLz: return "huffman+lz";
        default: return "automatic";
    }
}

TEST_F(ArchiveStreamTest, EveryStoredFormRoundTripsScrambledOrNotForEachHuffmanRule) {
    // Sizes run from empty to 70,000 bytes, so both sides of the 2,048 bytes that huffmanKB 1
    // codes are covered.
    const std::size_t sizes[] = {0, 1, 17, 18, 2048, 5000, 70000};
    for (const StoredForm form : allForms) {
        for (const bool scramble : {true, false}) {
            // huffmanKB 0, 1 and 255; the value 1 also turns on head compression, so both head
            // forms are exercised.
            for (const int kb : {0, 1, 255}) {
                SCOPED_TRACE(testing::Message() << formLabel(form) << " scrambled " << scramble << " kb " << kb);
                PackEntry root = makeTree({});
                PackEntry se;
                se.name = "SE";
                se.isFolder = true;
                for (const std::size_t size : sizes) {
                    PackEntry e;
                    e.name = "E" + std::to_string(size) + ".BIN";
                    e.data = sampleData(size, static_cast<unsigned>(size));
                    e.form = form;
                    se.children.push_back(e);
                }
                root.children.push_back(se);
                PackOptions o = testOptions();
                o.scramble = scramble;
                o.huffmanKB = kb;
                o.compressHead = kb == 1;
                openBytes(pack(root, o));
                for (const PackEntry& e : root.children[0].children) {
                    SCOPED_TRACE(e.name);
                    // The folder is named in lowercase and still finds SE.
                    ASSERT_EQ(openEntry("se\\" + e.name), 0);
                    // A chunk of 777 bytes leaves a short last read for most sizes, for example
                    // 2,048 = 2 × 777 + 494.
                    EXPECT_EQ(readAll(777), e.data);
                    // After all the data and a final read of 0, the stream reports its end with
                    // -1.
                    EXPECT_EQ(isArchiveStreamAtEnd(&stream), -1);
                }
            }
        }
    }
}

// The stored bytes of the single entry "E" of an unscrambled archive.
struct StoredEntry {
    ArchiveFileRecord record;
    Bytes stored;  // from its dataAddress to the head block
};

// With a single entry, the span from its start up to the head block holds only that entry's stored
// bytes; the size checks below rely on this.
StoredEntry storedEntry(const ArchiveContext& ctx, const Bytes& bytes) {
    StoredEntry s{};
    ArchiveDirectoryRecord root;
    EXPECT_TRUE(readDirectoryRecord(ctx, 0, &root));
    EXPECT_TRUE(readFileRecord(ctx, root.firstFileOffset, &s.record));
    const std::size_t start = ctx.header.dataStart + s.record.dataAddress;
    s.stored.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                    bytes.begin() + static_cast<std::ptrdiff_t>(ctx.header.headOffset));
    return s;
}

TEST_F(ArchiveStreamTest, PartialHuffmanCodesOnlyBothEndsOfALongStage) {
    struct Case {
        int kb;
        std::size_t size;
        std::uint64_t coded;  // bytes the Huffman block decodes to
    };
    // huffmanKB 1 codes the first and the last 1,024 bytes, so 2,048 of 5,000 bytes are coded, and
    // a 2,000-byte entry is coded whole. A value of 0 codes nothing, and 255 covers all 9,000
    // bytes.
    for (const Case c : {Case{1, 5000, 2048}, Case{1, 2048, 2048}, Case{1, 2000, 2000}, Case{0, 3000, 0},
                         Case{255, 9000, 9000}}) {
        SCOPED_TRACE(testing::Message() << c.kb << " " << c.size);
        PackOptions o = testOptions();
        o.scramble = false;
        o.huffmanKB = c.kb;
        const std::string data = sampleData(c.size, 5);
        const Bytes bytes = pack(makeTree({{"E", data, StoredForm::huffman}}), o);
        openBytes(bytes);
        const StoredEntry s = storedEntry(ctx, bytes);
        std::uint64_t decoded = 0;
        std::uint16_t weights[256];
        // readHuffmanHeader reports how many bytes the block decodes to, and it returns a positive
        // value on success.
        ASSERT_GT(readHuffmanHeader(s.stored.data(), s.stored.size(), &decoded, weights), 0);
        EXPECT_EQ(decoded, c.coded);
        // The middle follows the block raw.
        EXPECT_EQ(s.stored.size() - s.record.huffmanSize, c.size - c.coded);
        if (c.coded < c.size) {
            // For 5,000 bytes the raw middle is bytes 1,024 to 3,975, which is 5000 - 2048 = 2,952
            // bytes.
            EXPECT_EQ(std::memcmp(s.stored.data() + s.record.huffmanSize, data.data() + c.coded / 2, c.size - c.coded), 0);
        }
        ASSERT_EQ(openEntry("E"), 0);
        EXPECT_EQ(readAll(4096), data);
    }
}

TEST_F(ArchiveStreamTest, ReadsSeeksAndEndOfFile) {
    const std::string data = "0123456789abcdefghij";
    for (const StoredForm form : {StoredForm::plain, StoredForm::lz}) {
        SCOPED_TRACE(formLabel(form));
        openBytes(pack(makeTree({{"E", data, form}, {"EMPTY", "", StoredForm::plain}}), testOptions()));
        ASSERT_EQ(openEntry("E"), 0);
        char buffer[32] = {};
        // Reading 10 at dataSize - 4 gives 4; the next read gives 0 and sets the end.
        EXPECT_EQ(seekArchiveStream(&stream, 16, 0), 0);
        EXPECT_EQ(readArchiveStream(&stream, buffer, 10), 4u);
        EXPECT_EQ(std::string(buffer, 4), "ghij");
        // The short read alone does not set the end flag.
        EXPECT_EQ(isArchiveStreamAtEnd(&stream), 0);
        EXPECT_EQ(readArchiveStream(&stream, buffer, 10), 0u);
        EXPECT_EQ(isArchiveStreamAtEnd(&stream), -1);
        EXPECT_EQ(readArchiveStream(&stream, buffer, 10), 0u);
        // Any seek, even by 0 from the current position, clears the end flag.
        seekArchiveStream(&stream, 0, 1);
        EXPECT_EQ(isArchiveStreamAtEnd(&stream), 0);

        struct Seek {
            std::int64_t offset;
            int origin;
            std::uint64_t position;
        };
        seekArchiveStream(&stream, 0, 0);
        // Origins 0, 1 and 2 count from the start, the current position and the end; the unknown
        // origin 7 counts from the start. Positions are clamped to 0..20, even for INT64_MIN and
        // INT64_MAX, and every seek returns 0.
        for (const Seek s : {Seek{-5, 0, 0}, Seek{10, 2, 20}, Seek{3, 7, 3}, Seek{4, 1, 7}, Seek{-30, 1, 0},
                             Seek{-3, 2, 17}, Seek{100, 0, 20}, Seek{INT64_MIN, 2, 0}, Seek{INT64_MAX, 1, 20}}) {
            SCOPED_TRACE(testing::Message() << s.offset << " from " << s.origin);
            EXPECT_EQ(seekArchiveStream(&stream, s.offset, s.origin), 0);
            EXPECT_EQ(tellArchiveStream(&stream), s.position);
        }
        // Exactly the whole contents: not at the end until a further read.
        seekArchiveStream(&stream, 0, 0);
        EXPECT_EQ(readArchiveStream(&stream, buffer, 20), 20u);
        EXPECT_EQ(std::string(buffer, 20), data);
        EXPECT_EQ(isArchiveStreamAtEnd(&stream), 0);
        EXPECT_EQ(readArchiveStream(&stream, buffer, 1), 0u);
        EXPECT_EQ(isArchiveStreamAtEnd(&stream), -1);

        ASSERT_EQ(openEntry("EMPTY"), 0);
        // For an empty entry, the first read returns 0 and sets the end flag.
        EXPECT_EQ(readArchiveStream(&stream, buffer, 10), 0u);
        EXPECT_EQ(isArchiveStreamAtEnd(&stream), -1);
    }
}

TEST_F(ArchiveStreamTest, DirectoriesAndMissingNamesDoNotOpen) {
    openBytes(pack(makeTree({{"SE\\A.OGG", "a"}}), testOptions()));
    for (const char* p : {"SE", "SE\\", "SE\\B.OGG", "A.OGG", "SE\\A.OGG\\X"}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(openEntry(p), -1);
        EXPECT_FALSE(stream.isOpen);
    }
    // A 1,100-byte name is longer than a name key can hold, so it matches nothing.
    EXPECT_EQ(openEntry(std::string(1100, 'A')), -1);
}

TEST_F(ArchiveStreamTest, PlainEntryCutShortGivesWhatIsThereThenItsEnd) {
    PackOptions o = testOptions();
    const Bytes bytes = pack(makeTree({{"E", sampleData(100, 2), StoredForm::plain}}), o);
    openBytes(bytes);
    // Move the entry so that only its first 10 bytes lie inside the file.
    ArchiveDirectoryRecord root;
    ASSERT_TRUE(readDirectoryRecord(ctx, 0, &root));
    ArchiveFileRecord rec;
    ASSERT_TRUE(readFileRecord(ctx, root.firstFileOffset, &rec));
    // After this, dataStart + dataAddress = fileSize - 10, so only 10 bytes of the entry lie
    // inside the file.
    rec.dataAddress = ctx.fileSize - ctx.header.dataStart - 10;
    // The record is patched in the context's head block in memory; the file on disk is unchanged.
    std::memcpy(ctx.headBlock.get() + ctx.header.fileTableOffset + root.firstFileOffset, &rec, sizeof rec);
    ASSERT_EQ(openEntry("E"), 0);
    char buffer[200];
    std::memset(buffer, 0x55, sizeof buffer);
    EXPECT_EQ(readArchiveStream(&stream, buffer, 200), 10u);
    EXPECT_EQ(buffer[10], 0x55);  // nothing written past what was read
    // The position advances only by the bytes actually delivered.
    EXPECT_EQ(tellArchiveStream(&stream), 10u);
    EXPECT_EQ(readArchiveStream(&stream, buffer, 200), 0u);
    EXPECT_EQ(isArchiveStreamAtEnd(&stream), -1);
}

TEST_F(ArchiveStreamTest, StreamsReadThroughTheirOwnHandles) {
    const std::string a = sampleData(5000, 1);
    const std::string b = sampleData(5000, 2);
    openBytes(pack(makeTree({{"A", a, StoredForm::plain}, {"B", b, StoredForm::plain}}), testOptions()));
    ArchiveStream other;
    ASSERT_EQ(openEntry("A"), 0);
    ASSERT_EQ(openArchiveStream(&other, &ctx, reinterpret_cast<const std::uint8_t*>("B"), 1), 0);
    std::string ra, rb;
    char buffer[333];
    // Reads alternate between two streams on one context, so each stream must keep its own
    // position for both contents to come back whole.
    for (;;) {
        const std::uint32_t na = readArchiveStream(&stream, buffer, sizeof buffer);
        ra.append(buffer, na);
        const std::uint32_t nb = readArchiveStream(&other, buffer, sizeof buffer);
        rb.append(buffer, nb);
        if (na == 0 && nb == 0) break;
    }
    EXPECT_EQ(ra, a);
    EXPECT_EQ(rb, b);
    // The second stream is closed here, because TearDown closes only the fixture's stream.
    closeArchiveStream(&other);
}

}  // namespace
