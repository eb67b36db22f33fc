#include "demo_presets.h"

#include "demo_day.h"

#include <unistd.h>

#include <cstring>

#include "data/data_worker.h"
#include "data/file_names.h"
#include "data/game_file.h"
#include "data/key_file.h"
#include "data/log.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "play/day_setup.h"
#include "play/pass_start.h"
#include "tables/global_data.h"
#include "tables/names.h"

std::string presetName(int preset) { return "U" + std::to_string(preset); }

namespace {

// The extra-train level of the run that makes the presets: none, so that
// every extra train is still in them for whatever level the player picks.
constexpr int noExtraLevel = -1;

// Back to the folder it was in when it goes out of scope.
class FolderGuard {
public:
    FolderGuard() { ok_ = getcwd(before_, sizeof before_) != nullptr; }
    ~FolderGuard() {
        if (ok_ && chdir(before_) != 0) ok_ = false;
    }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

private:
    char before_[4096] = {};
    bool ok_ = false;
};

struct PresetRun {
    int next = 0;  // the next start choice, whose preset is still to be written
    int failed = 0;
    Messages* messages;
};

void savePresetsOnTime(void* context, int minute) {
    PresetRun& run = *static_cast<PresetRun*>(context);
    while (run.next <= lastStartItem && minute >= startChoices[run.next].minute) {
        const StartChoice& c = startChoices[run.next++];
        const std::string name = presetName(c.item);
        // The clock may have skipped idle minutes past the start time: nothing
        // moved in them, so the preset is the day at that very minute.
        const i16 clock = gD.gameClock, tick = gD.subTick;
        if (minute > c.minute) {
            gD.gameClock = static_cast<i16>(c.minute);
            gD.subTick = 0;
        }
        if (saveStartPreset(name.c_str(), "") != 0) {
            ++run.failed;
            char file[dataFileNameBytes];
            startPresetFileName(file, sizeof file, name.c_str());
            run.messages->push_back(std::string(file) + ": cannot be written");
        }
        gD.gameClock = clock;
        gD.subTick = tick;
    }
    if (run.next > lastStartItem) {
        // Every preset is written: the rest of the day is not needed.
        for (int t = 0; t < gD.trainCount; ++t) TrainDB[t].state = stateFree;
    }
}

}  // namespace

int loadGameFolderDay(const char* preset, int runFlg, int rinjiOpt, ClockLoopState* loop, Messages& messages,
                      int edition) {
    char error[256];
    if (openGameFolder("demodata", edition, 0, error, sizeof error) != 0) {
        char text[768];
        cp932ToUtf8(error, text, sizeof text);
        messages.push_back(std::string("the game folder cannot be opened: ") + text);
        return -1;
    }
    DayChoice choice;
    choice.runFlg = runFlg;
    choice.rinjiOpt = rinjiOpt;
    choice.preset = preset ? preset[1] - '0' : -1;
    if (setUpDay(choice, loop, error, sizeof error) != 0) {
        messages.push_back(std::string("start preset ") + (preset ? preset : "-") + " cannot be loaded");
        return -1;
    }
    setDataWorkerInline(true);
    return 0;
}

namespace {

// The presets of one edition: its day from the start data, saved at each start minute.
int writeEditionPresets(int edition, Messages& messages) {
    ClockLoopState loop;
    if (loadGameFolderDay(nullptr, 0, noExtraLevel, &loop, messages, edition) != 0) return -1;
    PresetRun run{0, 0, &messages};
    DayOptions options;
    options.onMinute = savePresetsOnTime;
    options.context = &run;
    DaySummary summary;
    runDayWithoutWaits(loop, options, &summary);
    stopDataWorker();
    setDataWorkerHooks(DataWorkerHooks{});
    clearKeyTexts(&keyTexts);
    if (run.next <= lastStartItem) {
        messages.push_back(std::string("the day of edition ") + std::to_string(edition) +
                           " ended before the start time of preset " + presetName(run.next));
        return -1;
    }
    return run.failed ? -1 : 0;
}

}  // namespace

int writePresets(const std::string& outDir, Messages& messages) {
    FolderGuard guard;
    if (chdir(outDir.c_str()) != 0) {
        messages.push_back(outDir + ": cannot be entered");
        return -1;
    }
    makeFolder(userFolder);
    int result = 0;
    for (int edition : presetEditions) {
        if (writeEditionPresets(edition, messages) != 0) result = -1;
        // The run's own log is no part of the game folder.
        char log[64];
        logFileName(log, sizeof log);
        removeFile(log);
    }
    useEditionNames(editionYearDefault);
    return result;
}
