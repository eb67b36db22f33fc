/*
 * Tests the wildcard matcher, the search-path splitter and the archive search built on them.
 * matchWildcard and splitSearchPath are called directly on byte strings under code page 932.
 * ArchiveSearchTest packs and opens one tree in SetUp. Its names helper calls findFirstInArchive,
 * then findNextInArchive until it returns -1, and collects the names in the order returned. narrow
 * turns the UTF-16 names of the find records into bytes for comparison, so only ASCII names
 * compare faithfully.
 */
#include "archive/archive_search.h"
#include "archive_fixture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string narrow(const char16_t* s) {
    std::string out;
    // Every unit outside ASCII becomes "?", so non-ASCII names cannot be told apart here.
    for (; *s; ++s) out += static_cast<char>(*s < 0x80 ? *s : '?');
    return out;
}

TEST(MatchWildcard, SettlesEachStarOnTheFirstOccurrence) {
    struct Case {
        std::string pattern;
        std::string name;
        int result;
    };
    // Each star stops at the first occurrence of the pattern byte that follows it. In "*.PNG"
    // against "A.B.PNG", the star stops at the first "." and "B.PNG" is left against "PNG", so the
    // match fails; "M*9.PNG" fails on "M99.PNG" the same way. After a star, "?" is looked for
    // literally: "*?" matches "A?" but not "AB".
    const Case cases[] = {
        {"*.PNG", "A.PNG", 0},       {"*.PNG", "A.B.PNG", -1},    {"M9?.PNG", "M99.PNG", 0},
        {"M9?.PNG", "M98.PNG", 0},   {"M9?.PNG", "M9.PNG", -1},   {"M*9.PNG", "M99.PNG", -1},
        {"*", "ANY", 0},             {"**", "", 0},               {"", "", 0},
        {"", "A", -1},               {"A", "", -1},               {"A*", "A", 0},
        {"*?", "AB", -1},            {"*?", "A?", 0},             {"?", "", -1},
        {"A?C", "ABC", 0},           {"ABC", "ABD", -1},          {"*C", "ABC", 0},
        {"*B*", "ABC", 0},           {"A*.*", "AB.C", 0},         {"ABC", "ABCD", -1},
        {cp932(u8"表*"), cp932(u8"表.PNG"), 0},
        {cp932(u8"?.PNG"), cp932(u8"表.PNG"), 0},  // one character, two bytes
        {"*\\", cp932(u8"表"), -1},                  // its trail byte is no "\"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern + " / " + c.name);
        // matchWildcard returns 0 on a match and -1 otherwise.
        EXPECT_EQ(matchWildcard(932, reinterpret_cast<const std::uint8_t*>(c.name.data()), c.name.size(),
                                reinterpret_cast<const std::uint8_t*>(c.pattern.data()), c.pattern.size()),
                  c.result);
    }
}

TEST(SplitSearchPath, SplitsAtTheLastSeparator) {
    struct Case {
        std::string path, directory, pattern;
    };
    const Case cases[] = {
        {"SE\\*.PNG", "SE", "*.PNG"}, {"A/B\\C*", "A/B", "C*"}, {"C:*.X", "C", "*.X"},
        {"*.PNG", "", "*.PNG"},       {"SE\\", "SE", ""},      {cp932(u8"表\\*"), cp932(u8"表"), "*"},
        {cp932(u8"表*"), "", cp932(u8"表*")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::uint8_t dir[64], pat[64];
        std::size_t dl = 0, pl = 0;
        // The pattern buffer comes before the directory buffer; each is passed with its capacity
        // and an output length.
        ASSERT_EQ(splitSearchPath(932, reinterpret_cast<const std::uint8_t*>(c.path.data()), c.path.size(), pat,
                                  sizeof pat, &pl, dir, sizeof dir, &dl),
                  0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(dir), dl), c.directory);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(pat), pl), c.pattern);
    }
}

// A part longer than its buffer is cut to it, never in the middle of a
// double-byte character, and the search goes on with what is left.
TEST(SplitSearchPath, CutsEachPartToItsBuffer) {
    const std::string kanji = cp932(u8"表");  // two bytes
    struct Case {
        std::string directory, pattern;
        std::size_t directoryKept, patternKept;
    };
    // The third case holds "A" then two-byte characters, so only odd cut lengths fall between
    // characters. Keeping searchPartMax bytes would end inside a character, so searchPartMax - 1
    // are kept. The last case fits each part exactly.
    const Case cases[] = {
        {std::string(2000, 'D'), "*.PNG", searchPartMax, 5},
        {"SE", std::string(1600, '*'), 2, searchPartMax},
        {"A" + [&] { std::string k; for (int i = 0; i < 1000; ++i) k += kanji; return k; }(), "X", searchPartMax - 1, 1},
        {std::string(searchPartMax, 'D'), std::string(searchPartMax, 'P'), searchPartMax, searchPartMax},
    };
    for (const Case& c : cases) {
        const std::string path = c.directory + "\\" + c.pattern;
        // The cut is to searchPartMax even though each buffer has four bytes more, and a zero byte
        // is written after the kept bytes.
        std::vector<std::uint8_t> dir(searchPartMax + 4), pat(searchPartMax + 4);
        // The lengths start at 99 so that a length the call never set would show.
        std::size_t dl = 99, pl = 99;
        ASSERT_EQ(splitSearchPath(932, reinterpret_cast<const std::uint8_t*>(path.data()), path.size(), pat.data(),
                                  pat.size(), &pl, dir.data(), dir.size(), &dl),
                  0);
        EXPECT_EQ(dl, c.directoryKept);
        EXPECT_EQ(pl, c.patternKept);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(dir.data()), dl), c.directory.substr(0, c.directoryKept));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(pat.data()), pl), c.pattern.substr(0, c.patternKept));
        EXPECT_EQ(dir[dl], 0);
        EXPECT_EQ(pat[pl], 0);
    }
}

class ArchiveSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("a.bin", asString(pack(makeTree({{"M99.PNG", "12345"},
                                                   {"A.B.PNG", "x"},
                                                   {"SE\\Tr02.ogg", "ogg"},
                                                   {"M98.PNG", "98"},
                                                   {"SE\\DEEP\\", ""},
                                                   {"README", "r"}}),
                                         testOptions())));
        ASSERT_EQ(openArchiveFile(&ctx, "a.bin", testArchiveKey), 0);
    }
    void TearDown() override { closeArchive(&ctx); }
    // Every name the search returns, in order; "<none>" when it does not start.
    std::vector<std::string> names(const std::string& path) {
        FindDataW found;
        auto s = findFirstInArchive(&ctx, reinterpret_cast<const std::uint8_t*>(path.data()), path.size(), &found);
        // The handle from findFirstInArchive is empty when nothing matches or the directory cannot
        // be entered.
        if (!s) return {"<none>"};
        std::vector<std::string> out{narrow(found.name)};
        while (findNextInArchive(s.get(), &found) == 0) out.push_back(narrow(found.name));
        // Once a search is exhausted, every further call keeps returning -1.
        EXPECT_EQ(findNextInArchive(s.get(), &found), -1);
        // A search, like a lookup, must leave the current directory at the root.
        EXPECT_EQ(ctx.currentDirectory, 0u);
        return out;
    }
    TempDir dir;
    ArchiveContext ctx;
};

using Names = std::vector<std::string>;

TEST_F(ArchiveSearchTest, PatternsListMatchesInTableOrder) {
    // A.B.PNG is left out by the first-occurrence rule, and case does not matter in the pattern.
    EXPECT_EQ(names("*.PNG"), (Names{"M99.PNG", "M98.PNG"}));
    EXPECT_EQ(names("*.png"), (Names{"M99.PNG", "M98.PNG"}));
    EXPECT_EQ(names("M9?.PNG"), (Names{"M99.PNG", "M98.PNG"}));
    // Files and folders are listed mixed, in table order, and each listing ends with "."; only
    // folders below the root also list "..".
    EXPECT_EQ(names("*"), (Names{"M99.PNG", "A.B.PNG", "SE", "M98.PNG", "README", "."}));
    EXPECT_EQ(names("SE\\*"), (Names{"Tr02.ogg", "DEEP", ".", ".."}));
    EXPECT_EQ(names("\\SE\\*.OGG"), (Names{"Tr02.ogg"}));
    // An empty folder still lists "." and "..".
    EXPECT_EQ(names("SE\\DEEP\\*"), (Names{".", ".."}));
    // A pattern longer than its buffer is cut to it and still searches.
    EXPECT_EQ(names("M9?.PNG" + std::string(2000, '*')), (Names{"M99.PNG", "M98.PNG"}));
    EXPECT_EQ(names("SE\\" + std::string(1600, '*')), (Names{"Tr02.ogg", "DEEP", ".", ".."}));
    EXPECT_EQ(names("*.GIF"), (Names{"<none>"}));
    // README is a file, so a search cannot enter it.
    EXPECT_EQ(names("README\\*"), (Names{"<none>"}));
    EXPECT_EQ(names("NOPE\\*"), (Names{"<none>"}));
}

TEST_F(ArchiveSearchTest, FindRecordsCarryNameKindSizeAndTime) {
    FindDataW found;
    const std::string p = "SE\\*";
    auto s = findFirstInArchive(&ctx, reinterpret_cast<const std::uint8_t*>(p.data()), p.size(), &found);
    ASSERT_TRUE(s);
    EXPECT_EQ(std::u16string(found.name), u"Tr02.ogg");
    EXPECT_EQ(found.attributes, 0u);
    EXPECT_EQ(found.size, 3u);
    EXPECT_EQ(found.lastWriteTime, 1648771200);  // the writer's fixed time
    ASSERT_EQ(findNextInArchive(s.get(), &found), 0);
    EXPECT_EQ(std::u16string(found.name), u"DEEP");
    // Folders carry attribute 0x10 and files carry 0.
    EXPECT_EQ(found.attributes, 0x10u);
    ASSERT_EQ(findNextInArchive(s.get(), &found), 0);
    EXPECT_EQ(std::u16string(found.name), u".");
    EXPECT_EQ(found.attributes, 0x10u);
    // Unlike files, which carry the writer's time, "." has no size and a zero time.
    EXPECT_EQ(found.size, 0u);
    EXPECT_EQ(found.lastWriteTime, 0);
}

}  // namespace
