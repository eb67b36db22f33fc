/*
 * Prepares one game day from a DayChoice, in the order setUpDay runs. chooseDay writes the
 * settings into gC and the log header gL, loads and starts a replay, clears the deferred-block
 * state, sets the worker minute and frees trains that do not run. loadDay sets the start clock and
 * loads a save slot or a start preset Un, keeping the sound settings and log level across the
 * load. handOverToLoop resets the loop state but keeps its worker minute, and finishDaySetUp sets
 * up the buttons and converts older data. All steps share gC, gL, gD and the train table, so
 * loadDay depends on the sdataFlg chooseDay wrote.
 */
#include "play/day_setup.h"

#include <cstring>

#include "data/data_worker.h"
#include "data/game_file.h"
#include "data/file_names.h"
#include "data/log.h"
#include "data/operation_log_file.h"
#include "platform/sys/text.h"
#include "play/data_conversions.h"
#include "play/day_layout.h"
#include "play/operation_poll.h"
#include "play/operation_replay.h"
#include "play/play_state.h"
#include "sim/step.h"
#include "sim/train_table.h"
#include "tables/extra_class.h"
#include "tables/global_data.h"
#include "tables/menu_items.h"
#include "tables/names.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"

namespace {

// The start clock of a day that is not a delay-recovery run.
constexpr int startMinute = 180;
constexpr int firstWorkerMinute = 230;

// The header is rebuilt from gC but keeps its entry count; platform 0 is not copied.
void fillLogHeader() {
    const int entries = gL.XopCnt;
    gL = OperationLogHeader{};
    gL.sdataFlg = gC.sdataFlg;
    gL.chienTime = gC.chienTime;
    gL.runFlg = gC.runFlgCopy;
    gL.amaiFlg = gC.amaiFlg;
    for (int p = 1; p < 12; ++p) gL.platformClosed[p] = gC.platformClosed[p];
    gL.rinjiOpt = gC.rinjiOpt;
    gL.XopCnt = static_cast<i16>(entries);
}

// The options of the recorded day (its start comes from sdataFlg apart).
void takeSettingsFromLog() {
    gC.chienTime = gL.chienTime;
    gC.runFlg = gL.runFlg;
    gC.amaiFlg = gL.amaiFlg;
    gC.rinjiOpt = gL.rinjiOpt;
    for (int p = 1; p < 12; ++p) gC.platformClosed[p] = gL.platformClosed[p];
}

void settingsFromChoice(const DayChoice& c) {
    gC.runFlg = static_cast<i16>(c.runFlg);
    gC.amaiFlg = static_cast<i16>(c.amaiFlg);
    gC.platformClosed[0] = 0;
    // A platform is closed only when chosen and existing.
    for (int p = 1; p < 12; ++p) gC.platformClosed[p] = c.closed[p] && platformExists(p) ? 1 : 0;
    gC.rinjiOpt = static_cast<i16>(c.rinjiOpt);
    if (recoveryRun()) gC.chienTime = static_cast<i16>(c.chienTime);
    // A plain start (U0) is 0 here and in the log's header; it becomes 10
    // when the preset is loaded.
    gC.sdataFlg = static_cast<i16>(c.preset > 0 && !c.save ? presetSdataFlg + c.preset : 0);
    // The single line 21 starts the day closed to trains coming off it: route
    // setting counts the trains sent onto it up from -5 and opens it at the
    // fifth. A save or start preset loaded after this brings its own counters.
    gD.singleLineCount = -5;
    gD.singleLineNextMinute = 0;
    gD.singleLineDirection = 0;
    gC.runFlgCopy = gC.runFlg;
    fillLogHeader();
}

// Trains of extra classes that never run in this day leave the table.
void removeTrainsThatDoNotRun() {
    // The count is clamped so that a bad trainCount cannot index outside TrainDB.
    const int n = gD.trainCount < 0 ? 0 : (gD.trainCount > trainCountMax ? trainCountMax : gD.trainCount);
    for (int t = 0; t < n; ++t)
        if (trainDoesNotRun(TrainDB[t].extraClass, recoveryRun())) TrainDB[t].state = stateFree;
}

// The settings a loaded game file must not change: the player's sound
// settings and the log level.
struct KeptSettings {
    i32 musicVolume, effectsVolume;
    i16 muted, chimeOff, logLevel;
};

KeptSettings keepSettings() { return {gC.musicVolume, gC.effectsVolume, gC.muted, gC.chimeOff, gC.logLevel}; }

void restoreSettings(const KeptSettings& k) {
    gC.musicVolume = k.musicVolume;
    gC.effectsVolume = k.effectsVolume;
    gC.muted = k.muted;
    gC.chimeOff = k.chimeOff;
    gC.logLevel = k.logLevel;
}

// A result below -1 is fatal; -1 still restores the kept settings and refills the header, then
// returns setUpMissingSave so the day goes on from the start data.
int loadSave(const char* slot, ClockLoopState* loop, char* error, std::size_t errorSize) {
    const KeptSettings kept = keepSettings();
    const int r = loadGameFile(slot);
    if (r < -1) {
        formatText(error, errorSize, "セーブデータ回復中に継続不能なエラーが発生しました。");
        return setUpBadSave;
    }
    // Only a successful load with deferred blocks sets the worker minute, 55 minutes after the
    // loaded clock; `loop` is dereferenced here, so it must not be null.
    if (r == 0 && deferredBlockState.load() != 0) loop->dataWorkerMinute = static_cast<i16>(gD.gameClock + 55);
    restoreSettings(kept);
    fillLogHeader();
    return r == 0 ? 0 : setUpMissingSave;
}

int loadPreset(int preset, ClockLoopState* loop, char* error, std::size_t errorSize) {
    const KeptSettings kept = keepSettings();
    // The run mode and extra-train level of the choice are held across the load and written back
    // after it.
    const i16 rinjiOpt = gC.rinjiOpt, runFlg = gC.runFlg;
    char name[8];
    formatText(name, sizeof name, "U%d", preset);
    const int r = loadGameFile(name);
    // -1 gets the missing-file message with the file name, and below -1 the fatal one.
    if (r < 0) {
        if (r < -1)
            formatText(error, errorSize, "ゲームデータ初期設定中に継続不能なエラーが発生しました。");
        else {
            char file[dataFileNameBytes];
            startPresetFileName(file, sizeof file, name);
            formatText(error, errorSize, "必須ユーザゲームファイル：%sが存在しないか異常です。%d", file, r);
        }
        return setUpBadPreset;
    }
    if (deferredBlockState.load() != 0) loop->dataWorkerMinute = static_cast<i16>(gD.gameClock + 55);
    restoreSettings(kept);
    gC.rinjiOpt = rinjiOpt;
    gC.runFlg = runFlg;
    // Closures are taken from the log header gL, not from the loaded file.
    for (int p = 1; p < 12; ++p) gC.platformClosed[p] = gL.platformClosed[p];
    // Preset 0 is also the plain start and a replayed plain start; a recovery run then starts at
    // chienTime with the worker 30 minutes later, replacing the +55 set above.
    if (preset == 0) {
        takeSettingsFromLog();
        if (recoveryRun()) {
            gD.gameClock = gC.chienTime;
            loop->dataWorkerMinute = static_cast<i16>(gC.chienTime + 30);
        }
    }
    // Presets are written from a run with fixed platforms.
    leaveRestoredPlatformsOpen();
    return 0;
}

// The log's sdataFlg and settings overwrite those settingsFromChoice wrote from the choice.
int replayLogOf(const char* slot, char* error, std::size_t errorSize) {
    const int r = loadOperationLog(slot);
    if (r != 0) {
        formatText(error, errorSize, "【再現視聴】操作ログデータ回復中に継続不能なエラーが発生しました。");
        return setUpBadLog;
    }
    gC.sdataFlg = gL.sdataFlg;
    takeSettingsFromLog();
    // beginReplay logs what is wrong with the entries.
    if (beginReplay(gL.XopCnt) != 0) {
        formatText(error, errorSize, "【再現視聴】操作ログデータ回復中に継続不能なエラーが発生しました。");
        return setUpBadLog;
    }
    char line[160];
    formatText(line, sizeof line, "《再現モード》sdataFlg=%d,chienTime=%d,runFlg=%d,amaiFlg=%d,rinjiOpt=%d,XopCnt=%d",
               gL.sdataFlg, gL.chienTime, gL.runFlg, gL.amaiFlg, gL.rinjiOpt, gL.XopCnt);
    logInfo(line);
    return 0;
}

}  // namespace

