// SIGTERM, SIGHUP and SIGINT noted instead of ending the program; each case
// runs in a child process, since handlers and the noted signal last for the
// program's life. Each child sets the dispositions it starts from, whatever
// the runner was started to ignore (nohup, a background job).
#include "platform/sys/termination_signals.h"
#include "scoped_state.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace {

// The first signal is kept, later ones change nothing; the program lives on.
TEST(TerminationSignals, TheFirstIsNotedAndTheProgramGoesOn) {
    const struct {
        int first, second;
        const char* name;
    } cases[] = {{SIGTERM, SIGINT, "SIGTERM"}, {SIGHUP, SIGTERM, "SIGHUP"}, {SIGINT, SIGHUP, "SIGINT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                defaultTerminationSignals();
                catchTerminationSignals();
                catchTerminationSignals();  // again: nothing changes
                const bool none = terminationSignal() == 0;
                std::raise(c.first);
                std::raise(c.second);
                const bool kept = terminationSignal() == c.first;
                std::exit(none && kept && terminationSignalName(c.first) == std::string(c.name) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    EXPECT_STREQ(terminationSignalName(SIGKILL), "");
}

// A signal the program was started to ignore (nohup) stays ignored.
TEST(TerminationSignals, AnIgnoredSignalStaysIgnored) {
    EXPECT_EXIT(
        {
            defaultTerminationSignals();
            std::signal(SIGHUP, SIG_IGN);
            catchTerminationSignals();
            std::raise(SIGHUP);
            const bool ignored = terminationSignal() == 0;
            std::raise(SIGTERM);
            std::exit(ignored && terminationSignal() == SIGTERM ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
