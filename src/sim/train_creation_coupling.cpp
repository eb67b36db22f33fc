// Coupling: a train hands cars to the train standing ahead of it, or runs
// onto a stabled train and takes its cars.
#include <utility>

#include "display/platform_panel.h"
#include "sim/delete_train.h"
#include "tables/global_data.h"
#include "sim/train_creation.h"
#include "sim/train_creation_internal.h"
#include "sim/train_table.h"

using namespace creation;

namespace {

// Index of the first path entry holding `cell`, -1 none.
int pathIndexOf(const TrainRecord& t, i16 cell) {
    for (int i = 0; i < pathSlots; ++i)
        if (t.path[i] == cell) return i;
    return -1;
}

// Fills the empty entries of `path` from index `from` down to `downTo` + 1
// with cells of `source` starting at `i` and stepping by `step`, stopping at
// the first entry that already holds a cell.
void extendPath(i16* path, int from, int downTo, const TrainRecord& source, int i, int step) {
    for (int k = from; k > downTo && path[k] == noCell; --k, i += step) {
        if (!isPathIndex(i)) break;
        path[k] = source.path[i];
    }
}

// The partner's new cars when the giver's moving cars join it; -1 when they
// would not fit its slots or make more than 15 cars.
int joinedCars(const TrainRecord& p, bool sameFacing, const unsigned char* moving, int m,
               unsigned char out[carSlots]) {
    unsigned char own[carSlots];
    if (realCars(p, own) + m > trainMaxCars) return -1;
    if (sameFacing) {
        // After the partner's cars: at its first empty or non-car slot.
        int k = 0;
        while (k < carSlots && p.cars[k] != 0 && p.cars[k] < 200) ++k;
        if (k + m > carSlots) return -1;
        std::memcpy(out, p.cars, carSlots);
        std::memcpy(out + k, moving, static_cast<std::size_t>(m));
        return 0;
    }
    // In front of the partner, in reverse order, then its slots up to its
    // first empty one.
    int kept = 0;
    while (kept < carSlots && p.cars[kept] != 0) ++kept;
    if (m + kept > carSlots) return -1;
    std::memset(out, 0, carSlots);
    for (int j = 0; j < m; ++j) out[j] = moving[m - 1 - j];
    std::memcpy(out + m, p.cars, static_cast<std::size_t>(kept));
    return 0;
}

}  // namespace

