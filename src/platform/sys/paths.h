// Paths of the game's files. The game names its files Windows-style, relative to
// the folder it runs in ("SaveData\x.bin"); in those names "\" becomes "/". An
// absolute path ("/home/a\b/game/x.bin": the working folder, a tool's argument)
// is the file system's own, and a "\" in it is part of a folder's name. In both,
// a component that does not exist as written is looked up in its folder without
// regard to ASCII case.
#pragma once
#include <cstddef>
#include <cstdio>

constexpr std::size_t sysPathMax = 1024;

// Base name of the executable (no folder, no extension) from argv[0].
// Returns 0, or -1 when the name is empty or does not fit.
int exeBaseName(const char* argv0, char* out, std::size_t outSize);

// Maps a game path (or an absolute path) to the file system. Returns 0, or -1
// when it does not fit. The result need not exist (a file about to be created
// keeps its last name).
int resolvePath(const char* path, char* out, std::size_t outSize);

// fopen on a resolved path; the mode may carry "t" (ignored: files are binary).
// Only a regular file is opened: a FIFO, device or folder gives nullptr at once.
std::FILE* openFile(const char* path, const char* mode);

// open(2) of a resolved path that refuses, without blocking, anything that is
// not a regular file. Returns the descriptor (blocking mode, close-on-exec) or -1.
int openRegularFile(const char* resolved, int flags);

// True when anything (file, folder, FIFO, link) exists under the name.
bool entryExists(const char* path);
// True when the file or folder exists and this program may write it (a
// folder: create and remove names in it); false on a read-only file system.
bool entryWritable(const char* path);

int makeFolder(const char* path);           // 0, or -1 (also when it exists)
int removeFile(const char* path);           // 0, or -1
int renameFile(const char* from, const char* to);  // 0, or -1; replaces `to`
bool fileExists(const char* path);          // a regular file
bool folderExists(const char* path);

// Case-insensitive comparison of ASCII letters that are whole characters
// (trail bytes of double-byte characters are compared exactly).
bool namesEqualIgnoringCase(const char* a, const char* b);

// Writes `size` bytes to `path` by temporary file, flush and rename, so a failed
// write leaves the previous file whole. A place taken by anything but a regular
// file (placeTakenByNonFile) is refused, checked right before the rename, and
// left as it was. Returns 0, or -1.
int writeFileAtomically(const char* path, const void* data, std::size_t size);

// The temporary file of writeFileAtomically is named after its target: the
// target's name, this marker and six letters or digits
// ("Re2022UsersU01.bin.kh-writing.Ab3xZ9"), a name no copy of a file takes by
// chance, so that a writer killed half way leaves a file that can be told apart.
constexpr char temporaryFileMarker[] = ".kh-writing.";

// When `name` (a name without folder) is such a temporary name, the length of
// the target's name in front of the marker; otherwise 0.
std::size_t temporaryNameTargetLength(const char* name);

// A whole file written and flushed under the temporary name writeFileAtomically
// uses, and put in place over its target later: a writer of two files can
// put the first in place only once the second is. The temporary is removed
// when the object goes without having been put in place.
class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile() { discard(); }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Writes `size` bytes for `path` (an earlier staged file is removed first).
    // Returns 0, or -1 with nothing left behind.
    int write(const char* path, const void* data, std::size_t size);
    // Renames the written file over its target unless the target's place is
    // taken by anything but a regular file (checked right before the rename).
    // Returns 0, or -1 (nothing written, or the temporary removed and the
    // place left as it was).
    int place();

private:
    void discard();

    char target_[sysPathMax] = {};
    char temp_[sysPathMax + sizeof temporaryFileMarker + 8] = {};
    bool written_ = false;
};

// True when the entry itself is a regular file: not a folder, FIFO or device,
// and not a link, whatever it points to.
bool regularFileEntry(const char* path);

// True when something other than a regular file stands under the name: a
// folder, FIFO or device, or a link of any kind (to a file, to a folder, to
// nothing). No file is written in such a place: it is the player's.
bool placeTakenByNonFile(const char* path);

// Owns a FILE*.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(std::FILE* f) : f_(f) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& o) noexcept : f_(o.f_) { o.f_ = nullptr; }
    FileHandle& operator=(FileHandle&& o) noexcept {
        if (this != &o) {
            close();
            f_ = o.f_;
            o.f_ = nullptr;
        }
        return *this;
    }
    std::FILE* get() const { return f_; }
    explicit operator bool() const { return f_ != nullptr; }
    // Closes and reports the result of fclose (0 when nothing was open).
    int close() {
        int r = 0;
        if (f_) r = std::fclose(f_);
        f_ = nullptr;
        return r;
    }

private:
    std::FILE* f_ = nullptr;
};
