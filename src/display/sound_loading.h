// The sound-loading worker: loads the train and period sounds (slots 2..32)
// through the kit while the title menu runs, and the pass's handle of it.
#pragma once
#include "platform/sys/thread.h"

// The worker procedure: loads slots 2..32 in order (unless stopped), logs the end at log levels 2 and
// 3, clears soundWorkerBusy and returns 0.
unsigned soundSetupThread(void* unused);

// The pass's worker thread (game set-up joins it: finishSoundWorker).
extern WorkerThread soundWorker;

// Starts soundSetupThread on `worker`. When it cannot be started,
// soundWorkerBusy is cleared so that no way out waits for it. True when started.
bool startSoundWorker(WorkerThread* worker);
// Asks a running worker to load no further sound (it still logs its end and
// clears soundWorkerBusy). Only for the ways out of the menu that end the
// program: nothing plays slots 2..32 after them, and the slots the worker did
// not reach stay -1. The next startSoundWorker loads them all again.
void stopSoundWorker();
// Waits until a started worker has ended, and joins it.
void finishSoundWorker(WorkerThread* worker);
// Deletes every loaded sound of soundHandle and sets the slots to -1.
void releaseSounds();
