// Named locks: a fixed table of recursive mutexes, created and opened by
// name and held by an RAII guard. The rooms above name the locks they need.
// Each lock has a rank: a thread that holds a lock may newly take only locks
// of the same rank or higher; debug builds stop the program on the reverse
// order.
#pragma once

// How many names the table holds, and their longest length.
constexpr int namedMutexSlots = 8;
constexpr int namedMutexNameMax = 63;

// Marks the named lock as created (unowned), with rank 0 when it is new; an
// existing lock keeps its rank. Returns 0, or -1 for an empty or too long
// name or a full table.
int CreateMutexA(const char* name);
// The same with the lock's rank, which replaces a rank given before.
int createNamedMutex(const char* name, int rank);

// Whether the named lock has been created in this process.
bool namedMutexExists(const char* name);

class NamedMutexLock {
public:
    // Opens the lock by name and waits for it without a time-out. A lock
    // that was never created is not taken (held() is false).
    explicit NamedMutexLock(const char* name);
    ~NamedMutexLock();
    NamedMutexLock(const NamedMutexLock&) = delete;
    NamedMutexLock& operator=(const NamedMutexLock&) = delete;
    bool held() const { return index_ >= 0; }

private:
    int index_ = -1;
};

// How many times the calling thread holds the named lock (counting recursion).
int namedMutexDepth(const char* name);
