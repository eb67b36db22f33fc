/*
 * Maps the game's Windows-style paths onto the file system. resolvePath turns '\' into '/' in
 * relative names, leaving CP932 trail bytes alone, and walks each component, replacing one that
 * does not exist by an entry of its folder that differs only in ASCII case. Every public helper
 * resolves its path first and then calls the system, so a game name like 'Data\Save.BIN' can reach
 * 'data/save.bin' on disk. openRegularFile refuses anything but a regular file, and StagedFile
 * writes through a temporary beside the target that a rename puts in its place.
 */
#include "platform/sys/paths.h"

#include "platform/sys/text.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Looks for an entry of `folder` equal to `name` without regard to case.
bool findEntryIgnoringCase(const char* folder, const char* name, char* found, std::size_t foundSize) {
    DIR* d = opendir(folder[0] ? folder : ".");
    if (!d) return false;
    bool ok = false;
    while (dirent* e = readdir(d)) {
        // The first match in readdir order wins when names differ only in case; names too long for
        // found are passed over.
        if (namesEqualIgnoringCase(e->d_name, name) && std::strlen(e->d_name) < foundSize) {
            std::strcpy(found, e->d_name);
            ok = true;
            break;
        }
    }
    closedir(d);
    return ok;
}

bool exists(const char* path) {
    struct stat st;
    // lstat, so a dangling link still counts as present.
    return ::lstat(path, &st) == 0;
}

