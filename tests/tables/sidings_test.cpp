#include <gtest/gtest.h>

#include "tables/sidings.h"

namespace {

// The sidings after the last platform own the first instruction rows, in
// order, whatever the platform count; a location beyond them has no row, so
// no siding order reaches yes or no.
TEST(SidingsTest, SidingsOwnTheRowsBeforeYesAndNo) {
    struct Case {
        int platforms, siding, row;
    };
    const int kept = platformCount;
    const Case cases[] = {
        {11, 12, 0}, {11, 19, sidingButtonRows - 1}, {11, 11, -1}, {11, 20, -1},
        {9, 10, 0},  {9, 17, sidingButtonRows - 1},  {9, 18, -1},  {9, 19, -1},
    };
    for (const Case& c : cases) {
        platformCount = c.platforms;
        EXPECT_EQ(sidingButtonRow(c.siding), c.row) << c.platforms << " platforms, siding " << c.siding;
        if (c.row >= 0) {
            EXPECT_EQ(buttonRowSiding(c.row), c.siding) << c.platforms << " platforms, row " << c.row;
        }
    }
    platformCount = kept;
}

// Only siding 16 is missing, and only before 2016.
TEST(SidingsTest, EditionsBefore2016LackSiding16Only) {
    struct Case {
        int edition, location;
        bool lacking;
    };
    const int kept = editionYear;
    const Case cases[] = {
        {2015, 16, true}, {1994, 16, true}, {2016, 16, false}, {2022, 16, false},
        {2015, 15, false}, {2015, 17, false}, {2015, 12, false},
    };
    for (const Case& c : cases) {
        editionYear = c.edition;
        EXPECT_EQ(editionLacksSiding(c.location), c.lacking) << "edition " << c.edition << ", location " << c.location;
    }
    editionYear = kept;
}

}  // namespace
