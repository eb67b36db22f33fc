// Time services: local date and time (any thread), a monotonic millisecond
// count and waits. A backend may replace the count and the wait with a
// virtual clock (headless runs), so simulation code never really sleeps there.
#pragma once

struct LocalDateTime {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

void GetLocalDateTime(LocalDateTime* out);

// Milliseconds since an arbitrary start; wraps like a 32-bit count.
int GetMillisecondCount();

// Waits `ms` milliseconds; 0 or less does not wait.
void WaitMilliseconds(int ms);

struct ClockHooks {
    int (*milliseconds)();
    void (*wait)(int ms);
};

// Installs a replacement clock; nullptr fields restore the real one.
void setClockHooks(const ClockHooks& hooks);
