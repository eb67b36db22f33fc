#include "platform/sys/named_mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(NamedMutex, CreatesOnlyTheThreeTableLocks) {
    EXPECT_EQ(CreateMutexA(mutexZahyo), 0);
    EXPECT_EQ(CreateMutexA(mutexZaisen), 0);
    EXPECT_EQ(CreateMutexA(mutexTrainDB), 0);
    EXPECT_TRUE(namedMutexExists(mutexZaisen));
    EXPECT_EQ(CreateMutexA("ZO1980Other"), -1);
    NamedMutexLock unknown("ZO1980Other");
    EXPECT_FALSE(unknown.held());
}

TEST(NamedMutex, RecursiveAndInOrder) {
    NamedMutexLock a(mutexTrainDB);
    NamedMutexLock b(mutexTrainDB);
    NamedMutexLock c(mutexZaisen);
    NamedMutexLock d(mutexTrainDB);  // already held: no order question
    EXPECT_EQ(namedMutexDepth(mutexTrainDB), 3);
    EXPECT_EQ(namedMutexDepth(mutexZaisen), 1);
}

TEST(NamedMutex, ExcludesOtherThreads) {
    std::atomic<int> inside{0};
    std::atomic<int> worst{0};
    auto worker = [&] {
        for (int i = 0; i < 2000; ++i) {
            NamedMutexLock lock(mutexZahyo);
            const int now = ++inside;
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
    EXPECT_DEATH(
        {
            NamedMutexLock zaisen(mutexZaisen);
            NamedMutexLock zahyo(mutexZahyo);
        },
        "lock order");
}
#endif

}  // namespace
