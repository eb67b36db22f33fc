/*
 * Tests the archive reader on archives packed in memory: path lookup and case folding, header
 * checks, code pages, the per-file key text, name padding, the XOR layout of stored bytes,
 * key-text limits, head forms and directory changes. Each test packs a tree, and openBytes writes
 * it to a temporary file and opens it into the one shared ArchiveContext, after closing whatever
 * archive that context held. SetUp stores the test default key before any open, so an open with a
 * null key reads it. TearDown closes the context and clears that default, so nothing carries over
 * into the next test.
 */
#include "archive/archive_context.h"
#include "archive/code_page.h"
#include "archive_fixture.h"
#include "temp_dir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <zlib.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

class ArchiveFormatTest : public ::testing::Test {
protected:
    // The default key must be in place before any open that passes nullptr as its key, as
    // KeyTextsAreCutTo63AndTheDefaultServesWithoutOne does.
    void SetUp() override { storeArchiveDefaultKeyText(testDefaultKey); }
    void TearDown() override {
        // The archive is closed before the default key is cleared, so no test inherits an open
        // context or a default key.
        closeArchive(&ctx);
        storeArchiveDefaultKeyText(nullptr);
    }
    // Writes the archive and opens it with the key text (nullptr: default).
    int openBytes(const Bytes& bytes, const char* key = testArchiveKey) {
        // A context already in use refuses another open (see
        // HeadersWithAnotherMagicOrVersionAreRefused), so the previous archive is closed before
        // each reopen.
        closeArchive(&ctx);
        dir.write("a.bin", asString(bytes));
        return openArchiveFile(&ctx, "a.bin", key);
    }
    bool find(const std::string& path, ArchiveEntry* e = nullptr) {
        // A local entry lets a caller ask only whether a path exists, without supplying an output.
        ArchiveEntry local;
        return findArchiveFile(&ctx, reinterpret_cast<const std::uint8_t*>(path.data()), path.size(), e ? e : &local);
    }
    std::string keyTextOf(const std::string& path) {
        ArchiveEntry e;
        if (!find(path, &e)) return "<none>";
        char text[fileKeyTextSize];
        // The result is built from the returned count, not up to a terminator, because wide names
        // put zero bytes inside the key text.
        const std::size_t n = buildFileKeyText(ctx, e.file, e.directoryOffset, text);
        return std::string(text, n);
    }
    TempDir dir;
    ArchiveContext ctx;
};

// M99.PNG appears both at the root (7 bytes) and in SE (10 bytes), so the size of a match shows
// which of the two a lookup reached; EMPTY is a folder with no files.
PackEntry sampleTree() {
    return makeTree({{"M99.PNG", "picture"},
                     {"SE\\A.OGG", "sound a"},
                     {"SE\\DEEP\\X.BIN", "deep"},
                     {"SE\\M99.PNG", "se picture"},
                     {"EMPTY\\", ""}});
}

TEST_F(ArchiveFormatTest, LooksUpFilesByPath) {
    ASSERT_EQ(openBytes(pack(sampleTree(), testOptions())), 0);
    struct Lookup {
        const char* path;
        long size;  // -1: no file
    };
    // Separators may be "\\" or "/", and a leading one is allowed; folders, paths through a file
    // and ".." never match. The doubled separator in "SE\\\\M99.PNG" reaches the root file (size
    // 7), not SE's (size 10).
    const Lookup lookups[] = {
        {"M99.PNG", 7},        {"m99.png", 7},          {"SE\\A.OGG", 7},      {"se/a.ogg", 7},
        {"\\SE\\A.OGG", 7},    {"/M99.PNG", 7},         {"SE\\DEEP\\X.BIN", 4}, {"SE\\M99.PNG", 10},
        {"SE", -1},            {"SE\\", -1},            {"SE\\DEEP", -1},      {"SE\\DEEP\\", -1},
        {"EMPTY", -1},         {"A.OGG", -1},           {"SE\\MISSING", -1},   {"", -1},
        {"M99.PNG\\X", -1},    {"SE\\A.OGG\\", -1},     {"SE\\\\M99.PNG", 7},  {"SE\\..\\M99.PNG", -1},
        {"NOPE\\M99.PNG", -1},
    };
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(l.path);
        ArchiveEntry e;
        const bool found = find(l.path, &e);
        EXPECT_EQ(found, l.size >= 0);
        if (found) {
            EXPECT_EQ(e.file.dataSize, static_cast<std::uint64_t>(l.size));
        }
        // Every lookup, found or not, must leave the current directory at the root, so a walk that
        // fails inside SE does not shift the next lookup.
        EXPECT_EQ(ctx.currentDirectory, 0u);
    }
}

