// Occupancy table operations.
#include "sim/zaisen.h"

#include "data/log.h"
#include "tables/settings_record.h"
#include "display/platform_panel.h"
#include "tables/table_locks.h"
#include "platform/sys/text.h"
#include "tables/global_data.h"
#include "sim/track_rules.h"

namespace {

// Each location entry holds up to 4 train and status pairs.
constexpr int pairSlots = 4;

// Drops the pairs of t from one entry; an emptied entry's pull-out count is cleared.
void removeFromEntry(int l, i16 t) {
    ZaisenEntry& e = gD.zaisen[l];
    const int used = e.count < 0 ? 0 : (e.count > pairSlots ? pairSlots : e.count);
    bool held = false;
    // When t holds no pair, nothing changes, including pullOutCars.
    for (int i = 0; i < used; ++i) held = held || e.pairs[i].train == t;
    if (!held) return;
    int kept = 0;
    // Kept pairs move forward in order, and the freed slots are reset to noTrain with status 0.
    for (int i = 0; i < used; ++i)
        if (e.pairs[i].train != t) e.pairs[kept++] = e.pairs[i];
    for (int i = kept; i < pairSlots; ++i) e.pairs[i] = ZaisenPair{noTrain, 0};
    e.count = static_cast<i16>(kept);
    if (kept == 0) gD.pullOutCars[l] = 0;
}

}  // namespace

int zaisenRemove(i16 location, i16 t) {
    // everyLocation removes t from every entry. The lock is released before removePlatformPanel,
    // which receives the location as passed, everyLocation included.
    const bool every = location == everyLocation;
    if (!every && (location < 0 || location >= locationCount)) return -1;
    {
        NamedMutexLock lock(mutexZaisen);
        if (every)
            for (int l = 0; l < locationCount; ++l) removeFromEntry(l, t);
        else
            removeFromEntry(location, t);
    }
    removePlatformPanel(t, location);
    return 0;
}

