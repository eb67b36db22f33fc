// Numbers drawn with the small digits: each case's digits at the places a
// player reads them, compared pixel for pixel with the digits drawn one by one.
#include "atlas_fixture.h"

#include "display/number_draw.h"
#include "display/sprites.h"
#include "platform/kit/image.h"
#include "tables/global_data.h"
#include "tables/settings_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Both the reference digits and the number under test are drawn on this one row, so whole-screen
// copies can be compared directly.
constexpr int rowY = 300;

// One expected small-digit sprite: the left x where it must appear and the digit 0 to 9 it shows.
struct Digit {
    int x;
    int digit;
};

// draw runs the call under test; style selects the block of digitsPerStyle sprites the expected
// digits come from; an empty expected means the screen must stay as cleared.
struct NumberCase {
    const char* name;
    std::function<void()> draw;
    int style;
    std::vector<Digit> expected;
};

// Copies the whole screen, so a later ClearScreen cannot change the reference.
std::vector<unsigned> screenCopy() {
    const unsigned* p = screenPixels();
    return std::vector<unsigned>(p, p + static_cast<std::size_t>(kitScreenWidth) * kitScreenHeight);
}

// Draws each expected digit by hand at sprite digitsPerStyle * style + digit, keeps that screen,
// clears, runs the draw and compares every pixel, so a stray digit anywhere fails the case.
void expectDrawsExactly(const NumberCase& c) {
    ClearScreen();
    for (const Digit& d : c.expected) DrawImage(d.x, rowY, sprite(tableSmallDigit, digitsPerStyle * c.style + d.digit), 1);
    const std::vector<unsigned> wanted = screenCopy();
    ClearScreen();
    c.draw();
    EXPECT_TRUE(screenCopy() == wanted) << c.name;
}

TEST_F(AtlasTest, NumbersDrawTheirDigitsWhereTheyBelong) {
    // The wanted places follow a pitch of 16 from the field's x: 12345 fills 391 to 455, while
    // 1000 starts at 399, half a digit right; the narrow field at 113 keeps 2345; drawNumber3 uses
    // pitch 18 and keeps 234 of 1234; drawNumber19 uses pitch 19, and its last argument 4 moves 45
    // to the last two of five places (282, 301).
    const std::vector<NumberCase> cases = {
        {"one digit, wide field", [] { drawNumber(391, rowY, 7, 0); }, 0, {{447, 7}}},
        {"five digits, wide field", [] { drawNumber(391, rowY, 12345, 1); }, 1,
         {{391, 1}, {407, 2}, {423, 3}, {439, 4}, {455, 5}}},
        {"five digits, narrow field keeps the last four", [] { drawNumber(113, rowY, 12345, 2); }, 2,
         {{113, 2}, {129, 3}, {145, 4}, {161, 5}}},
        {"three digits half a digit right", [] { drawNumber(113, rowY, 250, 0); }, 0, {{121, 2}, {137, 5}, {153, 0}}},
        {"four digits, wide field", [] { drawNumber(391, rowY, 1000, 0); }, 0,
         {{399, 1}, {415, 0}, {431, 0}, {447, 0}}},
        {"zero, narrow field", [] { drawNumber(113, rowY, 0, 0); }, 0, {{153, 0}}},
        {"unknown style draws nothing", [] { drawNumber(113, rowY, 42, 3); }, 0, {}},
        {"last three digits", [] { drawNumber3(500, rowY, 1234, 0); }, 0, {{500, 2}, {518, 3}, {536, 4}}},
        {"three-digit field, one digit", [] { drawNumber3(500, rowY, 7, 1); }, 1, {{536, 7}}},
        {"three-digit field has no third style", [] { drawNumber3(500, rowY, 7, 2); }, 0, {}},
        {"pitch 19, minutes row with five places", [] { drawNumber19(225, rowY, 12345, 1, 2); }, 1,
         {{225, 1}, {244, 2}, {263, 3}, {282, 4}, {301, 5}}},
        {"pitch 19, minutes row moves small values right", [] { drawNumber19(225, rowY, 45, 1, 4); }, 1,
         {{282, 4}, {301, 5}}},
        {"pitch 19, count row", [] { drawNumber19(225, rowY, 345, 0, 0); }, 0, {{244, 3}, {263, 4}, {282, 5}}},
    };
    for (const NumberCase& c : cases) expectDrawsExactly(c);
}

TEST_F(AtlasTest, ScoreBoardStylesFollowTheCounts) {
    // Zeroing the stats leaves only the two counts set below to differ from empty cells.
    std::memset(gD.delayStats, 0, sizeof gD.delayStats);
    gD.delayStats[1][0] = 3;   // late up to 5 minutes: a count in the warning style
    gD.delayStats[5][4] = -27; // on-time delays, shown negated in delay-recovery runs
    gC.runFlg = 3;
    ClearScreen();
    drawScoreBoard();
    const std::vector<unsigned> board = screenCopy();
    // The count 3 in style 2 at the first column, the 0 of the total's late count in style 0.
    ClearScreen();
    // The column's first place is at 113 + 40 = 153; only the 16 by 16 square there is compared,
    // because the rest of the board differs from this lone digit.
    DrawImage(113 + 40, 747, sprite(tableSmallDigit, digitsPerStyle * 2 + 3), 1);
    const std::vector<unsigned> three = screenCopy();
    for (int y = 747; y < 763; ++y)
        for (int x = 153; x < 169; ++x)
            EXPECT_EQ(board[static_cast<std::size_t>(y) * kitScreenWidth + x],
                      three[static_cast<std::size_t>(y) * kitScreenWidth + x]);
    // The same board redrawn as a delay-recovery run, where the -27 must appear as 27.
    gC.runFlg = 4;
    ClearScreen();
    drawScoreBoard();
    const std::vector<unsigned> recovery = screenCopy();
    ClearScreen();
    // 27 is drawn as 2 at 431 and 7 at 447 in style 1, and the square compared spans both, x 431
    // to 462.
    DrawImage(391 + 40, 747, sprite(tableSmallDigit, digitsPerStyle * 1 + 2), 1);
    DrawImage(391 + 56, 747, sprite(tableSmallDigit, digitsPerStyle * 1 + 7), 1);
    const std::vector<unsigned> made = screenCopy();
    for (int y = 747; y < 763; ++y)
        for (int x = 431; x < 463; ++x)
            EXPECT_EQ(recovery[static_cast<std::size_t>(y) * kitScreenWidth + x],
                      made[static_cast<std::size_t>(y) * kitScreenWidth + x])
                << "minutes made up show 27 in the total column";
}

}  // namespace