TEST_F(ArchiveFormatTest, OnlyLettersAToZAreFoldedAndDoubleByteNamesStayWhole) {
    // Full-width letters are outside A to Z and are never folded: full-width lowercase "m" finds
    // only itself, while the ASCII rest of the name is still uppercased.
    const std::string fullWidth = cp932(u8"ｍ99.png");
    const std::string table = cp932(u8"表.png");  // trail byte 0x5C, the "\" byte
    // Confirms that the trail byte really is 0x5C, so the test covers a name that a byte-by-byte
    // separator scan would cut in two.
    ASSERT_EQ(table[1], '\\');
    ASSERT_EQ(openBytes(pack(makeTree({{fullWidth, "fw"}, {table, "table"}, {cp932(u8"表\\IN.PNG"), "in"}}),
                             testOptions())),
              0);
    EXPECT_FALSE(find("M99.PNG"));
    EXPECT_FALSE(find(cp932(u8"Ｍ99.PNG")));
    EXPECT_TRUE(find(cp932(u8"ｍ99.PNG")));
    // The name 表.PNG is read as one component despite its 0x5C byte, and in the next lookup 表 is
    // entered as a folder.
    EXPECT_TRUE(find(cp932(u8"表.PNG")));
    EXPECT_TRUE(find(cp932(u8"表\\in.png")));
}

TEST_F(ArchiveFormatTest, HeadersWithAnotherMagicOrVersionAreRefused) {
    const Bytes good = pack(sampleTree(), testOptions());
    struct Patch {
        std::size_t at;
        std::uint8_t value;
    };
    // The patches at indices 0 and 1 alter the magic and the patch at index 2 alters the version
    // byte; each one alone must make the open fail with -1.
    for (const Patch p : {Patch{2, 7}, Patch{2, 9}, Patch{0, 'E'}, Patch{1, 'Y'}}) {
        // Index and value are packed into one trace number: index 2 with value 9 shows as 2009.
        SCOPED_TRACE(p.at * 1000 + p.value);
        Bytes bad = good;
        bad[p.at] = p.value;
        EXPECT_EQ(openBytes(bad), -1);
        // A refused open must leave the context closed and without a head block, so the next
        // openBytes can reuse it.
        EXPECT_FALSE(ctx.isOpen);
        EXPECT_EQ(ctx.headBlock, nullptr);
    }
    EXPECT_EQ(openBytes(good), 0);
    // A context already in use is refused.
    EXPECT_EQ(openArchiveFile(&ctx, "a.bin", testArchiveKey), -1);
    // The refused second open must not disturb the archive that was already open.
    EXPECT_TRUE(find("M99.PNG"));
}

TEST_F(ArchiveFormatTest, CodePagesOutsideTheListAreReadAs932) {
    // 437 and 32765 lie outside the accepted list and are read as 932; 932 itself is the control
    // case.
    for (const std::uint32_t cp : {437u, 32765u, 932u}) {
        SCOPED_TRACE(cp);
        PackOptions o = testOptions();
        o.codePage = cp;
        ASSERT_EQ(openBytes(pack(makeTree({{cp932(u8"表.png"), "t"}}), o)), 0);
        EXPECT_EQ(ctx.codePage, 932);
        EXPECT_TRUE(find(cp932(u8"表.PNG")));
    }
}

TEST_F(ArchiveFormatTest, WideCodePagesAreWalkedByCodeUnit) {
    // UTF-16LE names: every ASCII character carries a zero byte.
    auto wide = [](const std::u16string& s) {
        // The UTF-16 code units are taken as bytes in host order, two bytes per unit.
        return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
    };
    PackOptions o = testOptions();
    o.codePage = 1200;
    // The tree is built by hand: root, then folder "se", then file "a.ogg", all with wide names.
    PackEntry file;
    file.name = wide(u"a.ogg");
    file.data = "wide";
    PackEntry folder;
    folder.name = wide(u"se");
    folder.isFolder = true;
    folder.children.push_back(file);
    PackEntry root;
    root.isFolder = true;
    root.children.push_back(folder);
    ASSERT_EQ(openBytes(pack(root, o)), 0);
    EXPECT_EQ(ctx.codePage, 1200);
    // Folding and the "/" separator work per 16-bit unit, so an uppercase wide path finds the
    // lowercase names.
    EXPECT_TRUE(find(wide(u"SE\\A.OGG")));
    EXPECT_TRUE(find(wide(u"se/a.ogg")));
    EXPECT_FALSE(find(wide(u"SE\\B.OGG")));
    // The key text uses the uppercased names, in units, just like the narrow case below.
    EXPECT_EQ(keyTextOf(wide(u"SE\\A.OGG")), std::string(testArchiveKey) + wide(u"A.OGG") + wide(u"SE"));
}