// The entry itself, not what a link points to.
bool takenByNonFile(const char* resolved) {
    struct stat st;
    return ::lstat(resolved, &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace

// Bytes after a CP932 lead byte compare exactly, others ignore ASCII case; the '\0' check comes
// after the comparison, so both strings must end together.
bool namesEqualIgnoringCase(const char* a, const char* b) {
    std::size_t i = 0;
    bool trail = false;
    for (;; ++i) {
        const char ca = a[i];
        const char cb = b[i];
        if (trail) {
            if (ca != cb) return false;
            trail = false;
        } else {
            if (foldAscii(ca) != foldAscii(cb)) return false;
            trail = isCp932LeadByte(static_cast<unsigned char>(ca));
        }
        if (ca == '\0') return true;
    }
}

// Text after the last '/' or '\', cut at its last '.': 'bin/Game.exe' gives 'Game', while '.game'
// stays whole as its only dot is first.
int exeBaseName(const char* argv0, char* out, std::size_t outSize) {
    if (!argv0 || outSize == 0) return -1;
    const char* base = argv0;
    for (const char* p = argv0; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    std::size_t len = std::strlen(base);
    const char* dot = std::strrchr(base, '.');
    if (dot && dot != base) len = static_cast<std::size_t>(dot - base);
    if (len == 0 || len >= outSize) return -1;
    std::memcpy(out, base, len);
    out[len] = '\0';
    return 0;
}

int resolvePath(const char* path, char* out, std::size_t outSize) {
    if (!path || outSize == 0) return -1;
    // Only the game's own names, which are relative, use "\" as a separator.
    const bool gameName = path[0] != '/';
    char plain[sysPathMax];
    std::size_t n = 0;
    bool trail = false;
    for (const char* p = path; *p; ++p) {
        if (n + 1 >= sizeof plain) return -1;
        char c = *p;
        if (trail) {
            trail = false;
        } else {
            trail = isCp932LeadByte(static_cast<unsigned char>(c));
            // A CP932 trail byte can have the value of '\', so it is copied unchanged.
            if (c == '\\' && gameName) c = '/';
        }
        plain[n++] = c;
    }
    plain[n] = '\0';

    // Walk component by component; keep each as written when it exists.
    std::size_t used = 0;
    out[0] = '\0';
    const char* p = plain;
    // An absolute path keeps one '/', and repeated separators collapse throughout.
    if (*p == '/') {
        if (outSize < 2) return -1;
        out[0] = '/';
        out[1] = '\0';
        used = 1;
        while (*p == '/') ++p;
    }
    while (*p) {
        const char* end = std::strchr(p, '/');
        const std::size_t len = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
        char comp[256];
        if (len >= sizeof comp) return -1;
        std::memcpy(comp, p, len);
        comp[len] = '\0';
        const std::size_t start = used;
        if (used + len + 2 > outSize) return -1;
        std::memcpy(out + used, comp, len + 1);
        used += len;
        // Only a component missing as written is searched for; when no entry matches ignoring case
        // it stays as written, and the call still returns 0, so the later open or stat fails on
        // its own.
        if (len > 0 && std::strcmp(comp, ".") != 0 && std::strcmp(comp, "..") != 0 && !exists(out)) {
            char folder[sysPathMax];
            // The prefix resolved so far, with its '/', is the folder to search: for
            // 'data/Save.BIN' that is 'data/'.
            std::memcpy(folder, out, start);
            folder[start] = '\0';
            char found[256];
            if (findEntryIgnoringCase(folder, comp, found, sizeof found)) {
                const std::size_t flen = std::strlen(found);
                if (start + flen + 2 > outSize) return -1;
                std::memcpy(out + start, found, flen + 1);
                used = start + flen;
            }
        }
        if (!end) break;
        out[used++] = '/';
        out[used] = '\0';
        p = end + 1;
        while (*p == '/') ++p;
    }
    return 0;
}

int openRegularFile(const char* resolved, int flags) {
    // Non-blocking, so that a FIFO without a writer (or reader) cannot hold the
    // open; anything but a regular file is refused before it is read or written.
    const int fd = ::open(resolved, flags | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    struct stat st;
    // fstat checks the object actually opened, not the name.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    const int fl = ::fcntl(fd, F_GETFL);
    // Blocking is restored so later reads and writes on the file behave as usual.
    if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::FILE* openFile(const char* path, const char* mode) {
    char resolved[sysPathMax];
    if (resolvePath(path, resolved, sizeof resolved) != 0) return nullptr;
    char m[8];
    std::size_t k = 0;
    bool update = false;
    // 't' is dropped and '+' makes the open read-write: 'wt' gives O_WRONLY|O_CREAT|O_TRUNC with
    // fdopen mode 'w'.
    for (const char* p = mode; *p && k + 1 < sizeof m; ++p) {
        if (*p == '+') update = true;
        if (*p != 't') m[k++] = *p;
    }
    m[k] = '\0';
    int flags;
    switch (m[0]) {
    case 'r': flags = update ? O_RDWR : O_RDONLY; break;
    case 'w': flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: return nullptr;
    }
    if (flags & O_TRUNC) {
        // Never truncate through a name that is not a regular file.
        struct stat st;
        // O_TRUNC acts inside open, before openRegularFile's check, so a non-file is refused here
        // first; a missing name passes and is created.
        if (::stat(resolved, &st) == 0 && !S_ISREG(st.st_mode)) return nullptr;
    }
    const int fd = openRegularFile(resolved, flags);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, m);
    if (!f) ::close(fd);
    return f;
}

bool entryExists(const char* path) {
    char resolved[sysPathMax];
    return resolvePath(path, resolved, sizeof resolved) == 0 && exists(resolved);
}

bool entryWritable(const char* path) {
    char resolved[sysPathMax];
    return resolvePath(path, resolved, sizeof resolved) == 0 && ::access(resolved, W_OK) == 0;
}

int makeFolder(const char* path) {
    char resolved[sysPathMax];
    if (resolvePath(path, resolved, sizeof resolved) != 0) return -1;
    return ::mkdir(resolved, 0777) == 0 ? 0 : -1;
}

int removeFile(const char* path) {
    char resolved[sysPathMax];
    if (resolvePath(path, resolved, sizeof resolved) != 0) return -1;
    return ::unlink(resolved) == 0 ? 0 : -1;
}

int renameFile(const char* from, const char* to) {
    char a[sysPathMax], b[sysPathMax];
    if (resolvePath(from, a, sizeof a) != 0 || resolvePath(to, b, sizeof b) != 0) return -1;
    return std::rename(a, b) == 0 ? 0 : -1;
}

bool regularFileEntry(const char* path) {
    char resolved[sysPathMax];
    struct stat st;
    // lstat: a link, even to a regular file, is not a regular entry here, unlike fileExists, which
    // follows links.
    return resolvePath(path, resolved, sizeof resolved) == 0 && ::lstat(resolved, &st) == 0 && S_ISREG(st.st_mode);
}

bool placeTakenByNonFile(const char* path) {
    char resolved[sysPathMax];
    return resolvePath(path, resolved, sizeof resolved) == 0 && takenByNonFile(resolved);
}

bool fileExists(const char* path) {
    char resolved[sysPathMax];
    struct stat st;
    return resolvePath(path, resolved, sizeof resolved) == 0 && ::stat(resolved, &st) == 0 && S_ISREG(st.st_mode);
}

bool folderExists(const char* path) {
    char resolved[sysPathMax];
    struct stat st;
    return resolvePath(path, resolved, sizeof resolved) == 0 && ::stat(resolved, &st) == 0 && S_ISDIR(st.st_mode);
}

// Recognizes names StagedFile::write makes (target, marker, six letters or digits) and returns the
// target's length, or 0: a name of length L gives L minus 6 minus the marker's length.
std::size_t temporaryNameTargetLength(const char* name) {
    // mkstemp's six characters: letters and digits.
    constexpr std::size_t randomLength = 6;
    constexpr std::size_t markerLength = sizeof temporaryFileMarker - 1;
    const std::size_t length = std::strlen(name);
    // Needs at least one byte of target before the marker.
    if (length <= markerLength + randomLength) return 0;
    const std::size_t target = length - randomLength - markerLength;
    if (std::memcmp(name + target, temporaryFileMarker, markerLength) != 0) return 0;
    for (std::size_t i = length - randomLength; i < length; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return 0;
    }
    return target;
}

int StagedFile::write(const char* path, const void* data, std::size_t size) {
    discard();
    if (resolvePath(path, target_, sizeof target_) != 0) return -1;
    // The temporary sits beside the target, in the same folder, so the rename in place stays
    // within one file system.
    if (std::snprintf(temp_, sizeof temp_, "%s%sXXXXXX", target_, temporaryFileMarker) >= static_cast<int>(sizeof temp_))
        return -1;
    // mkstemp creates the file readable only by its owner, hence the 0644 set right after.
    const int fd = ::mkstemp(temp_);
    if (fd < 0) return -1;
    written_ = true;  // from here on the temporary exists and is ours to remove
    ::fchmod(fd, 0644);
    const char* p = static_cast<const char*>(data);
    std::size_t left = size;
    bool ok = true;
    while (left > 0) {
        // Partial writes continue from where they stopped; a return of 0 or an error fails.
        const ssize_t w = ::write(fd, p, left);
        if (w <= 0) {
            ok = false;
            break;
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    // fsync before the rename makes the contents durable before the target's name can point at
    // them.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (!ok) discard();
    return ok ? 0 : -1;
}

int StagedFile::place() {
    if (!written_) return -1;
    // Checked last, so that little time is left for the place to change
    // before the rename (which would replace a link, never write through it).
    if (takenByNonFile(target_) || std::rename(temp_, target_) != 0) {
        discard();
        return -1;
    }
    // The temporary is now the target, so discard must no longer unlink it.
    written_ = false;
    return 0;
}

void StagedFile::discard() {
    if (written_) ::unlink(temp_);
    written_ = false;
}

int writeFileAtomically(const char* path, const void* data, std::size_t size) {
    StagedFile file;
    // A failing write or place removes its temporary itself.
    return file.write(path, data, size) == 0 ? file.place() : -1;
}
