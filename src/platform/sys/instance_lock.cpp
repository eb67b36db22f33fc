#include "platform/sys/instance_lock.h"

#include "platform/sys/paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// An exclusive lock on `fd` without waiting: acquired, heldElsewhere, or
// unavailable for any other failure. The descriptor is closed unless acquired.
int lockExclusive(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int result = errno == EWOULDBLOCK ? InstanceLock::heldElsewhere : InstanceLock::unavailable;
        ::close(fd);
        return result;
    }
    return InstanceLock::acquired;
}

constexpr int noFolderLock = -1;
constexpr int folderHeldElsewhere = -2;

// The working folder's lock: its descriptor, noFolderLock when the folder
// cannot be opened or locked (some network file systems lock no folder; the
// file's lock stands alone there), or folderHeldElsewhere.
int lockWorkingFolder() {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return noFolderLock;
    const int result = lockExclusive(fd);
    if (result == InstanceLock::acquired) return fd;
    return result == InstanceLock::heldElsewhere ? folderHeldElsewhere : noFolderLock;
}

// The lock file's lock (`resolved`: its file-system path): its descriptor in
// *fd, or the result that stops it.
int lockFile(const char* resolved, int* fd) {
    // Only a regular file of that name is taken: a link is not followed (it
    // could lead to a file another lock holder never sees), and a FIFO,
    // device or folder is refused without blocking.
    int f = openRegularFile(resolved, O_RDWR | O_CREAT | O_NOFOLLOW);
    // A read-only folder may still hold the file from an earlier run; a shared
    // read-only descriptor takes the lock just as well.
    if (f < 0) f = openRegularFile(resolved, O_RDONLY | O_NOFOLLOW);
    if (f < 0) return InstanceLock::unavailable;
    const int result = lockExclusive(f);
    if (result == InstanceLock::acquired) *fd = f;
    return result;
}

}  // namespace

InstanceLock::~InstanceLock() { release(); }

int InstanceLock::acquire(const char* path) {
    release();
    char resolved[sysPathMax];
    if (!path || resolvePath(path, resolved, sizeof resolved) != 0) return unavailable;
    // The folder first: a game holding it runs here, whatever became of its
    // lock file since.
    const int folder = lockWorkingFolder();
    if (folder == folderHeldElsewhere) return heldElsewhere;
    const int file = lockFile(resolved, &fileFd_);
    if (file != acquired) {
        if (folder >= 0) ::close(folder);
        return file;
    }
    folderFd_ = folder;
    return acquired;
}

void InstanceLock::release() {
    // Closing the only descriptor of each drops its lock.
    if (fileFd_ >= 0) ::close(fileFd_);
    if (folderFd_ >= 0) ::close(folderFd_);
    fileFd_ = folderFd_ = -1;
}
