/*
 * Chooses and draws the ending's results layer and writes the same figures to the log.
 * prepareResults must run before drawResults: it loads the two ending sheets, cuts the board,
 * table and comment pictures from them, and swaps the small-digit sprites for the larger result
 * digits. releaseResults frees the sheets and the cuts but leaves the swapped digits in place.
 * chooseComments works only on a CommentFigures snapshot, which dayCommentFigures takes from gD
 * and gC in every frame that draws the comments.
 */
#include "shell/screens/results.h"

#include "data/log.h"
#include "display/display_state.h"
#include "display/result_board_draw.h"
#include "display/sprite_cuts.h"
#include "display/sprites.h"
#include "platform/kit/image.h"
#include "platform/sys/text.h"
#include "shell/screens/menu_resources.h"
#include "tables/run_mode.h"
#include "tables/global_data.h"
#include "tables/settings_record.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Sheet handles, -1 while not loaded. resultPieces are cut from end01 and the comment pictures
// from end02.
int end01 = -1;
int end02 = -1;
int resultPieces[resultsCount] = {-1, -1, -1, -1};
// commentsCut is true only between a prepareResults and the next releaseResults, so releaseResults
// touches these handles only after they were cut.
int comments[commentEntries];
bool commentsCut = false;

// Adds columns 0..3 of a delayStats row; column 4 is left out.
int rowSum(const CommentFigures& f, int row) {
    return f.delayStats[row][0] + f.delayStats[row][1] + f.delayStats[row][2] + f.delayStats[row][3];
}

// Line 2 of a normal run with more than 70 operations.
int delayComment(const CommentFigures& f, bool z) {
    // The rows are those the summary logs as the two late-train counts (1 and 3) and the minutes
    // of the second (4).
    const int a = rowSum(f, 1), b = rowSum(f, 3), m = rowSum(f, 4);
    const int m01 = f.delayStats[4][0] + f.delayStats[4][1];
    const bool closed = f.closedPlatforms > 0;
    // No late trains in either count row: comment 8, or 22 when the clock is past 1740.
    if (a == 0 && b == 0) return z ? 22 : 8;
    // A mild day. For example a=40, b=2, m=20 with nothing closed gives 9, while a=60 with the
    // same b and m gives 14. A closed platform gives 9 here, and z gives 23 ahead of both.
    if (a > 0 && b <= 8 && m <= 56) {
        if (z) return 23;
        if (closed) return 9;
        return a <= 50 && b <= 3 && m <= 21 ? 9 : 14;
    }
    if (closed) return 21;
    // The share of the minutes late over 5 minutes in categories 0 and 1;
    // no minutes at all is no share.
    const int share = m != 0 ? 100 * m01 / m : 0;
    // For example m=100 with m01=40 gives a share of 40, over 30, so comment 10. With m01=20 it
    // gives 11 when b<=20, else 12.
    if (share > 30) return 10;
    return b <= 20 && m <= 200 ? 11 : 12;
}

// No operations at all gets comment 1; any count from 1 to 70 gets 18.
int fewOperationsComment(int n) { return n == 0 ? 1 : 18; }

void lastEventLine(const CommentFigures& f, bool z, CommentLines* out) {
    if (z) {
        out->comment[0] = 19;
    } else {
        out->comment[0] = 5;
        out->timeLine = 0;
        out->timeMinute = f.lastEventMinute;
    }
}

void stretchedBackdrop(int x1, int y1, int x2, int y2) {
    DrawImageStretched(x1, y1, x2, y2, resultPieces[resultsBackdrop], 1);
}

// A minute as hh mm in four digits of style 1, each stretched into 24 x 28.
void drawTime(int minute, int y) {
    // Hours wrap at 24: minute 1505 gives 25 % 24 = 1 h and 5 min, so the digits are 0 1 0 5. The
    // gap between x 651 and 693 separates hours from minutes.
    const int h = (minute / 60) % 24, mm = minute % 60;
    const int digits[4] = {h / 10, h % 10, mm / 10, mm % 10};
    const int xs[4] = {627, 651, 693, 717};
    // Index digitsPerStyle + d picks digit d of the second style, which prepareResults filled with
    // the larger result digits.
    for (int i = 0; i < 4; ++i)
        DrawImageStretched(xs[i], y, xs[i] + 24, y + 28, sprite(tableSmallDigit, digitsPerStyle + digits[i]), 1);
}