// e.g. presetSdataFlg + 3 gives 3 and 0 gives 0; the result is not range-checked here, loadDay
// does that.
int recordedPreset(int sdataFlg) { return sdataFlg == 0 ? 0 : sdataFlg - presetSdataFlg; }

int chooseDay(const DayChoice& choice, ClockLoopState* loop, char* error, std::size_t errorSize) {
    if (errorSize > 0) error[0] = '\0';
    // The replay state is cleared first, so a day that is not a replay starts without one.
    replayState = 0;
    replayCursor = 0;
    gL.XopCnt = 0;
    // Settings come first so that replayLogOf can override them with the log's.
    settingsFromChoice(choice);
    if (choice.replay) {
        const int r = replayLogOf(choice.replay, error, errorSize);
        if (r != 0) return r;
    }
    // A save or preset loaded later in loadDay may set the deferred-block state again.
    deferredBlockState.store(0);
    // The worker minute is chienTime + 55 in a recovery run, else 230; loading may change it.
    loop->dataWorkerMinute = static_cast<i16>(recoveryRun() ? gC.chienTime + 55 : firstWorkerMinute);
    removeTrainsThatDoNotRun();
    return 0;
}

int loadDay(const DayChoice& choice, ClockLoopState* loop, char* error, std::size_t errorSize) {
    if (errorSize > 0) error[0] = '\0';
    // The clock is set before loading; a save or preset may overwrite it.
    gD.gameClock = static_cast<i16>(recoveryRun() ? gC.chienTime : startMinute);
    gD.subTick = 0;
    int result = 0;
    // A save outranks a replay and a preset; with neither and a preset of -1, no file is loaded
    // and the start data stay.
    if (choice.save) {
        result = loadSave(choice.save, loop, error, errorSize);
        if (result < 0) return result;
    } else if (choice.replay || choice.preset >= 0) {
        // A replay takes its preset from the sdataFlg that replayLogOf copied from the log.
        const int preset = choice.replay ? recordedPreset(gC.sdataFlg) : choice.preset;
        if (preset < 0 || preset > lastStartItem) {
            formatText(error, errorSize, "start preset U%d does not exist", preset);
            return setUpBadPreset;
        }
        gC.sdataFlg = static_cast<i16>(presetSdataFlg + preset);
        const int r = loadPreset(preset, loop, error, errorSize);
        if (r != 0) return r;
        // The trains that do not run are freed again once the preset is in; the save branch does
        // not repeat this.
        removeTrainsThatDoNotRun();
    }
    gD.subTick = 0;
    return result;
}

