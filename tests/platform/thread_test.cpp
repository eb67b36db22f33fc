/*
 * Checks a worker thread's start, its exit code while running and after it returns, and join, then
 * clock hooks that replace the millisecond count and the wait.
 */
#include "platform/sys/thread.h"

#include "platform/sys/clock.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

std::atomic<bool> release{false};

// Spins until release is set, then returns the value its argument points to, so the exit code
// shows that value.
unsigned waitsForRelease(void* arg) {
    while (!release.load()) WaitMilliseconds(1);
    return *static_cast<unsigned*>(arg);
}

TEST(WorkerThread, ExitCodeIsStillActiveWhileRunning) {
    WorkerThread t;
    unsigned long code = 0;
    EXPECT_FALSE(t.exitCode(&code));
    unsigned result = 7;
    release = false;
    ASSERT_TRUE(t.start(waitsForRelease, &result));
    EXPECT_FALSE(t.start(waitsForRelease, &result));
    ASSERT_TRUE(t.exitCode(&code));
    EXPECT_EQ(code, STILL_ACTIVE);
    release = true;
    do {
        WaitMilliseconds(1);
        ASSERT_TRUE(t.exitCode(&code));
    } while (code == STILL_ACTIVE);
    EXPECT_EQ(code, 7u);
    t.join();
    EXPECT_FALSE(t.started());
}

TEST(Clock, WaitOfZeroOrLessReturnsAtOnceAndHooksReplaceTheClock) {
    static int fake = 1000;
    setClockHooks({[] { return fake; }, [](int ms) { fake += ms; }});
    // Neither wait moves the fake clock from 1000, and the wait of 30 moves it by exactly 30.
    WaitMilliseconds(0);
    WaitMilliseconds(-5);
    EXPECT_EQ(GetMillisecondCount(), 1000);
    WaitMilliseconds(30);
    EXPECT_EQ(GetMillisecondCount(), 1030);
    // Null hooks go back to the real clock.
    setClockHooks({nullptr, nullptr});
    const int a = GetMillisecondCount();
    WaitMilliseconds(2);
    EXPECT_GE(GetMillisecondCount() - a, 2);
}

}  // namespace
