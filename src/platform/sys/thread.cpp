#include "platform/sys/thread.h"

bool WorkerThread::start(Entry entry, void* arg) {
    if (thread_.joinable()) return false;
    code_.store(STILL_ACTIVE);
    thread_ = std::thread([this, entry, arg] { code_.store(entry(arg)); });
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
