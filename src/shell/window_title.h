// The game's window title: caption, version, the day's options, the run-mode
// mark, the replay mark and, in the game loop, the status notice.
#pragma once
constexpr int windowTitleBytes = 250;

// Appends the run-mode mark and the replay mark of the title.
void appendModeMarks(char* out, int outSize);
void formatWindowTitle(char* out, int outSize, bool withStatus);
void refreshWindowTitle(bool withStatus);
