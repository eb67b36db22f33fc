// The operation of one pass of the game loop: clicks and key strokes from
// the decoders, input held over from idle passes, the replay's entries, the
// recording into gD.opLog and the route selection.
#pragma once

// The code seen during idle passes, for the next full pass; 0 none.
extern int queuedOperation;

// Where the operation reports of a pass come from: the decoded mouse report
// and the decoded key report of the game screen (-1 none). A loop with a
// window installs its decoders; without readers there is no input.
struct OperationInput {
    int (*mouse)() = nullptr;
    int (*key)() = nullptr;
};
void setOperationInput(const OperationInput& input);

// Pairs one mouse report: a report equal to the pending one fires (the
// pending click is cleared), another one becomes pending. -1 leaves it. A
// whole click (+ wholeClickOffset) fires at once and clears the pending one.
// Returns the fired code or -1.
int pairClick(int report);
// Pairs one key report (0 counts as 10): a key fires when it is released
// or replaced. Returns the fired code or -1.
int pairKey(int report);

// Once per pass (idlePass decides which kind). Returns a command code
// (201..255), a siding code while a train is picked for an instruction in a
// manual run, or 0.
int pollOperation();