int coupleOnto(i16 giver, i16 n, i16 partner) {
    if (!isTrainIndex(giver) || !isTrainIndex(partner) || giver == partner || n < 1) return -1;
    TrainRecord& g = TrainDB[giver];
    TrainRecord& p = TrainDB[partner];
    if (g.state == stateFree || p.state == stateFree) return -1;

    unsigned char cars[carSlots];
    const int total = realCars(g, cars);
    const int m = n < total ? n : total;
    if (m < 1) return -1;
    const unsigned char* moving = cars;
    const unsigned char* staying = cars + m;
    const int stay = total - m;
    const bool sameFacing = p.direction == g.direction;

    // Everything is checked before anything changes.
    unsigned char joined[carSlots];
    if (joinedCars(p, sameFacing, moving, m, joined) < 0) {
        logTrain(giver, "連結不可（両数超過）　自分：%d(%d)　相手：%d(%d) %d両", giver, static_cast<int>(g.trainNo),
                 partner, static_cast<int>(p.trainNo), static_cast<int>(p.carCount) + m);
        return -1;
    }
    i16 newPath[pathSlots];
    std::memcpy(newPath, p.path, sizeof newPath);
    int newPos = p.pathPos;
    const int newCount = p.carCount + m;
    if (sameFacing) {
        // The partner's tail moves back over the giver's cells.
        if (!isPathIndex(p.pathPos - 2 * newCount + 2)) newPos = -1;
    } else {
        // The partner's head moves forward over the giver's cells; where its
        // path ends, it continues over the giver's path read backwards.
        newPos = p.pathPos + 2 * m;
        if (isPathIndex(newPos) && newPath[newPos] == noCell) {
            const int gi = pathIndexOf(g, g.headCell);
            if (gi >= 0) extendPath(newPath, newPos, p.pathPos, g, gi - 2 * m + 2, 1);
        }
        if (isPathIndex(newPos) && newPath[newPos] == noCell) newPos = -1;
    }
    if (!isPathIndex(newPos) || (stay > 0 && !isPathIndex(g.pathPos - 2 * m))) {
        logTrain(giver, "連結不可（パス範囲外）　自分：%d(%d)　相手：%d(%d)", giver, static_cast<int>(g.trainNo), partner,
                 static_cast<int>(p.trainNo));
        return -1;
    }

    std::memcpy(p.cars, joined, carSlots);
    std::memcpy(p.path, newPath, sizeof newPath);
    p.pathPos = static_cast<i16>(newPos);
    p.carCount = static_cast<i16>(newCount);
    p.effectiveLength = p.carCount;
    p.frontCorrection = 0;
    updateEndCells(p);

    raiseNextTimeAfterCoupling(p);
    if (p.destination == p.location) p.destination = p.plannedTrack == p.location ? p.exitLine : p.plannedTrack;
    p.state = p.trainNo < 20000 ? stateAtPlatform : stateAwaitingShunt;
    p.waitTicks = 0;
    setPlatformPanel(partner, p.location);

    if (stay > 0) {
        setCars(g, staying, stay);
        g.carCount = static_cast<i16>(stay);
        g.effectiveLength = g.carCount;
        g.frontCorrection = 0;
        g.pathPos = static_cast<i16>(g.pathPos - 2 * m);
        updateEndCells(g);
    } else {
        deleteTrain(giver);
        logTrain(giver, "他列車に連結して消滅　自分：%d(%d)　相手：%d(%d) %d両", giver, static_cast<int>(g.trainNo), partner,
                 static_cast<int>(p.trainNo), static_cast<int>(p.carCount));
    }
    playCouplingSound();
    return 0;
}

int absorbStabledTrain(i16 train, i16 stabled) {
    if (!isTrainIndex(train) || !isTrainIndex(stabled) || train == stabled) return -1;
    TrainRecord& t = TrainDB[train];
    TrainRecord& s = TrainDB[stabled];
    if (s.state != stateStabled) return -1;

    const bool sameFacing = s.direction == t.direction;
    unsigned char theirs[carSlots], own[carSlots];
    const int ns = realCars(s, theirs);
    const int nt = realCars(t, own);
    if (ns + nt > trainMaxCars) return -1;
    if (!sameFacing)
        for (int j = 0; j < ns / 2; ++j) std::swap(theirs[j], theirs[ns - 1 - j]);
    const i16 newHead = sameFacing ? s.headCell : s.tailCell;
    const int oldPos = t.pathPos;
    const int newPos = oldPos + 2 * ns;
    if (!isPathIndex(newPos)) return -1;

    unsigned char joined[carSlots] = {};
    std::memcpy(joined, theirs, static_cast<std::size_t>(ns));
    std::memcpy(joined + ns, own, static_cast<std::size_t>(nt));
    std::memcpy(t.cars, joined, carSlots);
    t.carCount = static_cast<i16>(ns + nt);
    t.effectiveLength = t.carCount;
    t.frontCorrection = 0;
    t.headCell = newHead;
    t.pathPos = static_cast<i16>(newPos);
    if (t.path[newPos] == noCell) {
        // The path continues over the stabled train's cells.
        const int i = pathIndexOf(s, newHead);
        if (i >= 0) extendPath(t.path, newPos, oldPos, s, i, sameFacing ? -1 : 1);
    }

    raiseNextTimeAfterCoupling(t);
    deleteTrain(stabled);
    logTrain(train, "他列車に連結され消滅　自分：%d(%d)　相手：%d(%d) %d両", train, static_cast<int>(t.trainNo), stabled,
             static_cast<int>(s.trainNo), static_cast<int>(s.carCount));
    playCouplingSound();
    return 0;
}