TEST_F(ArchiveFormatTest, FileKeyTextIsKeyThenNameThenFoldersOutward) {
    ASSERT_EQ(openBytes(pack(sampleTree(), testOptions())), 0);
    // Order: the archive key, then the file's own name, then each enclosing folder from the
    // innermost outward. A file at the root adds no folder name.
    EXPECT_EQ(keyTextOf("SE\\M99.PNG"), std::string(testArchiveKey) + "M99.PNG" + "SE");
    EXPECT_EQ(keyTextOf("SE\\DEEP\\X.BIN"), std::string(testArchiveKey) + "X.BIN" + "DEEP" + "SE");
    EXPECT_EQ(keyTextOf("M99.PNG"), std::string(testArchiveKey) + "M99.PNG");
}

TEST_F(ArchiveFormatTest, NameEntriesArePaddedToFourByteUnits) {
    ASSERT_EQ(openBytes(pack(makeTree({{"abcd", "x"}, {"abc", "y"}}), testOptions())), 0);
    ArchiveEntry e;
    ASSERT_TRUE(find("ABCD", &e));
    ArchiveName name;
    ASSERT_TRUE(readName(ctx, e.file.nameOffset, &name));
    // Padding always adds zero bytes up to the next 4-byte unit, even when the length is already a
    // multiple of four: "ABCD" takes 8 bytes, so 2 units, while "abc" takes 1 unit.
    EXPECT_EQ(name.units, 2);
    EXPECT_EQ(std::memcmp(name.upperName, "ABCD\0\0\0\0", 8), 0);
    EXPECT_EQ(std::memcmp(name.displayName, "abcd\0\0\0\0", 8), 0);
    // The checksum is the sum of the uppercased bytes: 65+66+67+68 = 266.
    EXPECT_EQ(name.checksum, 'A' + 'B' + 'C' + 'D');

    NameKey key;
    // makeNameKey stops at the first separator and returns the number of bytes it consumed, here
    // 3; the key holds the uppercased component.
    EXPECT_EQ(makeNameKey(932, reinterpret_cast<const std::uint8_t*>("abc\\rest"), 8, &key), 3u);
    EXPECT_EQ(key.units, 1);
    EXPECT_EQ(std::memcmp(key.name, "ABC\0", 4), 0);
    // A component of 1,024 bytes has no key and matches nothing.
    const std::string longName(1024, 'A');
    // The whole 1,024 bytes are still consumed, so a caller's walk moves past the component, but
    // units stays 0.
    EXPECT_EQ(makeNameKey(932, reinterpret_cast<const std::uint8_t*>(longName.data()), longName.size(), &key), 1024u);
    EXPECT_EQ(key.units, 0);
    const std::string fits(1023, 'A');
    makeNameKey(932, reinterpret_cast<const std::uint8_t*>(fits.data()), fits.size(), &key);
    // 1,023 bytes plus padding give 1023/4 + 1 = 256 units, the largest key the test shows.
    EXPECT_EQ(key.units, 256);
}

TEST_F(ArchiveFormatTest, StoredBytesAreThePlainBytesXoredFromPositionDataSize) {
    PackEntry tree = makeTree({{"SE\\M99.PNG", sampleData(1000, 1), StoredForm::plain}});
    const Bytes bytes = pack(tree, testOptions());
    ASSERT_EQ(openBytes(bytes), 0);
    ArchiveEntry e;
    ASSERT_TRUE(find("SE\\M99.PNG", &e));
    // The file key, computed here with zlib's CRC from the file key text.
    const std::string text = std::string(testArchiveKey) + "M99.PNG" + "SE";
    std::string even, odd;
    // Characters are split by position: even indices feed one CRC and odd indices the other.
    for (std::size_t i = 0; i < text.size(); ++i) (i % 2 ? odd : even) += text[i];
    const auto e32 = static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(even.data()), even.size()));
    const auto o32 = static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(odd.data()), odd.size()));
    std::uint8_t key[7];
    // The seven key bytes are the even CRC, low byte first, followed by the three low bytes of the
    // odd CRC.
    for (int i = 0; i < 4; ++i) key[i] = static_cast<std::uint8_t>(e32 >> (8 * i));
    for (int i = 0; i < 3; ++i) key[4 + i] = static_cast<std::uint8_t>(o32 >> (8 * i));
    const std::string plain = tree.children[0].children[0].data;
    // Stored data starts at the header's dataStart plus the entry's dataAddress.
    const std::size_t start = ctx.header.dataStart + e.file.dataAddress;
    for (std::size_t j = 0; j < plain.size(); ++j)
        ASSERT_EQ(bytes[start + j], static_cast<std::uint8_t>(plain[j]) ^ key[(plain.size() + j) % 7]) << j;
}

