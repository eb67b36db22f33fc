#include "platform/sys/text.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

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

}  // namespace