void drawComments(bool recovery) {
    const CommentLines lines = chooseComments(dayCommentFigures());
    // A recovery run's lines sit lower (95 and 136 against 91 and 128) in its taller comment area,
    // which ends at 224 instead of 168.
    const int ys[3] = {54, recovery ? 95 : 91, recovery ? 136 : 128};
    // An entry of -1, or one beyond the cut pictures, draws nothing.
    for (int i = 0; i < 3; ++i)
        if (lines.comment[i] >= 0 && lines.comment[i] < commentEntries) DrawImage(109, ys[i], comments[lines.comment[i]], 1);
    if (lines.timeLine == 0) drawTime(lines.timeMinute, 54);
    if (lines.timeLine == 1) drawTime(lines.timeMinute, 96);
}

void drawPlatformTable() {
    // Only platforms that exist get a row, but rows stay 48 pixels apart by platform number, so a
    // missing platform leaves a gap.
    for (int p = 1; p <= 11; ++p) {
        if (!platformExists(p)) continue;
        const int y = 468 + 48 * (p - 1);
        for (int c = 0; c < 5; ++c) {
            const int x0 = 293 + 136 * c;
            // In each of the five columns, trackStats[p][0] is drawn left of trackStats[p][1].
            // Kind 0 goes on the upper line, and kind 1 on the lower line, 24 down and 8 to the
            // right.
            drawNumber3(x0 - 68, y, gD.trackStats[p][0][c][0], 0);
            drawNumber3(x0, y, gD.trackStats[p][1][c][0], 0);
            drawNumber3(x0 - 60, y + 24, gD.trackStats[p][0][c][1], 1);
            drawNumber3(x0 + 8, y + 24, gD.trackStats[p][1][c][1], 1);
        }
    }
}

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const char* format, ...) {
    // vsnprintf cuts a longer line to 249 bytes plus its terminator.
    char line[250];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    appendLogLine(line);
}

void delayLine(const char* label, int row, bool absolute) {
    int v[5];
    // Recovery rows are logged as absolute values; normal rows keep their sign.
    for (int c = 0; c < 5; ++c) v[c] = absolute ? std::abs(gD.delayStats[row][c]) : gD.delayStats[row][c];
    logLine("%s : %4d %4d %4d %4d %5d", label, v[0], v[1], v[2], v[3], v[4]);
}

void platformLines(const char* heading, int kind) {
    appendLogLine(heading);
    // Unlike the drawn table, every platform 1..11 is logged, whether it exists or not.
    for (int p = 1; p <= 11; ++p) {
        const auto& s = gD.trackStats[p];
        logLine("%2d : %4d %4d %4d %4d  %4d / %4d %4d %4d %4d  %4d", p, s[0][0][kind], s[0][1][kind], s[0][2][kind],
                s[0][3][kind], s[0][4][kind], s[1][0][kind], s[1][1][kind], s[1][2][kind], s[1][3][kind], s[1][4][kind]);
    }
}

}  // namespace

CommentLines chooseComments(const CommentFigures& f) {
    CommentLines out;
    const int n = f.operations;
    const bool z = f.gameClock > 1740;
    // A normal run with up to 70 operations gives comment 1 or 18, then 15. With more it gives the
    // last-event line, the delay comment and 16.
    if (!recoveryRun(f.runFlg)) {
        if (n <= 70) {
            out.comment[0] = fewOperationsComment(n);
            out.comment[1] = 15;
        } else {
            lastEventLine(f, z, &out);
            out.comment[1] = delayComment(f, z);
            out.comment[2] = 16;
        }
        return out;
    }
    if (f.recoveryTime != 0) {
        out.comment[0] = n > 70 ? 3 : fewOperationsComment(n);
        out.comment[1] = 4;
        out.timeLine = 1;
        out.timeMinute = f.recoveryTime;
        out.comment[2] = n > 70 ? 7 : -1;
        return out;
    }
    // A recovery run with no recovery time ends with comment 6, then 16 or 15.
    if (n <= 70) out.comment[0] = fewOperationsComment(n);
    else lastEventLine(f, z, &out);
    out.comment[1] = 6;
    out.comment[2] = n > 70 ? 16 : 15;
    return out;
}

