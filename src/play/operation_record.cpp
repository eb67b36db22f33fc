#include "play/operation_record.h"

#include "data/log.h"
#include "platform/sys/text.h"
#include "play/operation_codes.h"
#include "play/play_state.h"
#include "tables/global_data.h"

namespace {

bool recordedThisPass = false;

}  // namespace

bool isRecordedCode(int code) {
    return (code >= 0 && code <= lastTrackCode) || code == opYes || code == opNo || code == opToggleManual;
}

void beginOperationPass() { recordedThisPass = false; }

bool recordOperation(int code) {
    recordedThisPass = false;
    if (gD.opLogCount < 0) gD.opLogCount = 0;
    // A full log stores nothing more: the operation still acts, it is only
    // not recorded, so a replay of the log does not carry it. Writing it
    // uncounted into the spare 4096th entry would keep an operation no replay
    // feeds, and a refusal's undo would then clear the 4095th, an earlier one.
    if (gD.opLogCount >= opLogMax) return false;
    gD.opLog[gD.opLogCount] = OperationLogEntry{gD.gameClock, gD.subTick, static_cast<i16>(code)};
    ++gD.opLogCount;
    recordedThisPass = true;
    char line[128];
    formatText(line, sizeof line, "%d ＞＞＞＞＞＞＞＞＞＞ 操作（%d）", 0, code);
    logTimedDebug(line);
    return true;
}

void undoLastOperation() {
    if (replayState != 0 || !recordedThisPass) return;
    recordedThisPass = false;
    if (gD.opLogCount <= 0) return;
    --gD.opLogCount;
    gD.opLog[gD.opLogCount] = OperationLogEntry{0, 0, 0};
}