namespace {

int usedPairs(int l) {
    const int count = gD.zaisen[l].count;
    // A count outside 0 to 4 is logged and clamped.
    if (count < 0 || count > pairSlots) {
        logBadIndex("zaisen count", count);
        return count < 0 ? 0 : pairSlots;
    }
    return count;
}

// State of the train of a pair; a train index outside the table reads as a free slot.
i16 pairTrainState(i16 t) {
    if (validTrain(t)) return TrainDB[t].state;
    logBadIndex("zaisen train", t);
    return stateFree;
}

bool closedPlatform(int l) {
    // Only platforms 1 to platformCount that fit in gC.platformClosed can be closed.
    return l >= 1 && l <= platformCount && l < static_cast<int>(sizeof gC.platformClosed / sizeof gC.platformClosed[0]) &&
           gC.platformClosed[l] != 0;
}

// Scans the pairs for the one that decides request (t, s). Returns the pair
// index it used, -1 when refused, or `used` when no pair decided.
int decidingPair(ZaisenEntry& e, int used, i16 t, i16 s) {
    // The first deciding pair wins, so pair order matters. For a reservation, t's own pair wins
    // and another present or passive pair refuses. Another train's reservation is taken over
    // unless that train is entry-ready or entering. Leaving pairs are skipped.
    for (int i = 0; i < used; ++i) {
        ZaisenPair& p = e.pairs[i];
        const bool mine = p.train == t;
        switch (s) {
        case zaisenReserved:
            if (mine) return i;
            if (p.status == zaisenPresent || p.status == zaisenPassive) return -1;
            if (p.status == zaisenReserved) {
                const i16 state = pairTrainState(p.train);
                if (state == stateEntryReady || state == stateEntering) return -1;
                p = {t, zaisenReserved};
                return i;
            }
            break;
        case zaisenTakeOver:
            if (mine) {
                if (p.status == zaisenReserved) p.status = zaisenPresent;
                return i;
            }
            // A take-over claims t's own reservation or the first reservation by another train,
            // marking it present.
            if (p.status == zaisenReserved) {
                p = {t, zaisenPresent};
                return i;
            }
            break;
        case zaisenLeaving:
            if (mine) {
                p.status = zaisenLeaving;
                return i;
            }
            break;
        // Status 1 or 2 upgrades only t's own reservation. Another present or leaving pair
        // refuses, and another passive pair refuses all but a passive request. Another reservation
        // is overwritten.
        default:  // 1 or 2
            if (mine) {
                if (p.status == zaisenReserved) p.status = s;
                return i;
            }
            if (p.status == zaisenPresent || p.status == zaisenLeaving) return -1;
            if (p.status == zaisenPassive && s != zaisenPassive) return -1;
            if (p.status == zaisenReserved) {
                p = {t, s};
                return i;
            }
            break;
        }
    }
    // Returning used tells registerLocked to append a pair. A leaving request with no pair of t's
    // is refused.
    return s == zaisenLeaving ? -1 : used;
}

// Pairs naming no slot of the table are dropped, with one log line each.
void dropPairsOfNoTrain(int l) {
    int used = usedPairs(l);
    for (int i = 0; i < used; ++i) {
        const i16 t = gD.zaisen[l].pairs[i].train;
        if (validTrain(t)) continue;
        logBadIndex("zaisen train", t);
        removeFromEntry(l, t);
        used = gD.zaisen[l].count;
        // removeFromEntry compacts the pairs, so the scan restarts from 0 after each removal.
        i = -1;
    }
}

int registerLocked(i16 l, i16 t, i16 s) {
    if (s != zaisenPresent && s != zaisenPassive && s != zaisenTakeOver && s != zaisenLeaving && s != zaisenReserved)
        return -1;
    if (closedPlatform(l)) return -1;
    ZaisenEntry& e = gD.zaisen[l];
    const int used = usedPairs(l);
    int pair;
    if (used == 0) {
        // On an empty entry, a take-over is stored as present.
        e.pairs[0] = {t, s == zaisenTakeOver ? zaisenPresent : s};
        e.count = 1;
        pair = 0;
    } else {
        pair = decidingPair(e, used, t, s);
        if (pair < 0) return -1;
        if (pair == used) {
            if (used >= pairSlots) {
                char line[128];
                formatText(line, sizeof line, "■■■ 在線登録の空きなし %d　列車：%d ■■■", l, t);
                logAlways(line);
                return -1;
            }
            // An appended pair is stored as zaisenPresent, whatever status was asked.
            e.pairs[used] = {t, zaisenPresent};
            e.count = static_cast<i16>(used + 1);
        }
    }
    // At locations 12 and 13, a registration that is not the first pair returns 1 but stays
    // recorded. The first pair stores its train's car count in pullOutCars.
    if ((l == 12 || l == 13) && s != zaisenLeaving) {
        if (pair > 0) return 1;
        gD.pullOutCars[l] = validTrain(t) ? TrainDB[t].carCount : 0;
    }
    return 0;
}

int queryLocked(int l) {
    // Returns -1 for a closed platform, 0 for an empty entry, and 1 when any pair's train is
    // stabled. It returns 2 when there are reservations but no present or leaving pair. Locations
    // 12 and 13 return 109 minus pullOutCars when there is room. Otherwise it returns -1.
    if (closedPlatform(l)) return -1;
    const ZaisenEntry& e = gD.zaisen[l];
    const int used = usedPairs(l);
    if (used == 0) return 0;
    for (int i = 0; i < used; ++i)
        if (pairTrainState(e.pairs[i].train) == stateStabled) return 1;
    bool busy = false, reserved = false;
    int n = 0;
    for (int i = 0; i < used; ++i) {
        const i16 s = e.pairs[i].status;
        if (s == zaisenPresent || s == zaisenPassive) ++n;
        // A leaving pair adds to n only before any present or leaving pair has been seen.
        if (s == zaisenLeaving && !busy) ++n;
        if (s == zaisenPresent || s == zaisenLeaving) busy = true;
        if (s == zaisenReserved) reserved = true;
    }
    if (!busy && reserved) return 2;
    if (l == 12 || l == 13) {
        const int cars = gD.pullOutCars[l];
        if (n >= 2 || cars >= 9) return -1;
        // For example, one present pair and pullOutCars 4 give 105.
        return 109 - cars;
    }
    return -1;
}

}  // namespace

