/*
 * Wraps FileSearch and keeps the pattern's resolved folder, so record can stat each match by its
 * full path for the write time; record uses the folder of the last first call.
 */
#include "platform/sys/loose_file_search.h"

#include "platform/sys/text.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

bool LooseFileSearch::first(const char* pattern, FindData* found) {
    folder_[0] = '\0';
    const std::size_t cut = cp932FolderLength(pattern);
    if (cut > 0) {
        char folder[sysPathMax];
        if (cut >= sizeof folder) return false;
        std::memcpy(folder, pattern, cut);
        folder[cut] = '\0';
        // One byte is held back for the '/' appended next.
        if (resolvePath(folder, folder_, sizeof folder_ - 1) != 0) return false;
        std::strcat(folder_, "/");
    }
    return search_.first(pattern, found);
}

bool LooseFileSearch::next(FindData* found) { return search_.next(found); }

FindDataW LooseFileSearch::record(const FindData& found) const {
    FindDataW out{};
    out.attributes = found.attributes;
    out.size = found.size < 0 ? 0 : static_cast<std::uint64_t>(found.size);
    char full[sysPathMax * 2];
    std::snprintf(full, sizeof full, "%s%s", folder_, found.name);
    struct stat st{};
    // A failed stat leaves the write time 0, meaning unknown.
    if (::stat(full, &st) == 0) out.lastWriteTime = static_cast<std::int64_t>(st.st_mtime);
    return out;
}
