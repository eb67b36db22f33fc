/*
 * Draws the result board's punctuality counters from delayStats in one of two fixed layouts chosen
 * by recoveryRun. The normal board draws five rows per column. The recovery board draws four,
 * summing late and minute rows, with the digits drawn by number_draw.h.
 */
#include "display/result_board_draw.h"

#include "display/number_draw.h"
#include "tables/global_data.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"

namespace {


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
        drawNumber19(off - 38, y + 60, -gD.delayStats[5][c], 1, 2);
        // Rows 1 and 3 are summed here, and rows 2 and 4 below. The late sum takes style 2 only
        // when row 1's count is not 0.
        const int late = gD.delayStats[1][c] + gD.delayStats[3][c];
        drawNumber19(off - 46, y + 88, late, gD.delayStats[1][c] != 0 ? 2 : 0, 0);
        drawNumber19(off - 38, y + 116, gD.delayStats[2][c] + gD.delayStats[4][c], 1, 2);
    }
}

}  // namespace

int drawResultBoard(int /*x*/, int y) {
    if (recoveryRun()) recoveryBoard(y);
    else normalBoard(y);
    return 2;
}
