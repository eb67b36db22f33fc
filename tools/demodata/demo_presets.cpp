#include "demo_presets.h"

#include "demo_day.h"

#include <unistd.h>

#include <cstring>

#include "data/data_worker.h"
#include "data/file_names.h"
#include "data/game_file.h"
#include "data/key_file.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "play/day_setup.h"
#include "tables/global_data.h"
#include "tables/names.h"

const PresetTime presetTimes[7] = {{"U0", 4 * 60 + 20}, {"U1", 8 * 60},  {"U2", 10 * 60}, {"U3", 12 * 60},
                                   {"U4", 15 * 60},      {"U5", 18 * 60}, {"U6", 20 * 60}};

const PresetEdition presetEditions[2] = {{"Re2022User", editionYearDefault}, {"Hx2019User", 2019}};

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
    int next = 0;  // index into presetTimes
    int failed = 0;
    Messages* messages;
};

void savePresetsOnTime(void* context, int minute) {
    PresetRun& run = *static_cast<PresetRun*>(context);
    while (run.next < 7 && minute >= presetTimes[run.next].minute) {
        const PresetTime& p = presetTimes[run.next++];
        // The clock may have skipped idle minutes past the start time: nothing
        // moved in them, so the preset is the day at that very minute.
        const i16 clock = gD.gameClock, tick = gD.subTick;
        if (minute > p.minute) {
            gD.gameClock = static_cast<i16>(p.minute);
            gD.subTick = 0;
        }
        if (saveStartPreset(p.name, "") != 0) {
            ++run.failed;
            char file[dataFileNameBytes];
            startPresetFileName(file, sizeof file, p.name);
            run.messages->push_back(std::string(file) + ": cannot be written");
        }
        gD.gameClock = clock;
        gD.subTick = tick;
    }
    if (run.next == 7) {
        // Every preset is written: the rest of the day is not needed.
        for (int t = 0; t < gD.trainCount; ++t) TrainDB[t].state = stateFree;
    }
}

}  // namespace

int loadGameFolderDay(const char* preset, int runFlg, int rinjiOpt, ClockLoopState* loop, Messages& messages,
                      const PresetEdition& edition) {
    char error[256];
    // The edition is the program's from its start, as the game has it.
    editionYear = edition.year;
    if (openGameFolder("demodata", 0, error, sizeof error) != 0) {
        char text[768];
        cp932ToUtf8(error, text, sizeof text);
        messages.push_back(std::string("the game folder cannot be opened: ") + text);
        return -1;
    }
    copyText(filePrefix, filePrefixSize, edition.filePrefix);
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
int writeEditionPresets(const PresetEdition& edition, Messages& messages) {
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
    if (run.next < 7) {
        messages.push_back(std::string("the day of edition ") + std::to_string(edition.year) +
                           " ended before the start time of preset " + presetTimes[run.next].name);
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
    for (const PresetEdition& edition : presetEditions)
        if (writeEditionPresets(edition, messages) != 0) result = -1;
    // The runs' own logs are no part of the game folder (the start data is
    // read under the game's prefix before an edition's own is set).
    for (const PresetEdition& edition : presetEditions) {
        char log[64];
        logFileName(log, sizeof log, edition.filePrefix);
        removeFile(log);
    }
    copyText(filePrefix, filePrefixSize, presetEditions[0].filePrefix);
    editionYear = presetEditions[0].year;
    return result;
}
