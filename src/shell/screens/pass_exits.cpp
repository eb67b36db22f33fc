#include "shell/screens/pass_exits.h"

#include "data/data_worker.h"
#include "data/game_file.h"
#include "data/log.h"
#include "data/settings_file.h"
#include "platform/sys/text.h"
#include "play/play_state.h"
#include "shell/pass_state.h"
#include "shell/screens/menu_resources.h"
#include "shell/termination_log.h"
#include "shell/window_title.h"
#include "tables/settings_record.h"

void logWithOptions(const char* text) {
    char line[250];
    formatText(line, sizeof line, "%s  %s", text, optionSummary);
    appendModeMarks(line, sizeof line);
    logAlways(line);
}

void endGamePass() { endKitForPass(); }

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

int saveGameNow(const char* slot, ClockLoopState* loop) {
    // The header names the day by its option summary, which the slot cards
    // cut into their two lines.
    if (replayState != 0 || !mergePending()) return saveGameFile(slot, optionSummary, replayState != 0);
    // A restored game still waits for its deferred trains: they are merged
    // now and saved with the rest (refused, and logged so, if they cannot be).
    settleDeferredData(loop);
    return saveGameFileAfterMerge(slot, optionSummary);
}

int gameScreenClosed(ClockLoopState* loop) {
    logTerminationSignal();
    saveGameNow("11", loop);
    saveEnvironment();
    logWithOptions("ゲーム画面が閉じられました。");
    endGamePass();
    return -1;
}

int endingScreenClosed() {
    logTerminationSignal();
    logAlways("エンディング画面が閉じられました。");
    endGamePass();
    return -1;
}
