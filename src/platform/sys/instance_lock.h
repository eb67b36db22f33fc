// One game per game folder: an exclusive lock (flock) on a lock file, held
// while the object lives. A second holder, in this process or another, is
// refused at once instead of waiting.
#pragma once

class InstanceLock {
public:
    enum Result { acquired = 0, heldElsewhere = -1, unavailable = -2 };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock on the file at `path` (a game path), creating it when
    // needed. Returns acquired, heldElsewhere when another holder has it, or
    // unavailable when no regular file can be created or opened under that
    // name (a folder, FIFO, device or symbolic link stands there, its folder
    // is missing, or it may not be opened).
    int acquire(const char* path);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
