// State of the game shell that every pass sets up anew.
#pragma once
#include "data/slot_lists.h"  // saveListLoaded, logListLoaded
#include "play/play_state.h"
#include "tables/train_record.h"

extern i16 passCount;
extern int trainCapacity;
extern char windowCaption[64];
extern char versionText[32];
extern int noticeTimer;
extern char optionSummary[128];
