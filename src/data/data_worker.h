// The deferred-data worker. Started by sim's game clock at its worker minute
// (inside the model pass, in the game and in daysim alike, through the hooks
// play installs), it deciphers and decodes the pending train-record block (the
// start data's tdB, or the tsB of a loaded game file) into buffers of its own
// and touches no table. The clock's once-per-pass poll then finishes it on the
// main thread:
// the decoded records are merged into TrainDB under the TrainDB lock, so the
// merge always lands on the same tick.
#pragma once
#include "data/cipher.h"
#include "tables/train_record.h"

// Starts the worker (gameDataUpdateThread) on the pending block: the pending
// buffer passes to the worker. Returns 0, or -1 when a worker is still
// attached or the thread cannot start.
int startDataWorker();

// Waits for a started worker to end. Returns 0, or -1 when none was started.
int waitForDataWorker();

// Whether a started worker is still decoding (does not wait).
bool dataWorkerRunning();

// The loop's poll: nothing until a worker has been started; then it waits
// for the worker to end (it normally ended long before, the decode takes
// milliseconds) and merges its result on this thread: the start data's tdB
// records (applyTdB), or a loaded game's tsB records (applyTsB) with the
// start data's tdB dropped. A block that did not decode, or a tsB block too
// short to hold records, is dropped unmerged. It logs the progress lines and
// sets dataWorkerDone. So the merge happens on the first poll after the
// start, whatever the machine's speed.
void finishDataWorker();

// Every way out of a game: joins a worker and drops its result.
void stopDataWorker();

// Tests: run the worker's decode inline on the calling thread at start.
void setDataWorkerInline(bool inlineRun);

// The worker's entry: decodes the job that startDataWorker handed it.
unsigned gameDataUpdateThread(void* job);

// Waits for a started worker and gives its decoded tdB records (plain), for a
// save made before the merge. Returns 0 with `*plain` set (null when there
// was no block or it did not decode), or -1 when no tdB worker was started.
int dataWorkerTdBResult(const Buffer** plain);
