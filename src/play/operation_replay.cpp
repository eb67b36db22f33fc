#include "play/operation_replay.h"

#include "data/log.h"
#include "data/operation_log_file.h"
#include "platform/sys/text.h"
#include "play/operation_codes.h"
#include "play/play_state.h"
#include "tables/global_data.h"

i16 XopCnt;

namespace {

bool before(const OperationLogEntry& a, const OperationLogEntry& b) {
    return a.minute < b.minute || (a.minute == b.minute && a.subTick < b.subTick);
}

int checkReplayLog(int count) {
    if (count < 0 || count > opLogMax) return -3;
    OperationLogHeader header{};
    header.XopCnt = static_cast<i16>(count);
    const int r = checkOperationLog(header, replayLog);
    if (r != 0) return r;
    for (int i = 1; i < count; ++i)
        if (before(replayLog[i], replayLog[i - 1])) return replayOutOfOrder;
    return 0;
}

// Entry i lies at or before the present tick.
bool due(const OperationLogEntry& e) {
    return e.minute < gD.gameClock || (e.minute == gD.gameClock && e.subTick <= gD.subTick);
}

}  // namespace

int beginReplay(int count) {
    replayCursor = 0;
    const int r = checkReplayLog(count);
    if (r != 0) {
        XopCnt = 0;
        replayState = 0;
        char line[128];
        formatText(line, sizeof line, "再現データの内容が不正です　(%d)。", r);
        logAlways(line);
        return r;
    }
    XopCnt = static_cast<i16>(count);
    replayState = 1;
    return 0;
}

int feedReplay() {
    const int count = XopCnt < 0 ? 0 : (XopCnt > opLogMax ? opLogMax : XopCnt);
    if (replayCursor < 0) replayCursor = 0;
    int code = opNone;
    while (replayCursor < count) {
        const OperationLogEntry& e = replayLog[replayCursor];
        if (!due(e)) break;
        ++replayCursor;
        if (e.minute == gD.gameClock && e.subTick == gD.subTick) {
            code = e.code;
            break;
        }
    }
    // The replay ends once every entry has been fed. Ending it as soon as the
    // cursor stands on the last entry (cursor + 1 >= count) would end a
    // one-entry log in its first pass without feeding that entry.
    if (replayCursor >= count) {
        replayState = 2;
        appendLogLine("※※※※※ 再現データが終了しました ※※※※※");
        titleRequest = titlePlain;
    }
    return code;
}
