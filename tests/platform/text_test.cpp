#include "platform/sys/text.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(Cp932Text, CopiesNeverSplitACharacter) {
    const std::string kanji = cp932(u8"霧浜駅");  // three double-byte characters
    ASSERT_EQ(kanji.size(), 6u);
    char out[6];
    EXPECT_EQ(copyText(out, sizeof out, kanji.c_str()), 4u);  // room for 5: keeps two whole characters
    EXPECT_EQ(std::string(out), kanji.substr(0, 4));
    char one[1];
    EXPECT_EQ(copyText(one, sizeof one, "abc"), 0u);
    EXPECT_STREQ(one, "");
}

TEST(Cp932Text, FormatAndAppendAreBounded) {
    char out[8];
    EXPECT_EQ(formatText(out, sizeof out, "%s-%d", "abc", 12345), 7u);
    EXPECT_STREQ(out, "abc-123");
    const std::string eki = cp932(u8"駅");
    char buf[6] = "abc";
    appendText(buf, sizeof buf, (eki + eki).c_str());
    EXPECT_EQ(std::string(buf), "abc" + eki);  // the second character finds no room
    char field[4] = {'a', 'b', 'c', 'd'};  // no NUL inside the field
    char copy[16];
    EXPECT_EQ(copyField(copy, sizeof copy, field, sizeof field), 4u);
    EXPECT_STREQ(copy, "abcd");
}

// The folder part ends at the last separator byte that starts a character:
// the trail byte of 表 (0x95 0x5C) reads as "\" but is none.
TEST(Cp932Text, FolderPartEndsAtTheLastWholeSeparator) {
    const std::string table = cp932(u8"表");
    ASSERT_EQ(table, "\x95\x5C");
    const struct {
        std::string path;
        std::size_t folder;
    } cases[] = {
            {"", 0},
            {"a.bin", 0},
            {"SaveData\\x.bin", 9},
            {"a/b\\c", 4},
            {table + "x.bin", 0},
            {table + "\\x.bin", 3},
            {"ab\\" + table, 3},
            {"a\\\x95", 2},  // a lead byte cut off at the end
    };
    for (const auto& c : cases) EXPECT_EQ(cp932FolderLength(c.path.c_str()), c.folder) << c.path;
}

TEST(Cp932Text, ConvertsToUtf8AndBack) {
    const std::string s = cp932(u8"１９９４年より前");
    char out[64];
    cp932ToUtf8(s.c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), utf8(u8"１９９４年より前"));
    // A cut double-byte character becomes "?" rather than failing.
    const std::string cut = s.substr(0, 3);
    cp932ToUtf8(cut.c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), utf8(u8"１?"));
}

// What writeCp932Line puts on a stream.
std::string writtenLine(const char* lead, const std::string& text) {
    std::FILE* f = std::tmpfile();
    if (!f) return "(no temporary file)";
    const int r = writeCp932Line(f, lead, text.c_str());
    std::string out;
    std::rewind(f);
    char buf[512];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return r == 0 ? out : "(failed)";
}

TEST(Cp932Text, MessageLinesReachTheTerminalAsUtf8) {
    // Long texts are converted in pieces: characters that straddle a piece
    // boundary, at either parity, and half-width katakana (one CP932 byte,
    // three UTF-8 bytes) come out whole.
    std::u8string odd = u8"a";
    std::u8string even;
    std::u8string kana;
    for (int i = 0; i < 300; ++i) odd += u8"霧", even += u8"浜", kana += u8"ｷﾘ";
    struct Case {
        const char* lead;
        std::u8string text;
        std::u8string expected;
    } cases[] = {
        {"daysim: ", u8"キーファイル：k.cnfがありません。", u8"daysim: キーファイル：k.cnfがありません。\n"},
        {nullptr, u8"", u8"\n"},
        {"", odd, odd + u8"\n"},
        {"", even, even + u8"\n"},
        {"x ", kana, u8"x " + kana + u8"\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(writtenLine(c.lead, cp932(c.text.c_str())), utf8(c.expected.c_str())) << utf8(c.text.c_str());
    // A lone lead byte at the end becomes "?" and the line still ends.
    EXPECT_EQ(writtenLine("", cp932(u8"駅") + "\x88"), utf8(u8"駅?\n"));
}

}  // namespace
