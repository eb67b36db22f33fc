// The day's results: which comment lines the figures choose, the result
// table in the log, and where the board's digits land.
#include "day_screen_fixture.h"

#include "data/log.h"
#include "display/result_board_draw.h"
#include "platform/kit/image.h"
#include "shell/screens/results.h"
#include "tables/global_data.h"
#include "tables/settings_record.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// Figures of a normal run: n operations, the clock at the end, and the
// category sums put into category 0 (a, b, m) with m01 of them in category 1.
CommentFigures normalRun(int n, int clock, int a, int b, int m, int m01, int closed = 0) {
    // Every figure not set here stays 0 from the value-initialisation, so each case differs only
    // in these six values; the two category-1 cells split m, e.g. m 150 with m01 30 gives [4][1] =
    // 30 and [4][2] = 120.
    CommentFigures f{};
    f.operations = n;
    f.gameClock = clock;
    f.runFlg = 3;
    f.closedPlatforms = closed;
    f.delayStats[1][2] = a;
    f.delayStats[3][2] = b;
    f.delayStats[4][1] = m01;
    f.delayStats[4][2] = m - m01;
    return f;
}

// A comment line of -1 means the figures chose none; in this table the third line is -1 for runs
// of 40 or 0 operations and 16 in every run of 120.
TEST(ResultComments, ChosenByTheDaysFigures) {
    struct Case {
        const char* what;
        CommentFigures f;
        int line1, line2, line3;
    };
    const Case cases[] = {
        {"few operations", normalRun(40, 1745, 90, 30, 400, 0), 18, 15, -1},
        {"no operation", normalRun(0, 1745, 0, 0, 0, 0), 1, 15, -1},
        {"to the end, nobody late", normalRun(120, 1741, 0, 0, 0, 0), 19, 22, 16},
        {"ended early, nobody late", normalRun(120, 1570, 0, 0, 0, 0), 5, 8, 16},
        {"a little late", normalRun(120, 1570, 10, 2, 15, 0), 5, 9, 16},
        {"often a little late", normalRun(120, 1570, 60, 2, 15, 0), 5, 14, 16},
        {"to the end, a little late", normalRun(120, 1741, 60, 2, 15, 0), 19, 23, 16},
        {"share 20", normalRun(120, 1570, 0, 12, 150, 30), 5, 11, 16},
        {"share 40", normalRun(120, 1570, 0, 12, 150, 60), 5, 10, 16},
        {"many late", normalRun(120, 1570, 0, 25, 150, 30), 5, 12, 16},
        {"closed platform", normalRun(120, 1570, 0, 12, 150, 30, 1), 5, 21, 16},
        {"closed platform, a little late", normalRun(120, 1570, 60, 2, 15, 0, 1), 5, 9, 16},
        // Late counts without their minutes: no share, not a division by 0.
        {"late counts without minutes", normalRun(120, 1570, 0, 9, 0, 0), 5, 11, 16},
    };
    // Each case streams its label into the expectations, so a failure names the case rather than a
    // table index.
    for (const Case& c : cases) {
        const CommentLines l = chooseComments(c.f);
        EXPECT_EQ(l.comment[0], c.line1) << c.what;
        EXPECT_EQ(l.comment[1], c.line2) << c.what;
        EXPECT_EQ(l.comment[2], c.line3) << c.what;
    }
}

TEST(ResultComments, TimesFollowComments5And4) {
    CommentFigures f = normalRun(120, 1570, 0, 0, 0, 0);
    f.lastEventMinute = 26 * 60 + 5;
    CommentLines l = chooseComments(f);
    EXPECT_EQ(l.timeLine, 0);
    EXPECT_EQ(l.timeMinute, 1565);

    struct Case {
        int n, recoveryTime, clock;
        int line1, line2, line3, timeLine;
    };
    const Case cases[] = {
        {90, 14 * 60 + 32, 900, 3, 4, 7, 1},
        {50, 14 * 60 + 32, 900, 18, 4, -1, 1},
        {0, 0, 1000, 1, 6, 15, -1},
        {90, 0, 1741, 19, 6, 16, -1},
        {90, 0, 1000, 5, 6, 16, 0},
    };
    for (const Case& c : cases) {
        // A fresh zeroed record per case, so no figure of an earlier case carries over.
        CommentFigures r{};
        r.operations = c.n;
        r.runFlg = 4;
        r.recoveryTime = c.recoveryTime;
        r.gameClock = c.clock;
        l = chooseComments(r);
        EXPECT_EQ(l.comment[0], c.line1) << c.n << " " << c.recoveryTime;
        EXPECT_EQ(l.comment[1], c.line2) << c.n << " " << c.recoveryTime;
        EXPECT_EQ(l.comment[2], c.line3) << c.n << " " << c.recoveryTime;
        EXPECT_EQ(l.timeLine, c.timeLine) << c.n << " " << c.recoveryTime;
        // timeMinute is checked only when the time line is 1, the one case here where the expected
        // minute is known.
        if (c.timeLine == 1) {
            EXPECT_EQ(l.timeMinute, c.recoveryTime);
        }
    }
}

