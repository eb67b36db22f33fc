/*
 * Reads a game file whole through the file-operation table in force, and tells paths under the
 * user folder.
 */
#include "platform/kit/file_read.h"

#include "platform/kit/file_layer.h"

#include <cstring>

bool isUserPath(const char* path) {
    if (!path) return false;
    while (path[0] == '.' && (path[1] == '\\' || path[1] == '/')) path += 2;
    return (path[0] == 'u' || path[0] == 'U') && (path[1] == 's' || path[1] == 'S') &&
           (path[2] == 'e' || path[2] == 'E') && (path[3] == 'r' || path[3] == 'R') &&
           (path[4] == '\\' || path[4] == '/');
}

int readKitFile(const char* path, std::vector<std::uint8_t>* out, std::size_t maxBytes) {
    char16_t p[1024];
    if (!out || !kitPath16(path, p, sizeof p / sizeof p[0])) return -1;
    const KitFileOps& ops = kitFileOps();
    const KitFileHandle h = ops.open(p, 0, 1, 0);
    if (h == 0) return -1;
    int result = -1;
    out->clear();
    // The size comes from seeking to the end (origin 2) and telling; an all-ones tell means
    // failure.
    if (ops.seek(h, 0, 2) == 0) {
        const std::uint64_t size = ops.tell(h);
        if (size != ~std::uint64_t{0} && size <= maxBytes && ops.seek(h, 0, 0) == 0) {
            out->resize(static_cast<std::size_t>(size));
            const std::int64_t got = size == 0 ? 0 : ops.read(out->data(), 1, out->size(), h);
            if (got == static_cast<std::int64_t>(size)) result = 0;
        }
    }
    ops.close(h);
    // Any failure, including a short read, leaves the buffer empty.
    if (result != 0) out->clear();
    return result;
}
