#include "play/prompt_model.h"

#include "data/log.h"
#include "play/play_state.h"
#include "sim/admission.h"
#include "sim/zaisen.h"
#include "tables/global_data.h"
#include "tables/sidings.h"

namespace {


int lastPlatform() { return platformCount >= 0 && platformCount < locationCount ? platformCount : locationCount - 1; }

// Collects the waiting tracks; the first one seen after a finished replay
// ends replay-watch mode unless a delay-recovery goal was reached.
void scanWaiting(PromptWaiting& w) {
    w.count = 0;
    for (int k = lastPlatform() + 1; k < locationCount; ++k) {
        if (gD.waitingTrain[k] < 0) continue;
        if (w.count < promptWaitingMax) w.track[w.count++] = k;
        if (replayState == 2 && gD.recoveryTime == 0) {
            replayState = 0;
            logAlways("※※※※※ 再現視聴モードを解除しました ※※※※※");
            titleRequest = titlePlain;
        }
    }
}

void fadeHighlights() {
    for (i16& h : gD.trackHighlight)
        if (h >= 1 && h <= 99) --h;
}

void disableSidingButtons() {
    for (int row = 0; row < sidingButtonRows; ++row) instructionButtons[row].enabled = 0;
}

// The instruction pick: dropped when its mark has gone or its train no longer
// stands first at the platform; else the siding buttons it may use.
PromptPanel instructionModel() {
    int k = -1;
    for (int p = 0; p <= lastPlatform() && k < 0; ++p)
        if (gD.trackHighlight[p] == highlightInstruction) k = p;
    if (k < 0) {
        gD.selection = -1;
        return PromptPanel::none;
    }
    const int t = -100 - gD.selection;
    if (t >= gD.trainCount || t >= trainCountMax || zaisenStandingTrain(static_cast<i16>(k)) != t) {
        gD.selection = -1;
        gD.trackHighlight[k] = 0;
        return PromptPanel::none;
    }
    if (TrainDB[t].shuntPermit() != shuntAllowed) {
        disableSidingButtons();
        return PromptPanel::instruction;
    }
    for (int row = 0; row < sidingButtonRows; ++row) {
        InstructionButton& b = instructionButtons[row];
        if (b.x == -1) continue;
        b.enabled = canEnterTrack(static_cast<i16>(t), static_cast<i16>(buttonRowSiding(row))) == 0 ? 1 : 0;
    }
    return PromptPanel::instruction;
}

// The error line of a request panel counts down while it shows: a timer of
// n shows it in n passes, the last one taking the timer to 0.
bool countErrorLine() {
    if (gD.promptErrorTimer <= 0) return false;
    --gD.promptErrorTimer;
    return true;
}

}  // namespace

PromptPanel updatePromptModel(ClockLoopState& loop, PromptWaiting* waiting) {
    PromptWaiting local;
    PromptWaiting& w = waiting ? *waiting : local;
    scanWaiting(w);
    w.errorLine = false;
    fadeHighlights();
    PromptPanel panel = PromptPanel::none;
    if (gD.selection <= -100) {
        panel = instructionModel();
    } else if (w.count > 0 && gD.selection < 0) {
        panel = PromptPanel::pickTrain;
        w.errorLine = countErrorLine();
    } else if (gD.selection >= 0) {
        panel = PromptPanel::givePlatform;
        w.errorLine = countErrorLine();
    } else if (loop.statusTimer > 0) {
        panel = PromptPanel::statusNotice;
    }
    if (loop.statusTimer > 0) --loop.statusTimer;
    return panel;
}
