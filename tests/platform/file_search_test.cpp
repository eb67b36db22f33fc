/*
 * Checks wildcardMatch against the listed pattern cases and walks FileSearch first/next over temp
 * folders. Matching folds case except on a double-byte character's trail byte, and a '?' at the
 * end or before '.' may match nothing. The walk finds a folder whatever case the pattern spells it
 * in, lists matches in case-blind name order with folders flagged, and fails on a missing folder
 * or no match.
 */
#include "platform/sys/file_search.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MatchCase {
    const char* pattern;
    const char* name;
    bool match;
};

TEST(WildcardMatch, WindowsRules) {
    const MatchCase cases[] = {
        {"*.bin", "Re2022b-u.bin", true},
        {"*.bin", "Re2022b-u.bmp", false},
        {"*.BIN", "save.bin", true},              // case folding
        {"re2022?.bin", "RE2022S.BIN", true},
        {"tmp*.tmp", "tmp123.tmp", true},
        {"tmp*.tmp", "tmp.tmp", true},
        {"tmp*.tmp", "xtmp1.tmp", false},
        {"tmp?.tmp", "tmp.tmp", true},            // "?" matches nothing before "."
        {"tmp?.tmp", "tmpab.tmp", false},
        {"ab?", "ab", true},                      // "?" matches nothing at the end
        {"ab?", "abc", true},
        {"ab?", "abcd", false},
        {"ab??", "ab", true},
        {"a?c", "ac", false},                     // but not in the middle
        {"*.*", "noext", true},
        {"*", "anything.at.all", true},
        {"Re2022UsersU??.bin", "Re2022UsersU01.bin", true},
        {"Re2022UsersU??.bin", "Re2022UsersU1.bin", true},
        {"Re2022UsersU??.bin", "Re2022UsersU100.bin", false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(WildcardMatch, DoubleByteTrailBytesAreNotFolded) {
    // 0x83 0x41 is one character whose trail byte reads as "A"; it must not match "a".
    const char name[] = {'\x83', 'A', '.', 't', 'x', 't', 0};
    const char upper[] = {'\x83', 'A', '.', 'T', 'X', 'T', 0};
    // Only the trail byte's case differs, so folding it would turn this into a match.
    const char lower[] = {'\x83', 'a', '.', 't', 'x', 't', 0};
    EXPECT_TRUE(wildcardMatch(upper, name));
    EXPECT_FALSE(wildcardMatch(lower, name));
}

TEST(FileSearch, ListsSortedWithFoldersFlagged) {
    TempDir dir;
    dir.write("Temp/tmpB.tmp", "12");
    dir.write("Temp/tmpa.tmp", "1");
    dir.write("Temp/other.tmp", "");
    // A file written inside tmpdir.tmp makes it a folder, which the pattern still matches.
    dir.write("Temp/tmpdir.tmp/inner", "");
    FileSearch search;
    FindData fd;
    std::vector<std::string> names;
    std::vector<bool> folders;
    // The backslash separator and upper-case TMP differ from the Temp folder on disk.
    for (bool ok = search.first("temp\\TMP*.tmp", &fd); ok; ok = search.next(&fd)) {
        names.push_back(fd.name);
        folders.push_back((fd.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    }
    // tmpa.tmp before tmpB.tmp shows the order ignores case.
    EXPECT_EQ(names, (std::vector<std::string>{"tmpa.tmp", "tmpB.tmp", "tmpdir.tmp"}));
    EXPECT_EQ(folders, (std::vector<bool>{false, false, true}));
}

TEST(FileSearch, MissingFolderOrNoMatchReportsNothing) {
    TempDir dir;
    FileSearch search;
    FindData fd;
    EXPECT_FALSE(search.first("nofolder\\*.bin", &fd));
    dir.write("a.txt", "");
    // The folder now holds a file, yet with no match first still returns false.
    EXPECT_FALSE(search.first("*.bin", &fd));
}

}  // namespace
