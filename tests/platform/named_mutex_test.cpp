/*
 * Checks named locks kept in a fixed-size table by name and rank: limits on name length and slot
 * count, a scoped NamedMutexLock that is held only for a known name and counts its depth per lock,
 * exclusion between threads and, in debug builds, a program stop when a lock is taken while one of
 * higher rank is held.
 */
#include "platform/sys/named_mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// Locks of the tests' own; every test creates what it uses.
constexpr const char* outer = "TestOuter";
constexpr const char* outerToo = "TestOuterToo";
constexpr const char* inner = "TestInner";

// Ranks 0, 0 and 1; creating a name already in the table also returns 0, so every test calls this
// first.
void createTestLocks() {
    ASSERT_EQ(createNamedMutex(outer, 0), 0);
    ASSERT_EQ(createNamedMutex(outerToo, 0), 0);
    ASSERT_EQ(createNamedMutex(inner, 1), 0);
}

TEST(NamedMutex, CreatesByNameWithinTheTable) {
    createTestLocks();
    EXPECT_TRUE(namedMutexExists(inner));
    EXPECT_EQ(CreateMutexA(outer), 0);  // again: the same lock
    EXPECT_EQ(CreateMutexA(nullptr), -1);
    EXPECT_EQ(CreateMutexA(""), -1);
    // A name of namedMutexNameMax characters fits and one more is refused; the accepted one takes
    // the fourth slot.
    EXPECT_EQ(CreateMutexA(std::string(namedMutexNameMax + 1, 'n').c_str()), -1);
    EXPECT_EQ(CreateMutexA(std::string(namedMutexNameMax, 'n').c_str()), 0);
    // The table fills up: three test locks and the long name so far.
    for (int i = 4; i < namedMutexSlots; ++i) EXPECT_EQ(CreateMutexA(("Extra" + std::to_string(i)).c_str()), 0) << i;
    EXPECT_EQ(CreateMutexA("OneTooMany"), -1);
    EXPECT_FALSE(namedMutexExists("OneTooMany"));
    NamedMutexLock unknown("OneTooMany");
    EXPECT_FALSE(unknown.held());
    NamedMutexLock known(outer);
    EXPECT_TRUE(known.held());
}

TEST(NamedMutex, RecursiveAndInOrder) {
    createTestLocks();
    NamedMutexLock a(outer);
    NamedMutexLock b(outer);
    NamedMutexLock c(inner);
    NamedMutexLock d(outer);     // already held: no order question
    NamedMutexLock e(inner);
    // Each lock counts its own depth: a, b and d on outer, c and e on inner; the lock never taken
    // stays at 0.
    EXPECT_EQ(namedMutexDepth(outer), 3);
    EXPECT_EQ(namedMutexDepth(inner), 2);
    EXPECT_EQ(namedMutexDepth(outerToo), 0);
}

TEST(NamedMutex, LocksOfOneRankGoInAnyOrder) {
    createTestLocks();
    {
        NamedMutexLock a(outerToo);
        NamedMutexLock b(outer);
        EXPECT_TRUE(b.held());
    }
    EXPECT_EQ(namedMutexDepth(outer), 0);
}

TEST(NamedMutex, ExcludesOtherThreads) {
    createTestLocks();
    std::atomic<int> inside{0};
    std::atomic<int> worst{0};
    auto worker = [&] {
        for (int i = 0; i < 2000; ++i) {
            NamedMutexLock lock(outerToo);
            const int now = ++inside;
            // worst keeps the highest number of threads seen inside at once; 1 means the two
            // workers never overlapped.
            if (now > worst) worst = now;
            --inside;
        }
    };
    std::thread t1(worker), t2(worker);
    t1.join();
    t2.join();
    EXPECT_EQ(worst.load(), 1);
}

#ifndef NDEBUG
TEST(NamedMutexDeathTest, ReverseOrderStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    createTestLocks();
    EXPECT_DEATH(
        {
            NamedMutexLock in(inner);
            NamedMutexLock out(outer);
        },
        "lock order: TestOuter taken while TestInner is held");
}

TEST(NamedMutexDeathTest, ALaterRankReplacesTheFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    createTestLocks();
    // Rank 2 now puts outerToo above inner (rank 1), so taking inner after it is refused.
    ASSERT_EQ(createNamedMutex(outerToo, 2), 0);
    EXPECT_DEATH(
        {
            NamedMutexLock high(outerToo);
            NamedMutexLock in(inner);
        },
        "lock order");
}
#endif

}  // namespace
