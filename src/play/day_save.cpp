#include "play/day_save.h"

#include "data/data_worker.h"
#include "data/game_file.h"
#include "play/play_state.h"

namespace {

// Lets the deferred-data worker finish and merge now.
void settleDeferredData(ClockLoopState* loop) {
    if ((!loop || loop->workerNumber == 0) && startDataWorker() != 0) return;
    finishDataWorker();
    if (loop) {
        loop->workerNumber = 0;
        loop->dataWorkerMinute = -1;
    }
}

bool mergePending() { return deferredBlockState.load() != 0 && dataWorkerDone.load() == 0; }

}  // namespace

int saveDayNow(const char* slot, const char* title, ClockLoopState* loop) {
    if (replayState != 0 || !mergePending()) return saveGameFile(slot, title, replayState != 0);
    // A restored game still waits for its deferred trains: they are merged
    // now and saved with the rest (refused, and logged so, if they cannot be).
    settleDeferredData(loop);
    return saveGameFileAfterMerge(slot, title);
}
