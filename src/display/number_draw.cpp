/*
 * Draws decimal numbers with the small digit sprites, one image per digit, in three layouts that
 * differ in pitch and in how many places they show. Values are clamped to 0..99999 first, and a
 * style out of range draws nothing. Leading zeros are skipped by choosing which places to draw.
 * The live punctuality board is built from drawNumber.
 */
#include "display/number_draw.h"

#include "display/sprites.h"
#include "platform/kit/image.h"
#include "tables/global_data.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"

namespace {

constexpr int largestShown = 99999;

int clampShown(int v) { return v < 0 ? 0 : (v > largestShown ? largestShown : v); }

void digit(int x, int y, int d, int style) {
    // Each style owns digitsPerStyle consecutive entries of the digit table. Style 2, digit 7 is
    // entry 2 * digitsPerStyle + 7.
    DrawImage(x, y, sprite(tableSmallDigit, digitsPerStyle * style + d), 1);
}

bool styleOk(int style) { return style >= 0 && style < digitStyles; }

}  // namespace

void drawNumber(int x, int y, int value, int style) {
    if (!styleOk(style)) return;
    const int v = clampShown(value);
    // The place count and start offset come from the value's size and the field's width. For 42 in
    // a narrow field: places 2, offset 24, digits at x + 24 and x + 40. A narrow field shows only
    // the last four digits of a value of 10000 or more.
    const bool wide = x > 380;
    int places;  // digits drawn
    int offset;  // x of the first digit drawn
    if (v >= 10000) {
        places = wide ? 5 : 4;
        offset = 0;
    } else if (v >= 1000) {
        places = 4;
        offset = wide ? 8 : 0;
    } else if (v >= 100) {
        places = 3;
        offset = wide ? 24 : 8;
    } else if (v >= 10) {
        places = 2;
        offset = wide ? 40 : 24;
    } else {
        places = 1;
        offset = wide ? 56 : 40;
    }
    int divisor = 1;
    // divisor starts at 10^(places - 1). For 345 it is 100, so the digits 3, 4 and 5 are drawn.
    for (int i = 1; i < places; ++i) divisor *= 10;
    for (int i = 0; i < places; ++i, divisor /= 10) digit(x + offset + 16 * i, y, (v / divisor) % 10, style);
}

void drawNumber19(int x, int y, int value, int style, int row) {
    if (!styleOk(style)) return;
    const int v = clampShown(value);
    // On rows 2 and 4, a five-digit value's top digit goes at x and the rest shift 19 right. On
    // other rows, only the last four digits of such a value are drawn.
    if (row == 2 || row == 4) {
        if (v > 9999) digit(x, y, (v / 10000) % 10, style);
        x += 19;
    }
    if (v > 999) digit(x, y, (v / 1000) % 10, style);
    if (v > 99) digit(x + 19, y, (v / 100) % 10, style);
    if (v > 9) digit(x + 38, y, (v / 10) % 10, style);
    digit(x + 57, y, v % 10, style);
}

void drawNumber3(int x, int y, int value, int style) {
    if (style != 0 && style != 1) return;
    const int v = clampShown(value);
    // The `% 10` after each division keeps the last three digits only, so 1234 draws 2, 3, 4.
    if (v > 99) digit(x, y, (v / 100) % 10, style);
    if (v > 9) digit(x + 18, y, (v / 10) % 10, style);
    digit(x + 36, y, v % 10, style);
}

int drawScoreBoard() {
    const auto& s = gD.delayStats;
    const bool recovery = recoveryRun();
    for (int c = 0; c < 5; ++c) {
        const int x = 113 + 69 * c + (c == 4 ? 2 : 0);
        drawNumber(x, 725, s[0][c], 0);
        // A recovery run shows row 5 negated and the sums of rows 1 + 3 and 2 + 4. Otherwise rows
        // 1..4 each get a line. Nonzero row-1 and row-3 values use style 2.
        if (recovery) {
            // The value is negated before drawNumber clamps it, so a positive row-5 value shows as
            // 0.
            drawNumber(x, 747, -s[5][c], 1);
            drawNumber(x, 780, s[1][c] + s[3][c], s[1][c] != 0 ? 2 : 0);
            drawNumber(x, 798, s[2][c] + s[4][c], 1);
        } else {
            drawNumber(x, 747, s[1][c], s[1][c] != 0 ? 2 : 0);
            drawNumber(x, 763, s[2][c], 1);
            drawNumber(x, 782, s[3][c], s[3][c] != 0 ? 2 : 0);
            drawNumber(x, 798, s[4][c], 1);
        }
    }
    // 697 is the top edge of panelGeometry::statisticsBoard.
    return 697;
}
