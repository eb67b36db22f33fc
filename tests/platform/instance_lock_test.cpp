#include "platform/sys/instance_lock.h"

#include "platform/sys/paths.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace {

// One holder at a time; the lock is free again once its holder lets go or
// ends, and a lock file that cannot be had never makes the caller wait.
TEST(InstanceLock, OneHolderAtATime) {
    TempDir dir;
    ASSERT_EQ(makeFolder("Temp"), 0);
    InstanceLock first, second;
    EXPECT_EQ(first.acquire("Temp\\instance.lock"), InstanceLock::acquired);
    EXPECT_TRUE(first.held());
    EXPECT_EQ(second.acquire("Temp\\instance.lock"), InstanceLock::heldElsewhere);
    EXPECT_FALSE(second.held());
    first.release();
    EXPECT_EQ(second.acquire("Temp\\instance.lock"), InstanceLock::acquired);
    {
        InstanceLock scoped;
        EXPECT_EQ(scoped.acquire("temp\\INSTANCE.lock"), InstanceLock::heldElsewhere);  // names match without case
    }
    second.release();
    {
        InstanceLock scoped;
        EXPECT_EQ(scoped.acquire("Temp\\instance.lock"), InstanceLock::acquired);
    }
    EXPECT_EQ(first.acquire("Temp\\instance.lock"), InstanceLock::acquired);  // the scoped one let go
}

TEST(InstanceLock, ALockFileThatCannotBeHadIsUnavailable) {
    TempDir dir;
    dir.makeFifo("Temp/instance.lock");
    InstanceLock lock;
    EXPECT_EQ(lock.acquire("Temp\\instance.lock"), InstanceLock::unavailable);
    EXPECT_EQ(lock.acquire("NoFolder\\instance.lock"), InstanceLock::unavailable);
    EXPECT_EQ(lock.acquire(nullptr), InstanceLock::unavailable);
    EXPECT_FALSE(lock.held());
}

}  // namespace