// The comments count a closed platform by its platform length alone (not
// -1), whatever its maxLength says of the track.
TEST(ResultComments, CountClosedPlatformsByTheirPlatformLength) {
    // gD.loc and gC.platformClosed are shared globals; both are copied here and restored at the
    // end so later tests see them unchanged.
    const LocationTable loc = gD.loc;
    i16 closed[12];
    std::memcpy(closed, gC.platformClosed, sizeof closed);
    const struct {
        const char* what;
        i16 maxLength, platformLength;
        int counted;
    } cases[] = {
        {"a platform", 15, 12, 1},
        {"a track without a platform length", 15, -1, 0},
        {"a closed flag on no track", 0, 0, 1},
        {"no track, no platform length", 0, -1, 0},
    };
    for (const auto& c : cases) {
        // Platforms 1 to 11 are reset each case to an open platform with a length, so only
        // platform 4 varies; platform 7, closed with length 12, always counts, hence the 1 +
        // counted expected.
        for (int p = 1; p <= 11; ++p) {
            gD.loc.maxLength[p] = 15;
            gD.loc.platformLength[p] = 12;
            gC.platformClosed[p] = 0;
        }
        gD.loc.maxLength[4] = c.maxLength;
        gD.loc.platformLength[4] = c.platformLength;
        gC.platformClosed[4] = 1;
        gC.platformClosed[7] = 1;
        EXPECT_EQ(dayCommentFigures().closedPlatforms, 1 + c.counted) << c.what;
    }
    gD.loc = loc;
    std::memcpy(gC.platformClosed, closed, sizeof closed);
}

// The log lines after their time stamps.
std::vector<std::string> summaryLines(const std::string& log) {
    std::vector<std::string> out;
    std::istringstream in(log);
    std::string line;
    bool on = false;
    // Bodies are collected from the first line reading "結果" to the end of the log, that line
    // included.
    while (std::getline(in, line)) {
        // A trailing '\r' is dropped so the bodies compare equal whichever line ending the log
        // used.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The body starts after the second space: "a b c d" gives 4, so "c d"; with one space the
        // second find is npos and npos + 1 wraps to 0, as with no space, keeping the whole line.
        const std::size_t text = line.find(' ') == std::string::npos ? 0 : line.find(' ', line.find(' ') + 1) + 1;
        const std::string body = line.substr(text);
        if (body == "結果") on = true;
        if (on) out.push_back(body);
    }
    return out;
}

std::string formatted(const char* format, const int* v, int n) {
    char line[250];
    // The summary rows tested here all carry five values.
    if (n == 5) std::snprintf(line, sizeof line, format, v[0], v[1], v[2], v[3], v[4]);
    return line;
}

class ResultSummary : public DayScreenTest {};

TEST_F(ResultSummary, WritesTheDaysCountersLineByLine) {
    setUpDayFrom(6);
    runToEnd();
    // Counts above 999 and platform rows of every kind show up in the table.
    gD.trackStats[3][1][2][1] = 1234;
    // Two passes over one finished day: runFlg 0 expects five signed delay rows, runFlg 4 four
    // rows of absolute values taken from rows 0, 5, 1 and 2; the -27 is set only in the second
    // pass.
    for (int recovery = 0; recovery < 2; ++recovery) {
        gC.runFlg = recovery ? 4 : 0;
        if (recovery) gD.delayStats[5][4] = -27;
        // Truncating first leaves only this pass's table for summaryLines to find.
        truncateLog();
        writeResultSummary();
        const std::vector<std::string> lines = summaryLines(log());
        std::vector<std::string> expected = {"結果"};
        // A delay row is its label, " : ", four values in four columns and the total in five.
        auto delayRow = [&](const char* label, int row, bool absolute) {
            int v[5];
            for (int c = 0; c < 5; ++c) v[c] = absolute ? std::abs(gD.delayStats[row][c]) : gD.delayStats[row][c];
            expected.push_back(std::string(label) + formatted(" : %4d %4d %4d %4d %5d", v, 5));
        };
        if (recovery) {
            delayRow("回復 本", 0, true);
            delayRow("　　 分", 5, true);
            delayRow("遅延 本", 1, true);
            delayRow("　　 分", 2, true);
        } else {
            const char* labels[5] = {"定刻 本", "≦５ 本", "　　 分", "５＜ 本", "　　 分"};
            for (int r = 0; r < 5; ++r) delayRow(labels[r], r, false);
        }
        // Two blocks of eleven platform rows, one for each value of the last trackStats index;
        // each row prints the five values of s[0] before the slash and those of s[1] after it.
        for (int kind = 0; kind < 2; ++kind) {
            expected.push_back(kind == 0 ? "定期列車　（着 / 発）" : "臨時列車　（着 / 発）");
            for (int p = 1; p <= 11; ++p) {
                char line[250];
                const auto& s = gD.trackStats[p];
                std::snprintf(line, sizeof line, "%2d : %4d %4d %4d %4d  %4d / %4d %4d %4d %4d  %4d", p,
                              s[0][0][kind], s[0][1][kind], s[0][2][kind], s[0][3][kind], s[0][4][kind],
                              s[1][0][kind], s[1][1][kind], s[1][2][kind], s[1][3][kind], s[1][4][kind]);
                expected.push_back(line);
            }
        }
        expected.push_back("おわり");
        expected.push_back(std::string(80, '-'));
        // Sizes are asserted first so the line loop cannot index past either vector.
        ASSERT_EQ(lines.size(), expected.size()) << "recovery " << recovery;
        for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
    }
    EXPECT_GT(gD.delayStats[0][4], 0);  // the day did count its trains
    EXPECT_NE(log().find("  27"), std::string::npos);  // minutes regained shown positive
}

