// The game's window title: caption, version, the day's options, the run-mode
// mark, the replay mark and, in the game loop, the status notice.
#pragma once
#include <cstddef>

constexpr int windowTitleBytes = 250;

void formatWindowTitle(char* out, int outSize, bool withStatus);
void refreshWindowTitle(bool withStatus);
// Appends the run-mode mark and the replay mark of the title.
void appendModeMarks(char* out, std::size_t size);
