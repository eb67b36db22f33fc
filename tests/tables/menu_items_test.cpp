// The start choices of a delay-recovery run: the ones the title menu hides,
// the rows its decoder passes over, and where a hidden choice goes when such
// a run is chosen.
#include <gtest/gtest.h>

#include "tables/menu_boxes.h"
#include "tables/menu_items.h"

#include <algorithm>
#include <vector>

namespace {

TEST(MenuItems, ADelayRecoveryRunOffersOnlyTheStartsWithAMinute) {
    std::vector<int> hidden, skipped;
    for (int item = 0; item < menuItemRows; ++item) {
        if (hiddenInRecovery(item)) hidden.push_back(item);
        if (rowSkippedInRecovery(item)) skipped.push_back(item);
    }
    EXPECT_EQ(hidden, (std::vector<int>{0, 5, 6}));
    EXPECT_EQ(skipped, (std::vector<int>{5, 6}));
    for (const StartChoice& c : startChoices) {
        EXPECT_EQ(c.item, &c - startChoices);
        // A choice hidden when the run is chosen gives way to one it offers.
        EXPECT_FALSE(hiddenInRecovery(c.recoveryItem)) << c.item;
        EXPECT_TRUE(hiddenInRecovery(c.item) || c.recoveryItem == c.item) << c.item;
        // Every choice can be clicked on the main page.
        EXPECT_NE(menuItemBoxes[c.item].hitX, -1) << c.item;
    }
}

// Platforms 1..11 have a toggle each, 14..24, platform 11 the first of them.
TEST(MenuItems, EachPlatformHasAToggleOfItsOwn) {
    std::vector<int> items;
    for (int p = 1; p <= menuPlatforms; ++p) items.push_back(platformItem(p));
    std::sort(items.begin(), items.end());
    std::vector<int> toggles;
    for (int item = firstPlatformItem; item <= lastPlatformItem; ++item) toggles.push_back(item);
    EXPECT_EQ(items, toggles);
    EXPECT_EQ(platformItem(11), 14);
    EXPECT_EQ(platformItem(1), 15);
}

}  // namespace
