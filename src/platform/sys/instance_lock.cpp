#include "platform/sys/instance_lock.h"

#include "platform/sys/paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::~InstanceLock() { release(); }

int InstanceLock::acquire(const char* path) {
    release();
    char resolved[sysPathMax];
    if (!path || resolvePath(path, resolved, sizeof resolved) != 0) return unavailable;
    // Only a regular file of that name is taken: a link is not followed (it
    // could lead to a file another lock holder never sees), and a FIFO,
    // device or folder is refused without blocking.
    int fd = openRegularFile(resolved, O_RDWR | O_CREAT | O_NOFOLLOW);
    // A read-only folder may still hold the file from an earlier run; a shared
    // read-only descriptor takes the lock just as well.
    if (fd < 0) fd = openRegularFile(resolved, O_RDONLY | O_NOFOLLOW);
    if (fd < 0) return unavailable;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int result = errno == EWOULDBLOCK ? heldElsewhere : unavailable;
        ::close(fd);
        return result;
    }
    fd_ = fd;
    return acquired;
}

void InstanceLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor drops the lock
    fd_ = -1;
}
