#include "demo_presets.h"

#include <unistd.h>

#include <cstring>

#include "data/data_worker.h"
#include "data/game_file.h"
#include "data/key_file.h"
#include "tables/names.h"
#include "tables/settings_record.h"
#include "data/start_data.h"
#include "platform/sys/clock.h"
#include "platform/sys/named_mutex.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "sim/game_clock.h"
#include "tables/global_data.h"
#include "sim/step.h"
#include "sim/train_table.h"

const PresetTime presetTimes[7] = {{"U0", 4 * 60 + 20}, {"U1", 8 * 60},  {"U2", 10 * 60}, {"U3", 12 * 60},
                                   {"U4", 15 * 60},      {"U5", 18 * 60}, {"U6", 20 * 60}};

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
            run.messages->push_back(std::string("user/") + filePrefix + p.name + ".bin: cannot be written");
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

int loadGameFolderDay(const char* preset, int runFlg, int rinjiOpt, ClockLoopState* loop, Messages& messages) {
    copyText(filePrefix, filePrefixSize, "Re2022User");
    gC = SettingsRecord{};
    gC.logLevel = 0;
    platformCount = 11;
    CreateMutexA(mutexTrainDB);
    CreateMutexA(mutexZahyo);
    CreateMutexA(mutexZaisen);
    char name[32], error[256];
    formatText(name, sizeof name, "%sk.cnf", productCode);
    if (loadKeyFile(name, &keyTexts, error, sizeof error) != 0) {
        messages.push_back(std::string("the key file of the game folder cannot be read"));
        return -1;
    }
    stopDataWorker();
    resetDeferredData();
    resetTrainTable();
    gD.trainCount = 0;
    if (loadStartData("demodata") != 0) {
        messages.push_back("the start data of the game folder cannot be read");
        return -1;
    }
    if (preset && loadGameFile(preset) != 0) {
        messages.push_back(std::string("start preset ") + preset + " cannot be loaded");
        return -1;
    }
    gC.runFlg = static_cast<i16>(runFlg);
    gC.rinjiOpt = static_cast<i16>(rinjiOpt);
    gC.amaiFlg = 0;
    for (i16& p : gC.platformClosed) p = 0;
    closedPlatformCount = 0;
    for (int& s : arrivalTickStamp) s = 0;
    extraTicksPerMinute = 3;
    gD.singleLineCount = -5;
    gD.singleLineNextMinute = 0;
    gD.singleLineDirection = 0;
    if (!preset) gD.gameClock = 180;
    gD.subTick = 0;
    gD.dataVersion = 1510;
    *loop = ClockLoopState{};
    loop->dataWorkerMinute = static_cast<i16>(deferredBlockState.load() != 0 ? gD.gameClock + 55 : 230);
    setDataWorkerInline(true);
    DataWorkerHooks hooks;
    hooks.start = startDataWorker;
    hooks.exitCode = dataWorkerExitCode;
    hooks.finish = finishDataWorker;
    setDataWorkerHooks(hooks);
    return 0;
}

int writePresets(const std::string& outDir, Messages& messages) {
    FolderGuard guard;
    if (chdir(outDir.c_str()) != 0) {
        messages.push_back(outDir + ": cannot be entered");
        return -1;
    }
    makeFolder("user");
    ClockLoopState loop;
    if (loadGameFolderDay(nullptr, 0, noExtraLevel, &loop, messages) != 0) return -1;
    setClockHooks(ClockHooks{nullptr, [](int) {}});
    PresetRun run{0, 0, &messages};
    DayOptions options;
    options.onMinute = savePresetsOnTime;
    options.context = &run;
    DaySummary summary;
    runDay(loop, options, &summary);
    setClockHooks(ClockHooks{nullptr, nullptr});
    stopDataWorker();
    setDataWorkerHooks(DataWorkerHooks{});
    clearKeyTexts(&keyTexts);
    // The run's own log is no part of the game folder.
    char log[64];
    formatText(log, sizeof log, "%sx.log", filePrefix);
    removeFile(log);
    if (run.next < 7) {
        messages.push_back(std::string("the day ended before the start time of preset ") + presetTimes[run.next].name);
        return -1;
    }
    return run.failed ? -1 : 0;
}
