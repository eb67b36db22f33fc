#include "platform/sys/named_mutex.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr int lockCount = 3;
constexpr int zaisenIndex = 2;
const char* const lockNames[lockCount] = {mutexTrainDB, mutexZahyo, mutexZaisen};
std::recursive_mutex locks[lockCount];
std::atomic<bool> created[lockCount];
thread_local int depth[lockCount];

int lockIndex(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < lockCount; ++i)
        if (std::strcmp(name, lockNames[i]) == 0) return i;
    return -1;
}

}  // namespace

int CreateMutexA(const char* name) {
    const int i = lockIndex(name);
    if (i < 0) return -1;
    created[i].store(true);
    return 0;
}

bool namedMutexExists(const char* name) {
    const int i = lockIndex(name);
    return i >= 0 && created[i].load();
}

NamedMutexLock::NamedMutexLock(const char* name) {
    const int i = lockIndex(name);
    if (i < 0) return;
#ifndef NDEBUG
    if (i != zaisenIndex && depth[i] == 0 && depth[zaisenIndex] > 0) {
        std::fprintf(stderr, "lock order: %s taken while %s is held\n", lockNames[i], mutexZaisen);
        std::abort();
    }
#endif
    locks[i].lock();
    ++depth[i];
    index_ = i;
}

NamedMutexLock::~NamedMutexLock() {
    if (index_ < 0) return;
    --depth[index_];
    locks[index_].unlock();
}

int namedMutexDepth(const char* name) {
    const int i = lockIndex(name);
    return i < 0 ? 0 : depth[i];
}
