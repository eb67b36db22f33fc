/*
 * Draws the punctuality numbers of the ending screen's result board as digit sprites from the
 * small-digit table. drawResultBoard picks the normal or the recovery layout from gC.runFlg. Both
 * layouts place five columns 136 pixels apart and draw each delayStats counter through
 * drawNumber19. That function clamps the value, always draws the units digit, and draws a leading
 * digit only when the value is large enough to need it.
 */
#include "display/result_board.h"

#include "display/sprites.h"
#include "platform/kit/image.h"
#include "tables/global_data.h"
#include "tables/settings_record.h"

#include <algorithm>

namespace {

void drawDigit(int x, int y, int digit, int style) {
    // Entry digitsPerStyle * style + digit, so each style is one consecutive run of digit cells.
    DrawImage(x, y, sprite(tableSmallDigit, digitsPerStyle * style + digit), 1);
}

// Values without digit pictures (negative, or above five digits) are held
// to the range the field can show.
int shown(int value) { return std::clamp(value, 0, 99999); }

// A runFlg of 2 or 4 selects the recovery layout.
bool recoveryRun() { return gC.runFlg == 2 || gC.runFlg == 4; }

void normalBoard(int y) {
    for (int c = 0; c < 5; ++c) {
        const int off = 225 + 136 * c;
        drawNumber19(off, y + 46, gD.delayStats[0][c], 0, 0);
        // Late counts: style 2, a count of 0 in the plain style.
        const int upTo5 = gD.delayStats[1][c], over5 = gD.delayStats[3][c];
        drawNumber19(off, y + 88, upTo5, upTo5 == 0 ? 0 : 2, 0);
        drawNumber19(off, y + 144, over5, over5 == 0 ? 0 : 2, 0);
        drawNumber19(off + 8, y + 116, gD.delayStats[2][c], 1, 2);
        drawNumber19(off + 8, y + 172, gD.delayStats[4][c], 1, 4);
    }
}

void recoveryBoard(int y) {
    for (int c = 0; c < 5; ++c) {
        const int off = 271 + 136 * c;
        drawNumber19(off - 46, y + 32, gD.delayStats[0][c], 0, 0);
        // Row 5 is negated before drawing, and shown clamps below at 0, so only a stored value
        // below 0 draws digits above 0.
        drawNumber19(off - 38, y + 60, -gD.delayStats[5][c], 1, 2);
        const int late = gD.delayStats[1][c] + gD.delayStats[3][c];
        drawNumber19(off - 46, y + 88, late, gD.delayStats[1][c] != 0 ? 2 : 0, 0);
        drawNumber19(off - 38, y + 116, gD.delayStats[2][c] + gD.delayStats[4][c], 1, 2);
    }
}

}  // namespace

// Example for row 0 with value 1234: 1 at x, 2 at x+19, 3 at x+38, 4 at x+57. Example for row 2
// with value 12345: 1 at x, then x moves 19 right, so 2 lands at x+19 and 5 at x+76.
void drawNumber19(int x, int y, int value, int style, int row) {
    if (style < 0 || style > 2) return;
    const int v = shown(value);
    if (row == 2 || row == 4) {
        if (v > 9999) drawDigit(x, y, v / 10000 % 10, style);
        x += 19;
    }
    if (v > 999) drawDigit(x, y, v / 1000 % 10, style);
    if (v > 99) drawDigit(x + 19, y, v / 100 % 10, style);
    if (v > 9) drawDigit(x + 38, y, v / 10 % 10, style);
    drawDigit(x + 57, y, v % 10, style);
}

void drawNumber3(int x, int y, int value, int style) {
    // Only the lowest three digits are drawn: v / 100 % 10 turns 1234 into hundreds 2, tens 3 and
    // units 4.
    if (style != 0 && style != 1) return;
    const int v = shown(value);
    if (v > 99) drawDigit(x, y, v / 100 % 10, style);
    if (v > 9) drawDigit(x + 18, y, v / 10 % 10, style);
    drawDigit(x + 36, y, v % 10, style);
}

int drawResultBoard(int /*x*/, int y) {
    if (recoveryRun()) recoveryBoard(y);
    else normalBoard(y);
    return 2;
}
