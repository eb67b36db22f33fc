#include "demo_cars.h"

#include <algorithm>

#include "platform/sys/text.h"
#include "sim/next_action_branches.h"
#include "sim/train_creation.h"
#include "tables/global_data.h"
#include "tables/train_kinds.h"

namespace {

constexpr int firstRowCode = 7;  // codes below are the demo's own cars
constexpr int codesPerRow = 16;

int categoryOf(int kind) { return kind >= 0 && kind < trainKindCount ? gD.trainKinds()[kind].category : -1; }

// Kinds counted by the statistics in service: 特急・急行, 快速, 普通.
bool inService(int kind) {
    const int c = categoryOf(kind);
    return c >= 0 && c <= 2;
}

std::string kindName(int kind) {
    if (kind < 0 || kind >= trainKindCount) return "kind " + std::to_string(kind);
    char text[96];
    cp932ToUtf8(gD.trainKinds()[kind].name, text, sizeof text);
    return text;
}

bool isSplitCode(const NextActionCode& a) {
    return (a.base >= 11 && a.base <= 19 && !a.handOver) || (a.base >= 21 && a.base <= 29);
}

// The split code that the train's plan holds: its next action's, else the
// first of its further stops'; 0 when no part is to split off.
int plannedSplit(const TrainRecord& t) {
    if (t.splitTrack[0] == -1) return 0;
    const NextActionCode next = decodeNextAction(t.nextAction);
    if (isSplitCode(next)) return next.base;
    for (int i = std::max<int>(t.trViaP, 0); i < TrainRecord::viaTrackCount && t.viaTrackArea[i] != -1; ++i) {
        const NextActionCode a = decodeNextAction(t.viaActionArea[i]);
        if (isSplitCode(a)) return a.base;
    }
    return 0;
}

}  // namespace

int carBuiltFor(int code) {
    static const int demoCars[firstRowCode] = {0, 0, 1, 3, 7, 6, 7};
    static const int rowKind[10] = {0, 1, 2, 3, 8, 5, 6, 7, 13, 12};
    if (code >= 1 && code < firstRowCode) return demoCars[code];
    const int row = (code - 1) / codesPerRow;
    return row >= 0 && row < 10 ? rowKind[row] : 0;
}

std::string carsShowingOtherKind(const TrainRecord& t) {
    unsigned char cars[sizeof t.cars];
    int n = 0;
    for (unsigned char c : t.cars)
        if (c >= 1 && c <= 199) cars[n++] = c;
    // The cars that leave with the part the plan splits off: [leaveFrom, leaveTo).
    const int split = plannedSplit(t);
    const int leaving = split ? std::clamp(splitLeavingCount(split, t.carCount), 0, n) : 0;
    const int leaveFrom = split >= 21 ? n - leaving : 0;
    const int leaveTo = leaveFrom + leaving;
    const int splitKind = split ? findKindByPrefix(t.splitService.prefix) : -1;
    for (int i = 0; i < n; ++i) {
        const bool leaves = i >= leaveFrom && i < leaveTo;
        const int built = carBuiltFor(cars[i]);
        const int runsAs[2] = {leaves ? splitKind : t.arrivalService.kind, leaves ? -1 : t.departureService.kind};
        for (int kind : runsAs) {
            if (!inService(kind) || categoryOf(kind) == categoryOf(built)) continue;
            return "car " + std::to_string(i + 1) + " (code " + std::to_string(cars[i]) + ", built for " +
                   kindName(built) + ") does not show " + kindName(kind) + (leaves ? ", which the part split off" : ", which the train") +
                   " runs as";
        }
    }
    return "";
}
