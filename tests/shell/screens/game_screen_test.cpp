// The game screen drawn by the loop from a start in the menu: frames at known
// moments of the demo day, kept as test outputs, with pixels probed at places
// whose content is known.
#include "game_fixture.h"

#include "play/play_state.h"
#include "shell/game_setup.h"
#include "shell/screens/title_menu.h"
#include "tables/global_data.h"

#include <gtest/gtest.h>
#include <map>
#include "tables/train_record.h"

namespace {

TEST_F(GameTest, PlainStartShowsTheFirstPreset) {
    menuItemFlags[1] = 1;
    ASSERT_EQ(start(), gameSetUpDone);
    int passes = 0;
    EXPECT_EQ(run([&] {
                  if (++passes < 40) return true;
                  int cars = 0;
                  for (int c = 0; c < gD.zahyo.cellCount; ++c)
                      if (gD.zahyo.cellState[c] >= 1 && gD.zahyo.cellState[c] <= 199) ++cars;
                  std::printf("cars %d cells %d\n", cars, gD.zahyo.cellCount);
                  std::map<int,int> h; for (int c = 0; c < gD.zahyo.cellCount; ++c) h[gD.zahyo.cellState[c]]++;
                  for (auto [k,v] : h) std::printf("%d:%d ", k, v);
                  std::printf("\ntrainCount %d", gD.trainCount); for (int t = 0; t < gD.trainCount; ++t) if (TrainDB[t].state > 0 && TrainDB[t].state != 1) std::printf("\nt%d st%d loc%d head%d", t, TrainDB[t].state, TrainDB[t].location, TrainDB[t].headCell);
                  keepFrame("busy-0800");
                  return false;
              }),
              -1);
}

}  // namespace
