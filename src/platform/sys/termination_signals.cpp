#include "platform/sys/termination_signals.h"

#include <atomic>
#include <csignal>

namespace {

struct CaughtSignal {
    int number;
    const char* name;
};
constexpr CaughtSignal caughtSignals[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};

// Written by the handler, on whichever thread the signal lands: a lock-free
// atomic is safe to store to there.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

void noteSignal(int signal) {
    int none = 0;
    caught.compare_exchange_strong(none, signal);
}

}  // namespace

void catchTerminationSignals() {
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    // Calls the game is making go on (a save's writes are not cut short).
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const CaughtSignal& s : caughtSignals) sigaddset(&action.sa_mask, s.number);
    for (const CaughtSignal& s : caughtSignals) {
        // A signal the program was started to ignore (nohup, a background
        // job's Ctrl-C) stays ignored.
        struct sigaction before = {};
        if (sigaction(s.number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(s.number, &action, nullptr);
    }
}

int terminationSignal() { return caught.load(); }

const char* terminationSignalName(int signal) {
    for (const CaughtSignal& s : caughtSignals)
        if (s.number == signal) return s.name;
    return "";
}
