// One game per game folder: exclusive locks (flock) on the game folder itself
// (the working folder) and on a lock file in it, held while the object lives.
// A second holder, in this process or another, is refused at once instead of
// waiting. The folder's lock holds when the lock file is deleted or replaced
// under its holder (a player emptying Temp, say); the file's lock holds where
// the file system cannot lock a folder.
#pragma once

class InstanceLock {
public:
    enum Result { acquired = 0, heldElsewhere = -1, unavailable = -2 };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock on the working folder and on the file at `path` (a game
    // path), creating the file when needed. Returns acquired when both are
    // held, heldElsewhere when another holder has either, or unavailable when
    // no regular file can be created or opened under that name (a folder,
    // FIFO, device or symbolic link stands there, its folder is missing, or
    // it may not be opened); nothing is held then.
    int acquire(const char* path);
    void release();
    bool held() const { return fileFd_ >= 0; }

private:
    int folderFd_ = -1;  // -1 also where the folder cannot be locked
    int fileFd_ = -1;
};
