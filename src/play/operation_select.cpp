#include "play/operation_select.h"

#include "tables/run_mode.h"
#include "tables/settings_record.h"
#include "display/sound_sink.h"
#include "display/train_sounds.h"
#include "platform/sys/text.h"
#include "play/operation_record.h"
#include "play/play_state.h"
#include "sim/admission.h"
#include "tables/global_data.h"
#include "sim/track_rules.h"
#include "sim/zaisen.h"

namespace {

constexpr i16 promptErrorPasses = 10;

int lastPlatformIndex() { return platformCount >= 0 && platformCount < locationCount ? platformCount : locationCount - 1; }

bool isPlatform(int c) { return c >= 0 && c <= lastPlatformIndex(); }

bool platformClosed(int p) { return p >= 1 && p < 12 && gC.platformClosed[p] != 0; }

// A train index of the table that holds a train.
bool liveTrain(int t) { return t >= 0 && t < gD.trainCount && t < trainCountMax && TrainDB[t].state != stateFree; }

void clearHighlights() {
    for (i16& h : gD.trackHighlight) h = 0;
}

// A refusal without a message: the operation of this pass leaves the log.
void refuseQuietly() { undoLastOperation(); }

// A siding or approach track: select its waiting train, if it has one.
void pickWaitingTrack(int c) {
    if (c >= locationCount || !liveTrain(gD.waitingTrain[c])) {
        refuseQuietly();
        return;
    }
    selectWaitingTrack(c);
}

// No waiting track selected: a platform click picks its standing train (manual runs).
void pickStandingTrain(int c) {
    if (!manualRun() || gD.trackHighlight[c] != 0 || platformClosed(c)) {
        refuseQuietly();
        return;
    }
    const i16 t = zaisenStandingTrain(static_cast<i16>(c));
    if (t >= 0) {
        gD.selection = static_cast<i16>(-100 - t);
        clearHighlights();
        gD.trackHighlight[c] = highlightInstruction;
        return;
    }
    gD.selection = -1;
    for (int p = 0; p <= lastPlatformIndex(); ++p)
        if (gD.trackHighlight[p] >= 100) gD.trackHighlight[p] = 0;
    playRefusalSound();
    refuseQuietly();
}

// The selected waiting track's train is to enter platform p.
void choosePlatform(int k, int p) {
    const i16 t = gD.waitingTrain[k];
    if (!liveTrain(t)) {
        // The train no longer waits there: the selection ends.
        gD.selection = -1;
        clearHighlights();
        refuseQuietly();
        return;
    }
    if (assignArrivalPlatform(t, static_cast<i16>(p)) >= 0) {
        gD.waitingTrain[k] = noTrain;
        gD.selection = -1;
        clearHighlights();
        gD.trackHighlight[p] = highlightShort;
        return;
    }
    copyText(gD.promptErrorText, sizeof gD.promptErrorText, "エラー：選択された番線には入ることができません");
    gD.promptErrorTimer = promptErrorPasses;
    playRefusalSound();
    undoLastOperation();
    gD.trackHighlight[p] = highlightShort;
}

}  // namespace

bool isSidingCode(int c) { return sidingButtonRow(c) >= 0; }

void playRefusalSound() {
    soundSink().setVolume(soundSlotRefused, effectVolume());
    soundSink().play(soundSlotRefused);
}

void selectWaitingTrack(int k) {
    if (k < 0 || k >= locationCount) return;
    gD.selection = static_cast<i16>(k);
    clearHighlights();
    gD.trackHighlight[k] = highlightSelected;
    const i16 t = gD.waitingTrain[k];
    for (int p = 0; p <= lastPlatformIndex(); ++p) {
        const int r = canEnterTrack(t, static_cast<i16>(p));
        if (r == 0) gD.trackHighlight[p] = highlightSelected;
        if (r == 1) gD.trackHighlight[p] = highlightManualOnly;
    }
}

int routeTrackCode(int c) {
    if (c < 0 || c >= locationCount) {
        refuseQuietly();
        return 0;
    }
    const int sel = gD.selection;
    if (manualRun() && sel <= -100 && isSidingCode(c)) return c;
    // A selection that names no waiting track counts as none.
    const int k = sel >= 0 && sel < locationCount ? sel : -1;
    if (!isPlatform(c)) {
        pickWaitingTrack(c);
        return 0;
    }
    if (k < 0) {
        pickStandingTrain(c);
        return 0;
    }
    if (platformClosed(c)) return 0;
    choosePlatform(k, c);
    return 0;
}
