// Game set-up after the title menu: the day's choices from the menu, the
// refusals that lead back to the menu, the loading screen, the backgrounds,
// the join of the sound worker, the day itself (setUpDay), the title music's
// fade into the period music and the start line of the log.
#pragma once

constexpr int gameSetUpDone = 0;
constexpr int gameSetUpBackToMenu = 1;  // refused with a message; the menu runs again
constexpr int gameSetUpFatal = -1;      // the kit has been ended; the pass returns -1

int setUpGame();

// The option summary of the day's settings ("（通常実行，08:00開始，..."), from
// gC and the start text.
void buildOptionSummary(char* out, int size, const char* startText);
// The start text of the day's settings: the start minute of its preset or
// of its delay-recovery run, as formatStartTime writes it.
void startTextOf(char* out, int size);