// The board's digits: where a value's digits land, by counting lit pixels in
// the 24 x 24 cell of each position.
class ResultBoard : public DayScreenTest {
protected:
    void SetUp() override {
        DayScreenTest::SetUp();
        // A skipped fixture has no window, so nothing is prepared; zeroing delayStats leaves only
        // the values each test sets to be drawn.
        if (skip) return;
        prepareResults();
        std::memset(gD.delayStats, 0, sizeof gD.delayStats);
    }
    void TearDown() override {
        releaseResults();
        DayScreenTest::TearDown();
    }
    // A cell counts as lit when any pixel of the 24 x 24 square from (x, y) differs from the 0
    // that clear() paints.
    static bool cellLit(int x, int y) {
        for (int dy = 0; dy < 24; ++dy)
            for (int dx = 0; dx < 24; ++dx)
                if (pixel(x + dx, y + dy) != 0) return true;
        return false;
    }
    static void clear() { DrawRect(0, 0, 1920, 1024, 0, 1); }
};

TEST_F(ResultBoard, DigitsLandInTheirColumns) {
    gC.runFlg = 3;
    gD.delayStats[0][0] = 7;      // on time: units at 225 + 57
    gD.delayStats[4][1] = 12345;  // minutes: five digits from 361 + 8
    gD.delayStats[3][4] = 0;      // a zero count: one digit at 769 + 57
    clear();
    drawResultBoard(105, 180);
    dumpScreen("result_board");
    EXPECT_TRUE(cellLit(282, 226));
    // No leading zeros: a one-digit value leaves the cells left of its units empty.
    EXPECT_FALSE(cellLit(225, 226));
    // Five digits at a pitch of 19: cells at 369, 388, 407, 426 and 445.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(cellLit(369 + 19 * i, 352)) << i;
    EXPECT_TRUE(cellLit(826, 324));
    // x is not used.
    std::vector<std::uint32_t> first(screenPixels(), screenPixels() + 1920 * 1024);
    clear();
    drawResultBoard(0, 180);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), screenPixels()));
}

TEST_F(ResultBoard, RecoveryRunsShowTheMinutesRegainedPositive) {
    gC.runFlg = 2;
    gD.delayStats[5][4] = -27;
    clear();
    drawResultBoard(105, 236);
    // Total column at 815: tens at 815 + 19, units at 815 + 38.
    EXPECT_TRUE(cellLit(834, 296));
    EXPECT_TRUE(cellLit(853, 296));
    // Nothing is drawn at 815 itself, neither a sign nor a hundreds digit.
    EXPECT_FALSE(cellLit(815, 296));
}

TEST_F(ResultBoard, ThreeDigitCountsKeepTheirLastThreeDigits) {
    clear();
    // Of 1234 only the last three digits are drawn, the first at 300 and the third at 336.
    drawNumber3(300, 500, 1234, 0);  // 2, 3, 4
    EXPECT_TRUE(cellLit(300, 500));
    EXPECT_TRUE(cellLit(336, 500));
    clear();
    drawNumber3(300, 500, 7, 2);  // no such style
    // With style 2 the third digit's cell stays dark.
    EXPECT_FALSE(cellLit(336, 500));
}

}  // namespace
