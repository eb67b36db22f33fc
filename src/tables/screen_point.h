// A point on the logical 1920 x 1024 screen, where a player clicks.
#pragma once

struct ScreenPoint {
    int x = 0;
    int y = 0;
};
