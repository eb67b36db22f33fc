/*
 * Storage for the shell's per-pass globals, which prepareGlobals fills on each pass.
 */
#include "shell/pass_state.h"

i16 passCount;
int trainCapacity = trainTableSlots;
char windowCaption[64];
char versionText[32];
int noticeTimer;
char optionSummary[128];
