#include "data/debug_config.h"

#include "tables/names.h"
#include "tables/settings_record.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

struct ConfigCase {
    const char* text;
    int logLevel, dbgspd, winflg;
};

TEST(DebugConfig, LineRules) {
    const ConfigCase cases[] = {
        {"dbgflg=2 remark\n", 2, 0, 0},
        {"dbgflg=4\n", 0, 0, 0},                       // out of range
        {"dbgflg=x\n", 0, 0, 0},                       // not a digit
        {"dbgflg=\n", 0, 0, 0},                        // key alone: too short
        {"DBGFLG=2\n", 0, 0, 0},                       // case-sensitive
        {"#dbgflg=2\n", 0, 0, 0},                      // comment
        {"dbgflg=1\ndbgflg=3\n", 3, 0, 0},             // last valid line wins
        {"dbgflg=3\ndbgflg=9\n", 3, 0, 0},
        {"winflg=1\r\ndbgspd=1\r\n", 0, 1, 1},         // CR LF line ends
        {"dbgspd=2\n", 0, 0, 0},
        {"dbgflg\t=2\n", 0, 0, 0},                     // cut at the tab
        {"winflg=1", 0, 0, 1},                         // no final line break
    };
    for (const ConfigCase& c : cases) {
        TempDir dir;
        dir.write("Re2022d.cnf", c.text);
        gC.logLevel = 0;
        dbgspd = 0;
        winflg = 0;
        EXPECT_EQ(loadDebugConfig(), 0) << c.text;
        EXPECT_EQ(gC.logLevel, c.logLevel) << c.text;
        EXPECT_EQ(dbgspd, c.dbgspd) << c.text;
        EXPECT_EQ(winflg, c.winflg) << c.text;
    }
}

TEST(DebugConfig, LongLineIsReadAsSeveralLines) {
    TempDir dir;
    // 127 characters, then the rest of the line holds a valid-looking setting.
    dir.write("Re2022d.cnf", std::string(127, 'x') + "dbgflg=2\n");
    gC.logLevel = 0;
    EXPECT_EQ(loadDebugConfig(), 0);
    EXPECT_EQ(gC.logLevel, 2);
}

// `bytes` bytes of comment lines of 128 bytes each (the last one shorter).
std::string commentLines(std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) {
        const std::size_t line = std::min<std::size_t>(128, bytes - text.size());
        text += '#' + std::string(line - 1, 'x');
        text.back() = '\n';
    }
    return text;
}

// Only the first 16 KB are read, however large the file: a setting behind
// them is never seen, and the log says that the rest was left unread.
TEST(DebugConfig, OnlyTheHeadOfALargeFileIsRead) {
    const std::string head = commentLines(16384 - 18) + "dbgflg=3\nwinflg=1\n";
    ASSERT_EQ(head.size(), 16384u);
    const struct {
        const char* what;
        std::string text;
        off_t sparseTail;  // the file continues as a hole of this size, then "dbgspd=1"
        bool cut;
    } cases[] = {
        {"exactly the limit", head, 0, false},
        {"under the limit", head.substr(128), 0, false},
        {"one byte more", head + "d", 0, true},
        {"a setting behind the limit", head + "dbgspd=1\n", 0, true},
        {"a setting 64 MB behind", head, 64 << 20, true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::strcpy(filePrefix, "Re2022User");
        dir.write("Re2022d.cnf", c.text);
        if (c.sparseTail > 0) {
            const int fd = ::open("Re2022d.cnf", O_WRONLY);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::pwrite(fd, "dbgspd=1\n", 9, static_cast<off_t>(c.text.size()) + c.sparseTail), 9);
            ::close(fd);
        }
        gC.logLevel = 0;
        dbgspd = 0;
        winflg = 0;
        EXPECT_EQ(loadDebugConfig(), 0) << c.what;
        EXPECT_EQ(gC.logLevel, 3) << c.what;
        EXPECT_EQ(winflg, 1) << c.what;
        EXPECT_EQ(dbgspd, 0) << c.what;
        const std::string cutLine =
            cp932(u8"環境ファイル：Re2022d.cnfが大きすぎるので、先頭の16384バイトだけを入力しました。");
        EXPECT_EQ(dir.read("Re2022Userx.log").find(cutLine) != std::string::npos, c.cut) << c.what;
    }
}

TEST(DebugConfig, MissingFileChangesNothing) {
    TempDir dir;
    gC.logLevel = 1;
    EXPECT_EQ(loadDebugConfig(), -1);
    EXPECT_EQ(gC.logLevel, 1);
    EXPECT_FALSE(dir.exists("Re2022Userx.log"));
}

TEST(DebugConfig, NotARegularFileIsRefusedAtOnce) {
    TempDir dir;
    std::strcpy(filePrefix, "Re2022User");
    dir.makeFifo("Re2022d.cnf");
    gC.logLevel = 2;
    EXPECT_EQ(loadDebugConfig(), -1);
    EXPECT_EQ(gC.logLevel, 2);
    EXPECT_NE(dir.read("Re2022Userx.log").find(cp932(u8"環境ファイル：Re2022d.cnfがオープンできません。")),
              std::string::npos);
}

TEST(DebugConfig, LoggedLinesFollowTheLevelAsItStands) {
    TempDir dir;
    std::strcpy(filePrefix, "Re2022User");
    dir.write("Re2022d.cnf", "hello world\ndbgflg=2\nplain line\nDBGSPD=1\n");
    gC.logLevel = 0;
    loadDebugConfig();
    const std::string log = dir.read("Re2022Userx.log");
    EXPECT_EQ(log.find("hello world"), std::string::npos);  // before logging was on
    EXPECT_NE(log.find("plain line"), std::string::npos);
    EXPECT_NE(log.find("DBGSPD=1"), std::string::npos);      // unknown key logged as read
}

}  // namespace
