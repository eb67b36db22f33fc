// State of the game shell that every pass sets up anew.
#pragma once
#include "data/slot_lists.h"  // saveListLoaded, logListLoaded
#include "sim/game_clock.h"  // MusicState
#include "tables/train_record.h"

constexpr int programDataVersionValue = 1510;

extern i16 passCount;
extern int trainCapacity;
extern char windowCaption[64];
extern char versionText[32];
extern int programDataVersion;
extern int replayState;
extern int replayCursor;
extern int noticeTimer;
extern int pendingClickOperation;
extern int heldKeyOperation;
extern char optionSummary[128];
extern char statusText[256];
extern int idleMinutes;
extern int skipTarget;
extern int statusTimer;
extern int programPhase;
// Pass flags of the game loop: 1 while the pass only reads input (idle), and
// 1 when the next pass must be a full one.
extern int idlePass;
extern int forceFullPass;
// The period music now playing (slot and fade-out), read by the volume commands.
extern MusicState periodMusic;

// Siding, yes and no buttons of the prompt panel.
struct InstructionButton {
    i32 x, y, w, h;
    i32 sprite, hoverSprite;
    i32 track;
    i32 enabled;
};
constexpr int instructionButtonRows = 10;
extern InstructionButton instructionButtons[instructionButtonRows];
