#include "display/sound_loading.h"

#include "data/log.h"
#include "display/asset_paths.h"
#include "display/display_state.h"
#include "display/train_sounds.h"
#include "platform/kit/sound.h"
#include "platform/sys/text.h"
#include "tables/settings_record.h"

#include <atomic>

WorkerThread soundWorker;

namespace {

constexpr int firstWorkerSlot = 2;
constexpr int soundVoices = 3;

// Set by a way out of the menu that ends the program; cleared at each start.
std::atomic<bool> stopRequested{false};

}  // namespace

unsigned soundSetupThread(void*) {
    for (int n = firstWorkerSlot; n <= soundSlotLast; ++n) {
        if (stopRequested.load(std::memory_order_relaxed)) break;
        char name[32];
        char path[256];
        formatText(name, sizeof name, "tr%02d.ogg", n);
        archiveAssetPath(path, sizeof path, name);
        soundHandle[n] = LoadSoundFile(path, soundVoices, -1);
    }
    if (gC.logLevel == 2 || gC.logLevel == 3) {
        char line[510];
        formatText(line, sizeof line, "%s", "サウンドファイルのセットアップを終了しました");
        appendLogLine(line);
    }
    soundWorkerBusy = 0;
    return 0;
}

bool startSoundWorker(WorkerThread* worker) {
    stopRequested.store(false, std::memory_order_relaxed);
    if (worker->start(soundSetupThread, nullptr)) return true;
    soundWorkerBusy = 0;
    return false;
}

void stopSoundWorker() { stopRequested.store(true, std::memory_order_relaxed); }

// Waits until the worker has ended by joining it rather than polling it
// with short waits: in real time the wait is the same, and a virtual clock
// (headless runs) does not run on by however long the loading takes, which
// would make the moment play starts depend on the machine's speed.
void finishSoundWorker(WorkerThread* worker) { worker->join(); }

void releaseSounds() {
    for (int slot = 1; slot <= soundSlotLast; ++slot) {
        if (soundHandle[slot] != -1) DeleteSound(soundHandle[slot]);
        soundHandle[slot] = -1;
    }
}
