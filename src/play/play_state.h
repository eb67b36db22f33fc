// State of a game day that the model pass and its operations share, whether
// or not a window shows it: the replay, the input pairing, the pass flags,
// the prompt's instruction buttons, the period music and the day's loop state.
#pragma once
#include "play/period_choices.h"
#include "sim/game_clock.h"
#include "tables/button_words.h"
#include "tables/global_data.h"
#include "tables/train_record.h"

// The data version this program writes; older data is converted at set-up.
constexpr int programDataVersionValue = 1510;
extern int programDataVersion;

// The program's phase: phaseMenu, phaseGame or phaseEnding (input_keys.h);
// the keyboard decoder reads it.
extern int programPhase;
extern int replayState;   // 0 live play, 1 replaying a log, 2 the replay has ended
extern int replayCursor;
extern int pendingClickOperation;
extern int heldKeyOperation;
// Pass flags of the game loop: 1 while the pass only reads input (idle), and
// 1 when the next pass must be a full one.
extern int idlePass;
extern int forceFullPass;
// The period music now playing (slot and fade-out), read by the volume commands.
extern MusicState periodMusic;

// The window title is to be written anew: 0 no, 1 without the status notice,
// 2 with it. The model pass asks; a loop with a window writes the title and
// clears the request.
extern int titleRequest;
constexpr int titlePlain = 1;
constexpr int titleWithStatus = 2;

// The loop state of the game's day (clock skip, status notice, countdown,
// worker); the window title reads its status notice.
extern ClockLoopState gameLoop;

// Siding, yes and no buttons of the prompt panel.
struct InstructionButton {
    i32 x, y, w, h;
    i32 sprite, hoverSprite;
    i32 track;
    i32 enabled;
};
// Rows as tables/button_words.h numbers them; a siding's row is
// tables/sidings.h's sidingButtonRow.
extern InstructionButton instructionButtons[instructionButtonRows];
