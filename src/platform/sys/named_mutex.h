// The three named locks of the train table, the cell diagram and the occupancy
// table: a fixed table of recursive mutexes, opened by name and held by an RAII
// guard. Where two are held, TrainDB or Zahyo is taken before Zaisen; debug
// builds stop the program on the reverse order.
#pragma once

inline constexpr const char* mutexTrainDB = "ZO1980TrainDB";
inline constexpr const char* mutexZahyo = "ZO1980Zahyo";
inline constexpr const char* mutexZaisen = "ZO1980Zaisen";

// Marks the named lock as created (unowned). Returns 0, or -1 for an unknown name.
int CreateMutexA(const char* name);

// Whether the named lock has been created in this process.
bool namedMutexExists(const char* name);

class NamedMutexLock {
public:
    // Opens the lock by name and waits for it without a time-out.
    explicit NamedMutexLock(const char* name);
    ~NamedMutexLock();
    NamedMutexLock(const NamedMutexLock&) = delete;
    NamedMutexLock& operator=(const NamedMutexLock&) = delete;
    bool held() const { return index_ >= 0; }

private:
    int index_ = -1;
};

// How many named locks the calling thread holds (counting recursion).
int namedMutexDepth(const char* name);
