#include "play/play_state.h"

int programDataVersion = programDataVersionValue;
int programPhase;
int replayState;
int replayCursor;
int pendingClickOperation = -1;
int heldKeyOperation = -1;
int idlePass;
int forceFullPass;
MusicState periodMusic;
int titleRequest;
ClockLoopState gameLoop;

// Rows 0..7: side tracks 12..19; row 8 yes; row 9 no. x -1: no button.
InstructionButton instructionButtons[instructionButtonRows] = {
    {865, 778, 96, 36, -1, -1, 12, 0},   {1206, 740, 96, 36, -1, -1, 13, 0}, {-1, -1, -1, -1, -1, -1, -1, 0},
    {-1, -1, -1, -1, -1, -1, -1, 0},     {759, 778, 96, 36, -1, -1, 16, 0},  {1312, 778, 96, 36, -1, -1, 17, 0},
    {1312, 740, 96, 36, -1, -1, 18, 0},  {-1, -1, -1, -1, -1, -1, -1, 0},    {994, 778, 96, 36, -1, -1, 0, 0},
    {1100, 778, 96, 36, -1, -1, 0, 0},
};
