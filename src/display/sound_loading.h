// The sound-loading worker: loads the train and period sounds (slots 2..32)
// through the kit while the title menu runs, and the pass's handle of it.
#pragma once
#include "platform/sys/thread.h"

// The worker procedure: loads slots 2..32, logs the end at log levels 2 and
// 3, clears soundWorkerBusy and returns 0.
unsigned soundSetupThread(void* unused);

// The pass's worker thread (game set-up waits on its exit code).
extern WorkerThread soundWorker;

// Starts soundSetupThread on `worker`. When it cannot be started,
// soundWorkerBusy is cleared so that no way out waits for it. True when started.
bool startSoundWorker(WorkerThread* worker);
// Waits in steps of 50 ms while a started worker is busy, then joins it.
void finishSoundWorker(WorkerThread* worker);
// Deletes every loaded sound of soundHandle and sets the slots to -1.
void releaseSounds();