TEST_F(ArchiveFormatTest, KeyTextsAreCutTo63AndTheDefaultServesWithoutOne) {
    const std::string key70(70, 'K');
    PackOptions o = testOptions();
    o.keyText = key70.substr(0, 63);
    const Bytes bytes = pack(sampleTree(), o);
    // The packer used only the first 63 bytes, so the 70-byte key opens the archive only because
    // the reader also cuts it to 63.
    EXPECT_EQ(openBytes(bytes, key70.c_str()), 0);
    EXPECT_EQ(ctx.keyTextLength, 63u);
    EXPECT_EQ(openBytes(bytes, testArchiveKey), -1);  // another key: the head does not decode

    o.keyText = testDefaultKey;
    // The null key falls back to the default stored in SetUp, which is the key this archive was
    // packed with.
    EXPECT_EQ(openBytes(pack(sampleTree(), o), nullptr), 0);
    EXPECT_EQ(std::string(ctx.keyText), testDefaultKey);
    EXPECT_TRUE(find("SE\\A.OGG"));
}

TEST_F(ArchiveFormatTest, CompressedAndUnscrambledHeadsOpen) {
    for (const bool compress : {false, true}) {
        for (const bool scramble : {false, true}) {
            // The trace runs 0 to 3: compress * 2 + scramble.
            SCOPED_TRACE(compress * 2 + scramble);
            PackOptions o = testOptions();
            o.compressHead = compress;
            o.scramble = scramble;
            ASSERT_EQ(openBytes(pack(sampleTree(), o)), 0);
            // notScrambled follows the packer's option in all four combinations.
            EXPECT_EQ(ctx.notScrambled, !scramble);
            EXPECT_TRUE(find("SE\\DEEP\\X.BIN"));
        }
    }
}

TEST_F(ArchiveFormatTest, ChangingDirectoryFollowsTheWholePathRules) {
    ASSERT_EQ(openBytes(pack(sampleTree(), testOptions())), 0);
    NameKey stopped;
    std::size_t end;
    auto change = [&](const std::string& p) {
        return changeArchiveDirectory(&ctx, reinterpret_cast<const std::uint8_t*>(p.data()), p.size(), &stopped, &end);
    };
    EXPECT_EQ(change(".."), -1);  // fails at the root
    EXPECT_EQ(change("SE"), 0);
    const std::uint64_t se = ctx.currentDirectory;
    EXPECT_NE(se, 0u);
    EXPECT_EQ(change("."), 0);
    EXPECT_EQ(ctx.currentDirectory, se);
    // A trailing separator is accepted.
    EXPECT_EQ(change("DEEP\\"), 0);
    EXPECT_EQ(change(".."), 0);
    EXPECT_EQ(ctx.currentDirectory, se);
    // A lone separator returns to the root.
    EXPECT_EQ(change("\\"), 0);
    EXPECT_EQ(ctx.currentDirectory, 0u);
    EXPECT_EQ(change("SE\\NOPE\\X"), -1);
    // On failure the current directory stays at the last folder reached, here SE. stopped holds
    // the key of the component that failed, NOPE (2 units), and end is the offset just past it,
    // since "SE\\NOPE" is 7 bytes.
    EXPECT_EQ(ctx.currentDirectory, se);
    EXPECT_EQ(stopped.units, 2);
    EXPECT_EQ(std::memcmp(stopped.name, "NOPE\0\0\0\0", 8), 0);
    EXPECT_EQ(end, 7u);
    // A leading "/" starts from the root, even though the current directory is SE.
    EXPECT_EQ(change("/SE/DEEP"), 0);
    EXPECT_NE(ctx.currentDirectory, se);
    ctx.currentDirectory = 0;
}

}  // namespace