// The delay comments count a closed platform unless its platform length is
// -1. That is the comments' own rule, not whether the platform exists: a
// closed flag a save carries for a track without maxLength still counts.
namespace {
bool closedPlatformCounts(int p) { return gC.platformClosed[p] != 0 && gD.loc.platformLength[p] != -1; }
}  // namespace

CommentFigures dayCommentFigures() {
    // Value-initialised so that closedPlatforms starts at 0 before the count below.
    CommentFigures f{};
    f.operations = gD.opLogCount;
    f.gameClock = gD.gameClock;
    f.runFlg = gC.runFlg;
    f.recoveryTime = gD.recoveryTime;
    f.lastEventMinute = lastEventMinute;
    for (int p = 1; p <= 11; ++p)
        if (closedPlatformCounts(p)) ++f.closedPlatforms;
    // The whole 6x5 table is copied, so later changes to gD do not reach the snapshot.
    std::memcpy(f.delayStats, gD.delayStats, sizeof f.delayStats);
    return f;
}

int prepareResults() {
    // Releasing first keeps a second call from leaving the earlier sheets and cuts loaded.
    releaseResults();
    end01 = loadArchivePicture("End01.png");
    end02 = loadArchivePicture("End02.png");
    for (int i = 0; i < resultsCount; ++i) resultPieces[i] = cutSprite(tableResults, i, end01);
    for (int i = 0; i < commentEntries; ++i) comments[i] = cutSprite(tableComment, i, end02);
    commentsCut = true;
    // The ending draws its numbers with the larger digit cells.
    const int atlasA = atlasHandles[pictureAtlasA];
    // Every small-digit entry of every style is replaced. A handle above 0 is deleted before its
    // entry takes the cut from atlas A, and releaseResults does not put the small digits back.
    for (int e = 0; e < digitStyles * digitsPerStyle; ++e) {
        int& digit = spriteHandles[tableSmallDigit][e];
        if (digit > 0) DeleteImage(digit);
        digit = cutSprite(tableResultDigit, e, atlasA);
    }
    return 0;
}

void drawResults() {
    const bool recovery = recoveryRun(gC.runFlg);
    const int header = sprite(tablePanelImage, panelStrip3);
    stretchedBackdrop(95, 40, 915, 388);
    // A recovery run's board starts 56 pixels lower to leave room for its taller comment area.
    const int boardY = recovery ? 236 : 180;
    DrawImage(105, boardY, resultPieces[recovery ? resultsRecoveryBoard : resultsNormalBoard], 1);
    DrawImage(225, boardY, header, 1);
    drawResultBoard(105, boardY);
    const int commentBottom = recovery ? 224 : 168;
    stretchedBackdrop(105, 50, 905, commentBottom);
    stretchedBackdrop(105, 50, 905, commentBottom);
    drawComments(recovery);
    // The platform table's backdrop, panel and header, then its figures.
    stretchedBackdrop(95, 410, 915, 1006);
    DrawImage(105, 420, resultPieces[resultsTable], 1);
    DrawImage(225, 420, header, 1);
    drawPlatformTable();
}

void releaseResults() {
    for (int& h : resultPieces) releasePicture(&h);
    if (commentsCut)
        for (int& h : comments) releasePicture(&h);
    commentsCut = false;
    releasePicture(&end01);
    releasePicture(&end02);
}

void writeResultSummary() {
    appendLogLine("結果");
    // Recovery runs log rows 0, 5, 1 and 2 in that order as absolute values; a normal run logs
    // rows 0 to 4 as they are.
    if (recoveryRun(gC.runFlg)) {
        delayLine("回復 本", 0, true);
        delayLine("　　 分", 5, true);
        delayLine("遅延 本", 1, true);
        delayLine("　　 分", 2, true);
    } else {
        const char* labels[5] = {"定刻 本", "≦５ 本", "　　 分", "５＜ 本", "　　 分"};
        for (int r = 0; r < 5; ++r) delayLine(labels[r], r, false);
    }
    platformLines("定期列車　（着 / 発）", 0);
    platformLines("臨時列車　（着 / 発）", 1);
    appendLogLine("おわり");
    // Closes the summary with a line of 80 dashes.
    char dashes[81];
    std::memset(dashes, '-', 80);
    dashes[80] = '\0';
    appendLogLine(dashes);
}
