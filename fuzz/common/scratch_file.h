// Writes the file a fuzz input becomes, in pieces, over the one the input
// before left: its pages stay in the page cache, and since it is never
// truncated to nothing the file system does not flush it at every close.
#pragma once
#include <cstddef>
#include <fcntl.h>
#include <initializer_list>
#include <sys/types.h>
#include <unistd.h>

struct FilePiece {
    const void* data;
    std::size_t size;
};

inline void writeScratchFile(const char* name, std::initializer_list<FilePiece> pieces) {
    std::size_t total = 0;
    for (const FilePiece& p : pieces) total += p.size;
    if (total == 0) ::unlink(name);  // a new empty file rather than one cut to nothing
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    off_t at = 0;
    for (const FilePiece& p : pieces) {
        const char* d = static_cast<const char*>(p.data);
        std::size_t left = p.size;
        while (left > 0) {
            const ssize_t w = ::pwrite(fd, d, left, at);
            if (w <= 0) break;
            d += w;
            at += w;
            left -= static_cast<std::size_t>(w);
        }
    }
    if (::ftruncate(fd, at) != 0) {
    }
    ::close(fd);
}
