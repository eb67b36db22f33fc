#include "shell/pass_state.h"

i16 passCount;
int trainCapacity = trainTableSlots;
char windowCaption[64];
char versionText[32];
int programDataVersion = programDataVersionValue;
int replayState;
int replayCursor;
int noticeTimer;
int pendingClickOperation = -1;
int heldKeyOperation = -1;
char optionSummary[128];
char statusText[256];
int idleMinutes;
int skipTarget;
int statusTimer;
int programPhase;
int idlePass;
int forceFullPass;
MusicState periodMusic;

// Rows 0..7: side tracks 12..19; row 8 yes; row 9 no. x -1: no button.
InstructionButton instructionButtons[instructionButtonRows] = {
    {865, 778, 96, 36, -1, -1, 12, 0},   {1206, 740, 96, 36, -1, -1, 13, 0}, {-1, -1, -1, -1, -1, -1, -1, 0},
    {-1, -1, -1, -1, -1, -1, -1, 0},     {759, 778, 96, 36, -1, -1, 16, 0},  {1312, 778, 96, 36, -1, -1, 17, 0},
    {1312, 740, 96, 36, -1, -1, 18, 0},  {-1, -1, -1, -1, -1, -1, -1, 0},    {994, 778, 96, 36, -1, -1, 0, 0},
    {1100, 778, 96, 36, -1, -1, 0, 0},
};
