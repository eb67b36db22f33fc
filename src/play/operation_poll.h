// The operation of one pass of the game loop: clicks and key strokes from
// the decoders, input held over from idle passes, the replay's entries, the
// recording into gD.opLog and the route selection.
#pragma once

// The code seen during idle passes, for the next full pass; 0 none.
extern int queuedOperation;

// Where the operation reports of a pass come from: the decoded mouse report
// and the decoded key report of the game screen (-1 none). The input room
// installs its decoders, for the game's loop and for daysim's scripted player
// alike; without readers there is no input.
struct OperationInput {
    int (*mouse)() = nullptr;
    int (*key)() = nullptr;
};
void setOperationInput(const OperationInput& input);

// The game screen's pairings (input_pairing.h) on pendingClickOperation and
// heldKeyOperation: a click fires on its second report, or at once when read
// whole; a key (0 counts as 10) fires when it is released or replaced, and
// the key that replaced it is taken up by the next read. Each returns the
// fired code or -1.
int pairClick(int report);
int pairKey(int report);

// Once per pass (idlePass decides which kind). Returns a command code
// (201..255), a siding code while a train is picked for an instruction in a
// manual run, or 0.
int pollOperation();
