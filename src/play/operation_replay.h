// Replay of a loaded operation log: its entries (replayLog, filled by the
// operation-log reader) are fed back at the minute and tick they were
// recorded at.
#pragma once
#include "tables/train_record.h"

// Number of entries of the loaded log; set by beginReplay.
extern i16 XopCnt;

// Refusal of a log whose entries are out of minute and tick order.
constexpr int replayOutOfOrder = -7;

// Checks the loaded log of `count` entries before the replay uses it: the
// count (0..4095) and every entry's range (the reader's content check, -3 to
// -6) and their minute and tick order (-7). A good log starts the replay
// (replayState 1, cursor 0) and gives 0; a bad one is refused with its code
// and a log line, and leaves replayState 0 with no entries.
int beginReplay(int count);

// During a replay (replayState 1): the code of the entry recorded at this
// very minute and tick, or -1. Entries left behind are passed over. Once
// every entry has been used the replay ends: replayState 2, a log line and
// the window title.
int feedReplay();
