#include "play/operation_poll.h"

#include "play/input_pairing.h"
#include "play/operation_codes.h"
#include "play/operation_record.h"
#include "play/operation_replay.h"
#include "play/operation_select.h"
#include "play/play_state.h"

int queuedOperation;

namespace {

OperationInput operationInput;

int mouseReport() { return operationInput.mouse ? operationInput.mouse() : opNone; }
int keyReport() { return operationInput.key ? operationInput.key() : opNone; }

// During a replay the log gives every track choice and instruction; the
// player keeps speed, volumes, mute and Esc.
bool droppedWhileReplaying(int code) {
    return code <= 200 || code == opYes || code == opNo || code == opToggleManual || code == opSaveLog;
}

bool droppedAfterReplay(int code) { return code == opToggleManual || code == opSaveLog; }

}  // namespace

void setOperationInput(const OperationInput& input) { operationInput = input; }

int pairClick(int report) { return pairClickReport(&pendingClickOperation, report); }

int pairKey(int report) {
    if (report == 0) report = 10;
    return latchKey(&heldKeyOperation, report, KeyLatch::afterRelease);
}

int pollOperation() {
    beginOperationPass();
    int key = opNone;
    int mouse = opNone;
    if (!idlePass && queuedOperation != 0) {
        key = queuedOperation;
        queuedOperation = 0;
    } else {
        mouse = pairClick(mouseReport());
        key = pairKey(keyReport());
        if (idlePass) {
            if (key != opNone) queuedOperation = key;
            else if (mouse != opNone) queuedOperation = mouse;
            return 0;
        }
    }

    if (replayState == 1) {
        if (mouse != opNone && droppedWhileReplaying(mouse)) {
            mouse = opNone;
            pendingClickOperation = opNone;
        }
        if (key != opNone && droppedWhileReplaying(key)) {
            key = opNone;
            heldKeyOperation = opNone;
        }
        const int fed = feedReplay();
        if (fed != opNone) {
            // The pass carries the replayed operation; what the player kept
            // (Esc, speed, volumes) waits for the next full pass instead of
            // being lost, and a key still held fires when it is released.
            const int own = key != opNone ? key : mouse;
            if (own != opNone) queuedOperation = own;
            key = fed;
            mouse = opNone;
        }
    } else if (replayState == 2) {
        if (droppedAfterReplay(mouse)) mouse = opNone;
        if (droppedAfterReplay(key)) key = opNone;
    }

    const int code = key != opNone ? key : mouse;
    if (code == opNone) return 0;
    if (isRecordedCode(code)) recordOperation(code);
    if (code > 200) return code;
    if (code > lastTrackCode || code < 0) return 0;
    return routeTrackCode(code);
}