void handOverToLoop(ClockLoopState* loop) {
    // The worker minute set while loading must survive the reset of the loop state.
    const i16 workerMinute = loop->dataWorkerMinute;
    *loop = ClockLoopState{};
    loop->dataWorkerMinute = workerMinute;
    idlePass = 0;
    forceFullPass = 0;
    queuedOperation = 0;
    // The music slot follows the clock as loaded.
    periodMusic = MusicState{initialMusicSlot(gD.gameClock), 0};
    closedPlatformCount = 0;
    for (int p = 1; p < 12; ++p)
        if (gC.platformClosed[p]) ++closedPlatformCount;
    for (int k = 20; k < 30; ++k) arrivalTickStamp[k] = 0;
}

void finishDaySetUp() {
    // The buttons use the loaded layout first; convertDayData then converts and stamps the
    // version, so later version tests see the current one.
    setUpButtonPositions();
    convertDayData();
    // Editions after 2020 get 3 extra ticks per game minute, the others none.
    extraTicksPerMinute = editionYear > 2020 ? 3 : 0;
    DataWorkerHooks hooks;
    hooks.start = startDataWorker;
    hooks.finish = finishDataWorker;
    setDataWorkerHooks(hooks);
}

int setUpDay(const DayChoice& choice, ClockLoopState* loop, char* error, std::size_t errorSize) {
    const int chosen = chooseDay(choice, loop, error, errorSize);
    if (chosen != 0) return chosen;
    const int result = loadDay(choice, loop, error, errorSize);
    // setUpMissingSave is not an error: the set-up goes on and still returns it.
    if (result < 0) return result;
    handOverToLoop(loop);
    finishDaySetUp();
    return result;
}
