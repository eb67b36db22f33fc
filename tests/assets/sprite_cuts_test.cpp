// The table of cuts: every cut lies inside its picture, no entry is cut twice,
// and the tables have the entries the sprite loading fills.
#include "display/sprite_cuts.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

// Walks the cut table by index and checks each rectangle against its picture's recorded size. The
// right and bottom edges are exclusive, so a cut may end exactly on the edge; for example, track
// plate 1 at (512, 256), 40 by 96, needs a picture at least 552 wide and 352 tall.
TEST(SpriteCuts, EveryCutLiesInsideItsPicture) {
    ASSERT_GT(spriteCutCount(), 0);
    for (int i = 0; i < spriteCutCount(); ++i) {
        const SpriteCut& c = spriteCuts()[i];
        // Asserted rather than expected, so an out-of-range picture ends the test before
        // cutPictureInfo is called with it.
        ASSERT_GE(c.picture, 0);
        ASSERT_LT(c.picture, cutPictureCount);
        const CutPictureInfo& p = cutPictureInfo(c.picture);
        // Names the cut's table, entry and picture file in every failure below, since the loop
        // index alone does not say which cut failed.
        SCOPED_TRACE(std::string(spriteTableName(c.table)) + " " + std::to_string(c.entry) + " in " + p.fileName);
        EXPECT_GT(c.w, 0);
        EXPECT_GT(c.h, 0);
        EXPECT_GE(c.x, 0);
        EXPECT_GE(c.y, 0);
        EXPECT_LE(c.x + c.w, p.width);
        EXPECT_LE(c.y + c.h, p.height);
    }
}

TEST(SpriteCuts, NoEntryIsCutTwice) {
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < spriteCutCount(); ++i) {
        const SpriteCut& c = spriteCuts()[i];
        EXPECT_TRUE(seen.insert({c.table, c.entry}).second) << spriteTableName(c.table) << " " << c.entry;
    }
}

// Each range is inclusive at both ends, so ranges sized by a count end at that count minus one.
TEST(SpriteCuts, TablesHaveTheirEntries) {
    struct Range {
        int table, first, last;
    };
    const Range ranges[] = {
        {tableDestPlate, 0, 115},   {tableBoardPlate, 0, 115},      {tableBoardStrip, 0, 115},
        {tableBoardDigit1, 0, 9},   {tableBoardDigit2, 0, 9},       {tableBoardDigit0, 0, 10},
        {tableBoardNumberMark, 0, 2}, {tableBigDigit, 0, 10},       {tableSmallDigit, 0, 32},
        {tableResultDigit, 0, 32},  {tableTrackPlate, 1, 39},       {tableStatusPlateA, 0, 29},
        {tableStatusPlateB, 0, 29}, {tableStatusPlateC, 0, 29},     {tableKindIcon, 0, 15},
        {tableButtonImage, 0, 15},  {tableButtonHover, 0, 10},      {tableMarkImage, 0, 3},
        {tablePanelImage, 0, 11},   {tableTrainImage, 0, 158},      {tableCarImage, 0, 12},
        {tablePauseMenu, 0, 3},     {tableMenuParts, 0, 15},        {tablePausePages, 0, pausePageCount - 1},
        {tableEndingPieces, 0, endingPieceCount - 1}, {tableResults, 0, resultsCount - 1},
        {tableComment, 0, 27},
    };
    for (const Range& r : ranges)
        for (int e = r.first; e <= r.last; ++e)
            EXPECT_NE(findSpriteCut(r.table, e), nullptr) << spriteTableName(r.table) << " " << e;
    // The entries just outside two ranges must be absent: track plates run from 1 to 39, and train
    // images stop at 158.
    EXPECT_EQ(findSpriteCut(tableTrackPlate, 0), nullptr);
    EXPECT_EQ(findSpriteCut(tableTrackPlate, 40), nullptr);
    EXPECT_EQ(findSpriteCut(tableTrainImage, 159), nullptr);
}

// Spot checks of the formulas against cells worked out by hand.
TEST(SpriteCuts, FormulaSpotChecks) {
    struct Case {
        int table, entry, picture, x, y, w, h;
    };
    // Destination plate 70 sits at (359 + 133, 672 + 32) in the user atlas, one 133 by 32 plate
    // right of and below (359, 672). Small digit 2 * 11 + 10 is entry 32, the last of its range.
    const Case cases[] = {
        {tableDestPlate, 5, pictureAtlasA, 133, 32, 133, 32},
        {tableDestPlate, 70, pictureAtlasUser, 359 + 133, 672 + 32, 133, 32},
        {tableBoardPlate, 40, pictureAtlasD, 292, 256, 146, 32},
        {tableBoardStrip, 100, pictureAtlasUser, 292, 128, 146, 32},
        {tableBoardDigit0, 10, pictureAtlasD, 438, 960, 32, 32},
        {tableTrackPlate, 1, pictureAtlasB, 512, 256, 40, 96},
        {tableTrackPlate, 23, pictureAtlasB, 592, 128, 40, 96},
        {tableTrackPlate, 39, pictureAtlasB, 832, 64, 40, 64},
        {tableStatusPlateA, 29, pictureAtlasB, 512, 576, 192, 32},
        {tableSmallDigit, 2 * 11 + 10, pictureAtlasA, 720, 544, 16, 16},
        {tableResultDigit, 11 + 3, pictureAtlasA, 632, 584, 24, 24},
        {tableTrainImage, 158, pictureAtlasT, 896, 864, 64, 96},
        {tableMenuPartStrip, 15, pictureMenuData1, 0, 992, 1000, 32},
        {tableComment, 27, pictureEnd02, 0, 972, 800, 36},
    };
    // The null check is an assertion, so a missing cut stops the test before it is dereferenced.
    for (const Case& c : cases) {
        const SpriteCut* cut = findSpriteCut(c.table, c.entry);
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(cut->picture, c.picture) << spriteTableName(c.table) << " " << c.entry;
        EXPECT_EQ(cut->x, c.x) << spriteTableName(c.table) << " " << c.entry;
        EXPECT_EQ(cut->y, c.y) << spriteTableName(c.table) << " " << c.entry;
        EXPECT_EQ(cut->w, c.w) << spriteTableName(c.table) << " " << c.entry;
        EXPECT_EQ(cut->h, c.h) << spriteTableName(c.table) << " " << c.entry;
    }
}