int zaisenRegister(i16 location, i16 t, i16 status) {
    if (!validLocation(location)) return -1;
    if (!validTrain(t)) {
        logBadIndex("train", t);
        return -1;
    }
    NamedMutexLock lock(mutexZaisen);
    return registerLocked(location, t, status);
}

int zaisenQuery(i16 location) {
    if (!validLocation(location)) return -1;
    NamedMutexLock lock(mutexZaisen);
    return queryLocked(location);
}

i16 zaisenStandingTrain(i16 location) {
    if (!validLocation(location)) return noTrain;
    NamedMutexLock lock(mutexZaisen);
    const ZaisenEntry& e = gD.zaisen[location];
    const int used = usedPairs(location);
    for (int i = 0; i < used; ++i) {
        // Returns the first present pair whose train awaits a choice, is stabled or is at a
        // platform.
        if (e.pairs[i].status != zaisenPresent) continue;
        const i16 state = pairTrainState(e.pairs[i].train);
        if (state == stateAwaitingChoice || state == stateStabled || state == stateAtPlatform) return e.pairs[i].train;
    }
    return noTrain;
}

// Counts present pairs at locations 0 to platformCount, capped to the table, whose train is
// neither running nor shunting and whose departure is more than a minute past. The count is
// returned negated. At clock 600, departure 598 counts and 599 does not. No lock is taken.
int countOverdueTrains() {
    int overdue = 0;
    const int last = platformCount < locationCount ? platformCount : locationCount - 1;
    for (int l = 0; l <= last; ++l) {
        const ZaisenEntry& e = gD.zaisen[l];
        const int used = usedPairs(l);
        for (int i = 0; i < used; ++i) {
            if (e.pairs[i].status != zaisenPresent || !validTrain(e.pairs[i].train)) continue;
            const TrainRecord& t = TrainDB[e.pairs[i].train];
            if (t.state == stateRunning || t.state == stateShunting) continue;
            if (t.schedDeparture > 0 && t.schedDeparture < gD.gameClock - 1) ++overdue;
        }
    }
    return -overdue;
}

int zaisenSweep() {
    NamedMutexLock lock(mutexZaisen);
    bool freed[trainTableSlots] = {};
    for (int l = 0; l < locationCount; ++l) {
        // Pairs whose train index is outside the table are dropped first, so the TrainDB reads
        // below stay inside it.
        dropPairsOfNoTrain(l);
        ZaisenEntry& e = gD.zaisen[l];
        const int used = usedPairs(l);
        // Trains found free only at turnback sidings are not removed. Removal below still covers
        // those sidings for trains freed elsewhere.
        if (isTurnbackSiding(l)) continue;  // turnback sidings keep their pairs
        for (int i = 0; i < used; ++i) {
            ZaisenPair& p = e.pairs[i];
            const i16 state = TrainDB[p.train].state;
            // A freed slot goes from every entry, reservations included.
            if (state == stateFree) freed[p.train] = true;
            else if (p.status != zaisenReserved) p.status = state == stateStabled ? zaisenPassive : zaisenPresent;
        }
    }
    // Removal runs after the scan so that no entry is compacted while it is being walked.
    for (int t = 0; t < trainTableSlots; ++t)
        if (freed[t])
            for (int l = 0; l < locationCount; ++l) removeFromEntry(l, static_cast<i16>(t));
    return 0;
}
