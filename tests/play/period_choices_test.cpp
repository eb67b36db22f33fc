// The loop's background and period-music choices by the clock.
#include "play/period_choices.h"

#include <gtest/gtest.h>

namespace {

TEST(PeriodChoices, BackgroundAndMusicByTheClock) {
    EXPECT_EQ(initialBackgroundIndex(13 * 60), 3);  // picture 2 (B-02) shown, next change 17:40
    EXPECT_EQ(initialBackgroundIndex(4 * 60 + 50), 2);
    EXPECT_TRUE(backgroundChangeDue(2, 360));
    EXPECT_FALSE(backgroundChangeDue(2, 359));
    EXPECT_EQ(fadeStartLevel(360, 362), 60);
    EXPECT_EQ(fadeStartLevel(360, 400), 250);
    EXPECT_EQ(initialMusicSlot(13 * 60), 5);
    EXPECT_EQ(initialMusicSlot(0), 3);

    MusicState m{3, 0};
    MusicActions a = stepMusic(m, 478, 9, false);
    EXPECT_EQ(a.volumeSlot, 0);
    a = stepMusic(m, 479, 9, false);  // a minute before the change the fade starts
    EXPECT_EQ(a.volumeSlot, 3);
    EXPECT_EQ(a.volume, 45 * 9 * 255 / 450);
    int passes = 1;
    while (a.stopSlot == 0 && passes < 100) {
        a = stepMusic(m, 480, 9, false);
        ++passes;
    }
    EXPECT_EQ(passes, 45);
    EXPECT_EQ(a.stopSlot, 3);
    EXPECT_EQ(a.playSlot, 4);
    EXPECT_EQ(a.playVolume, 255);
    EXPECT_EQ(m.slot, 4);
}

}  // namespace
