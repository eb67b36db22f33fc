// A worker thread whose exit code reads 259 (still active) while it runs.
// The owner joins it on destruction, so no way out leaves a thread behind.
#pragma once
#include <atomic>
#include <thread>

constexpr unsigned long STILL_ACTIVE = 259;

class WorkerThread {
public:
    using Entry = unsigned (*)(void*);
    WorkerThread() = default;
    ~WorkerThread() { join(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts `entry(arg)`. Returns false when a thread is still attached.
    bool start(Entry entry, void* arg);
    // The exit code: STILL_ACTIVE while running, then the entry's result.
    // Returns false when no thread was started.
    bool exitCode(unsigned long* code) const;
    bool started() const { return thread_.joinable(); }
    void join();

private:
    std::thread thread_;
    std::atomic<unsigned long> code_{0};
};
