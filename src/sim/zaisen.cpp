// Occupancy table operations.
#include "sim/zaisen.h"

#include "display/platform_panel.h"
#include "platform/sys/named_mutex.h"
#include "sim/global_data.h"

namespace {

constexpr int pairSlots = 4;

// Drops the pairs of t from one entry; an emptied entry's pull-out count is cleared.
void removeFromEntry(int l, i16 t) {
    ZaisenEntry& e = gD.zaisen[l];
    const int used = e.count < 0 ? 0 : (e.count > pairSlots ? pairSlots : e.count);
    bool held = false;
    for (int i = 0; i < used; ++i) held = held || e.pairs[i].train == t;
    if (!held) return;
    int kept = 0;
    for (int i = 0; i < used; ++i)
        if (e.pairs[i].train != t) e.pairs[kept++] = e.pairs[i];
    for (int i = kept; i < pairSlots; ++i) e.pairs[i] = ZaisenPair{-1, 0};
    e.count = static_cast<i16>(kept);
    if (kept == 0) gD.pullOutCars[l] = 0;
}

}  // namespace

int zaisenRemove(i16 location, i16 t) {
    const bool every = location == zaisenEveryLocation;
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
