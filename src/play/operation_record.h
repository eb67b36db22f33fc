// The operation log of the day, gD.opLog: every track choice and instruction
// with the game time of the pass that carried it out.
#pragma once

// Codes that are recorded: tracks 0..30, yes, no and the run-mode switch.
bool isRecordedCode(int code);

// Starts a pass: nothing is recorded in it yet.
void beginOperationPass();

// Appends (gameClock, subTick, code) and writes the debug log line. A full
// log (4095 entries) keeps what it has and stores nothing more; the caller
// carries the operation out all the same. True when stored.
bool recordOperation(int code);

// Takes back the entry recorded in this pass, in live play only; without
// such an entry (nothing recorded, a full log, a replay) nothing changes.
void undoLastOperation();
