/*
 * Backs the clock header with CLOCK_MONOTONIC and nanosleep unless setClockHooks has stored
 * replacements; each call loads its hook atomically, so a clock installed from another thread
 * takes effect on the next call.
 */
#include "platform/sys/clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {

std::atomic<int (*)()> millisecondsHook{nullptr};
std::atomic<void (*)(int)> waitHook{nullptr};

int realMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const long long ms = static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    // Only the low 32 bits of the count are kept and read as int, which gives the wrapping count.
    return static_cast<int>(static_cast<unsigned int>(ms));
}

}  // namespace

void GetLocalDateTime(LocalDateTime* out) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    out->year = tm.tm_year + 1900;
    out->month = tm.tm_mon + 1;
    out->day = tm.tm_mday;
    out->hour = tm.tm_hour;
    out->minute = tm.tm_min;
    out->second = tm.tm_sec;
}

int GetMillisecondCount() {
    if (auto hook = millisecondsHook.load()) return hook();
    return realMilliseconds();
}

void WaitMilliseconds(int ms) {
    if (ms <= 0) return;
    if (auto hook = waitHook.load()) {
        hook(ms);
        return;
    }
    timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    // nanosleep leaves the unslept time in ts, so a signal resumes the wait for just the
    // remainder.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void setClockHooks(const ClockHooks& hooks) {
    millisecondsHook.store(hooks.milliseconds);
    waitHook.store(hooks.wait);
}
