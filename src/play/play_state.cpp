/*
 * Holds the day's shared play state with its starting values: no pending click or held-key
 * operation (-1) and the program's data version.
 */
#include "play/play_state.h"

#include "tables/button_words.h"
#include "tables/global_data.h"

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

// The sidings' rows hold side tracks 12..19, then yes and no. x -1: no button.
constexpr int buttonW = instructionButtonW, buttonH = instructionButtonH;
// The enabled fields start at 0, and the prompt model sets them each pass; it skips the rows with
// x -1, which also have track -1.
InstructionButton instructionButtons[instructionButtonRows] = {
    {865, 778, buttonW, buttonH, -1, -1, 12, 0},  {1206, 740, buttonW, buttonH, -1, -1, 13, 0},
    {-1, -1, -1, -1, -1, -1, -1, 0},              {-1, -1, -1, -1, -1, -1, -1, 0},
    {759, 778, buttonW, buttonH, -1, -1, 16, 0},  {1312, 778, buttonW, buttonH, -1, -1, 17, 0},
    {1312, 740, buttonW, buttonH, -1, -1, 18, 0}, {-1, -1, -1, -1, -1, -1, -1, 0},
    {defaultYesX, defaultYesNoY, buttonW, buttonH, -1, -1, 0, 0},
    {defaultNoX, defaultYesNoY, buttonW, buttonH, -1, -1, 0, 0},
};
