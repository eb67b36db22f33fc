// The step's shared state and the helpers every pass uses.
#include "sim/step_shared.h"

#include <cstdarg>

#include "data/log.h"
#include "display/display_state.h"
#include "platform/sys/text.h"
#include "sim/track_rules.h"
#include "tables/settings_record.h"

namespace step {

i16 reprocessMark[trainTableSlots];

namespace {
// One log line per step for a full standing list is enough.
bool standingFullLogged = false;
}  // namespace

int usedSlots() {
    const int n = gD.trainCount;
    if (n <= 0) return 0;
    return n > trainCountMax ? trainCountMax : n;
}

void appendStanding(i16 t) {
    if (gD.standingCount < 0 || gD.standingCount > standingMax) gD.standingCount = 0;
    if (gD.standingCount >= standingMax) {
        if (!standingFullLogged) {
            char line[128];
            formatText(line, sizeof line, "■■■ 待機リストが満杯のため列車 %d を追加できません ■■■", t);
            logAlways(line);
        }
        standingFullLogged = true;
        return;
    }
    gD.standingList[gD.standingCount++] = t;
}

void clearStandingList() {
    for (i16& s : gD.standingList) s = 0;
    gD.standingCount = 0;
    standingFullLogged = false;
}

i16 pathAt(const TrainRecord& r, int i) {
    if (i < 0 || i >= pathSlots) return noCell;
    return r.path[i];
}

i16 cellTrainAt(int cell) {
    if (cell == noCell) return noTrain;
    if (!validCell(cell)) {
        logBadIndex("cell", cell);
        return noTrain;
    }
    return gD.zahyo.cellTrain[cell];
}

bool debugOn() { return gC.logLevel == 2; }

void debugLine(i16 t, const char* text) {
    if (debugOn()) logTrainLine(t, text);
}

void debugLinef(i16 t, const char* format, ...) {
    if (!debugOn()) return;
    char line[256];
    va_list args;
    va_start(args, format);
    formatTextV(line, sizeof line, format, args);
    va_end(args);
    logTrainLine(t, line);
}

// Platforms are 1..platformCount, and never beyond the 11 that boards and statistics have.
bool isPlatform(int location) { return location >= 1 && location <= platformCount && location <= boardCount; }

}  // namespace step
