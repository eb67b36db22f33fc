/*
 * Runs one entry function on a std::thread and keeps its return value in an atomic that reads
 * STILL_ACTIVE until the function ends.
 */
#include "platform/sys/thread.h"

bool WorkerThread::start(Entry entry, void* arg) {
    if (thread_.joinable()) return false;
    // This is set before the thread starts, so a running thread never reports an earlier result.
    code_.store(STILL_ACTIVE);
    try {
        thread_ = std::thread([this, entry, arg] { code_.store(entry(arg)); });
    } catch (...) {  // the system refused a thread
        code_.store(0);
        return false;
    }
    return true;
}

bool WorkerThread::exitCode(unsigned long* code) const {
    if (!thread_.joinable()) return false;
    *code = code_.load();
    return true;
}

void WorkerThread::join() {
    if (thread_.joinable()) thread_.join();
}
