/*
 * Keeps named recursive mutexes in a fixed static table. create fills the next slot under the
 * creating mutex and publishes it by a release store of used, so lockIndex can scan without a
 * lock. NamedMutexLock finds the slot, locks it and counts the hold in a thread-local depth array
 * that namedMutexDepth reports and the debug rank check reads.
 */
#include "platform/sys/named_mutex.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Slots are filled in order and never emptied: a name, once published by
// `used`, does not change, so lookups need no lock.
struct Slot {
    char name[namedMutexNameMax + 1];
    std::atomic<int> rank;
    std::recursive_mutex lock;
};
Slot slots[namedMutexSlots];
std::atomic<int> used{0};
std::mutex creating;
thread_local int depth[namedMutexSlots];

bool validName(const char* name) {
    if (!name || name[0] == '\0') return false;
    return std::strlen(name) <= static_cast<std::size_t>(namedMutexNameMax);
}

int lockIndex(const char* name) {
    if (!validName(name)) return -1;
    // Pairs with the release store in create: every slot below n has its name written.
    const int n = used.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (std::strcmp(name, slots[i].name) == 0) return i;
    return -1;
}

int create(const char* name, int rank, bool setRank) {
    if (!validName(name)) return -1;
    std::lock_guard<std::mutex> guard(creating);
    // Looked up again under the lock, so two threads creating one name fill a single slot.
    int i = lockIndex(name);
    if (i < 0) {
        i = used.load(std::memory_order_relaxed);
        if (i >= namedMutexSlots) return -1;
        std::strcpy(slots[i].name, name);
        slots[i].rank.store(setRank ? rank : 0);
        used.store(i + 1, std::memory_order_release);
        return 0;
    }
    if (setRank) slots[i].rank.store(rank);
    return 0;
}

#ifndef NDEBUG
// A lock newly taken while the thread holds one of a higher rank.
void checkOrder(int i) {
    // Retaking a lock this thread already holds is recursion, not an order fault.
    if (depth[i] > 0) return;
    const int n = used.load(std::memory_order_acquire);
    for (int h = 0; h < n; ++h) {
        // Holding rank 2 and newly taking rank 1 aborts; taking rank 2 or 3 passes.
        if (depth[h] == 0 || slots[h].rank.load() <= slots[i].rank.load()) continue;
        std::fprintf(stderr, "lock order: %s taken while %s is held\n", slots[i].name, slots[h].name);
        std::abort();
    }
}
#endif

}  // namespace

int CreateMutexA(const char* name) { return create(name, 0, false); }

int createNamedMutex(const char* name, int rank) { return create(name, rank, true); }

bool namedMutexExists(const char* name) { return lockIndex(name) >= 0; }

NamedMutexLock::NamedMutexLock(const char* name) {
    const int i = lockIndex(name);
    // Unknown name: index_ stays -1 and the destructor does nothing.
    if (i < 0) return;
#ifndef NDEBUG
    checkOrder(i);
#endif
    slots[i].lock.lock();
    ++depth[i];
    index_ = i;
}

NamedMutexLock::~NamedMutexLock() {
    if (index_ < 0) return;
    --depth[index_];
    slots[index_].lock.unlock();
}

int namedMutexDepth(const char* name) {
    const int i = lockIndex(name);
    return i < 0 ? 0 : depth[i];
}
