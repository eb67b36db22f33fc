#include "platform/sys/instance_lock.h"

#include "platform/sys/paths.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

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

// The lock holds when its file is deleted or replaced under its holder (a
// player emptying Temp): the game folder itself stays locked.
TEST(InstanceLock, HoldsWhenItsFileIsDeletedOrReplaced) {
    const struct {
        const char* what;
        std::function<void(const TempDir&)> change;
    } changes[] = {
        {"deleted", [](const TempDir&) { std::filesystem::remove("Temp/instance.lock"); }},
        {"replaced by a new file", [](const TempDir& d) {
             std::filesystem::remove("Temp/instance.lock");
             d.write("Temp/instance.lock", "");
         }},
        {"Temp deleted", [](const TempDir&) { std::filesystem::remove_all("Temp"); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_EQ(makeFolder("Temp"), 0);
        InstanceLock first, second;
        ASSERT_EQ(first.acquire("Temp\\instance.lock"), InstanceLock::acquired);
        c.change(dir);
        makeFolder("Temp");
        EXPECT_EQ(second.acquire("Temp\\instance.lock"), InstanceLock::heldElsewhere);
        EXPECT_FALSE(second.held());
        first.release();
        EXPECT_EQ(second.acquire("Temp\\instance.lock"), InstanceLock::acquired);
    }
}

// Only a regular file of the name is locked: nothing in its place is
// followed, opened for long or waited on.
TEST(InstanceLock, ALockFileThatCannotBeHadIsUnavailable) {
    const struct {
        const char* what;
        std::function<void(const TempDir&)> make;
    } forms[] = {
        {"a folder", [](const TempDir&) { std::filesystem::create_directories("Temp/instance.lock"); }},
        {"a FIFO", [](const TempDir& d) { d.makeFifo("Temp/instance.lock"); }},
        {"a link to /dev/null", [](const TempDir&) { std::filesystem::create_symlink("/dev/null", "Temp/instance.lock"); }},
        {"a link to a folder", [](const TempDir&) { std::filesystem::create_directory_symlink("..", "Temp/instance.lock"); }},
        {"a link to itself", [](const TempDir&) { std::filesystem::create_symlink("instance.lock", "Temp/instance.lock"); }},
        {"a link to a regular file", [](const TempDir& d) {
             d.write("other.lock", "");
             std::filesystem::create_symlink("../other.lock", "Temp/instance.lock");
         }},
        {"a link to nowhere", [](const TempDir&) { std::filesystem::create_symlink("gone", "Temp/instance.lock"); }},
        {"Temp a file", [](const TempDir& d) { d.write("Temp", "not a folder"); }},
        {"no Temp", [](const TempDir&) {}},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.what);
        TempDir dir;
        const std::string what = f.what;
        if (what != "Temp a file" && what != "no Temp") {
            ASSERT_EQ(makeFolder("Temp"), 0);
        }
        f.make(dir);
        InstanceLock lock;
        EXPECT_EQ(lock.acquire("Temp\\instance.lock"), InstanceLock::unavailable);
        EXPECT_FALSE(lock.held());
    }
    InstanceLock lock;
    EXPECT_EQ(lock.acquire(nullptr), InstanceLock::unavailable);
}

}  // namespace
