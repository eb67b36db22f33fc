/*
 * Turns the operation code of one pass into changes of shared game state. dispatchCommand applies
 * the run-mode toggle and setting steps for every code. Then, in a manual mode with a train
 * picked, it hands the code to instructTrain; otherwise yes, no and siding codes only undo the
 * last operation. An instruction ends by clearing the selection and forcing a full pass.
 */
#include "play/commands.h"

#include "data/log.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"
#include "display/display_state.h"
#include "display/sound_sink.h"
#include "display/train_sounds.h"
#include "platform/sys/text.h"
#include "play/operation_codes.h"
#include "play/operation_record.h"
#include "play/operation_select.h"
#include "play/play_state.h"
#include "tables/global_data.h"
#include "sim/siding_orders.h"
#include "sim/track_rules.h"
#include "tables/sidings.h"

namespace {

struct RunModeSwitch {
    i16 from, to;
    const char* line;
};

// Each listed mode pairs with the mode a toggle leads to, and with the log line naming it. A mode
// not listed stays as it is, though the title still refreshes.
constexpr RunModeSwitch runModeSwitches[] = {
    {runAutomatic1, runManual, "※※※※※ 【手動】に切り替えました。（通常実行） ※※※※※"},
    {runAutomatic2, runManual, "※※※※※ 【手動】に切り替えました。（通常実行） ※※※※※"},
    {runAutomatic2Recovery, runManualRecovery, "※※※※※ 【手動】に切り替えました。（遅延回復） ※※※※※"},
    {runManual, runAutomatic2, "※※※※※ 【自動２】に切り替えました。（通常実行） ※※※※※"},
    {runManualRecovery, runAutomatic2Recovery, "※※※※※ 【自動２】に切り替えました。（遅延回復） ※※※※※"},
};

void toggleManual() {
    for (const RunModeSwitch& s : runModeSwitches) {
        if (gC.runFlg != s.from) continue;
        gC.runFlg = s.to;
        logAlways(s.line);
        break;
    }
    titleRequest = titleWithStatus;
    forceFullPass = 1;
}

template <typename T>
void stepSetting(T& value, int delta) {
    const int v = value + delta;
    if (v >= settingMin && v <= settingMax) value = static_cast<T>(v);
}

// The music now playing follows the volume, unless it is fading out.
void applyMusicVolume() {
    if (periodMusic.fade != 0) return;
    soundSink().setVolume(periodMusic.slot, musicVolumeLevel());
}

void changeSettings(int code) {
    if (code == opSpeedUp) stepSetting(gC.speedSetting, 1);
    if (code == opSpeedDown) stepSetting(gC.speedSetting, -1);
    if (code == opMusicUp || code == opMusicDown) {
        stepSetting(gC.musicVolume, code == opMusicUp ? 1 : -1);
        applyMusicVolume();
    }
    if (code == opEffectsUp) stepSetting(gC.effectsVolume, 1);
    if (code == opEffectsDown) stepSetting(gC.effectsVolume, -1);
    if (code == opMute) {
        gC.muted = gC.muted ? 0 : 1;
        applyMusicVolume();
    }
}

// The first platform marked highlightInstruction (the picked train's), or -1.
int markedPlatform() {
    // The scan stops at platformCount when it lies within the locations, else at the last
    // location. A negative count scans all of them.
    const int last = platformCount >= 0 && platformCount < locationCount ? platformCount : locationCount - 1;
    for (int p = 0; p <= last; ++p)
        if (gD.trackHighlight[p] == highlightInstruction) return p;
    return -1;
}

DepartureBoard& boardOf(int platform) { return gD.departureBoards[boardOfPlatform(platform)]; }

void endInstruction() {
    gD.selection = -1;
    forceFullPass = 1;
}

// Clears the mark, or takes the operation back when there is none.
void clearMarkOrUndo(int marked) {
    if (marked >= 0) gD.trackHighlight[marked] = 0;
    else undoLastOperation();
}

void holdOrRelease(TrainRecord& t, int marked) {
    // A held train is released: it leaves at its scheduled time if that is still ahead, else at
    // clock + 1, so clock 600 and departure 590 give 601. Holding sets the held value and restarts
    // progress. Either way the mark is cleared, with the board's flash set to 0 on release and -1
    // on hold.
    if (t.nextTime == nextTimeHeld) {
        t.nextTime = t.schedDeparture > gD.gameClock ? t.schedDeparture : static_cast<i16>(gD.gameClock + 1);
        if (marked >= 0) {
            boardOf(marked).flash = 0;
            gD.trackHighlight[marked] = 0;
        }
    } else {
        if (marked >= 0) {
            boardOf(marked).flash = -1;
            gD.trackHighlight[marked] = 0;
        }
        t.nextTime = nextTimeHeld;
        t.progress = 0;
    }
}

void sendToSiding(i16 train, int siding, int marked) {
    const int row = sidingButtonRow(siding);
    // A siding whose button is missing or not enabled (enabled == 1) is refused: the mark is
    // cleared, or the operation undone when there is none.
    if (row < 0 || instructionButtons[row].enabled != 1) {
        clearMarkOrUndo(marked);
        return;
    }
    const int rc = addViaPathEx(train, static_cast<i16>(siding));
    const TrainRecord& t = TrainDB[train];
    char line[256];
    formatText(line, sizeof line, "%d 番線の %d 列車を %d 線に退避　rc=%d", t.location, t.trainNo, siding, rc);
    logAlways(line);
    if (marked >= 0) {
        boardOf(marked).flash = 0;
        gD.trackHighlight[marked] = 0;
    }
    gD.trackHighlight[siding] = highlightShort;
}

void instructTrain(int code) {
    // A pick is stored as -100 minus the train's index, so selection -103 names train 3.
    const int t = -100 - gD.selection;
    if (t < 0 || t >= gD.trainCount || t >= trainCountMax) {
        // A pick that names no train ends without effect.
        if (code == opYes || code == opNo || isSiding(code)) {
            undoLastOperation();
            endInstruction();
        }
        return;
    }
    TrainRecord& train = TrainDB[t];
    const int marked = markedPlatform();
    // Yes holds or releases only a stabled train or one at a platform. Any other yes, and any no,
    // clears the mark or undoes. Codes other than yes, no and a siding leave the pick in place.
    if (code == opYes && (train.state == stateStabled || train.state == stateAtPlatform)) {
        holdOrRelease(train, marked);
        endInstruction();
    } else if (code == opYes || code == opNo) {
        clearMarkOrUndo(marked);
        endInstruction();
    } else if (isSiding(code)) {
        if (train.state == stateAtPlatform || train.state == stateAwaitingChoice) sendToSiding(static_cast<i16>(t), code, marked);
        else undoLastOperation();
        endInstruction();
    }
}

}  // namespace

void dispatchCommand(int code) {
    if (code == 0) return;
    if (code == opToggleManual) toggleManual();
    changeSettings(code);
    if (manualRun() && gD.selection <= -100) {
        instructTrain(code);
        return;
    }
    // Without a manual pick, these codes take back the last operation.
    if (code == opYes || code == opNo || isSiding(code)) undoLastOperation();
}
