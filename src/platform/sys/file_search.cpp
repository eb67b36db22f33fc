/*
 * Lists the entries of one folder that match a Windows wildcard. first splits the pattern at its
 * last separator, resolves the folder with resolvePath, reads all entries at once, keeps the
 * matching names that fit FindData, adds stat's folder flag and size, and sorts them; next then
 * hands them out from pos_. Matching runs on CP932 bytes, so the trail byte of a double-byte
 * character is never taken for a wildcard or case-folded.
 */
#include "platform/sys/file_search.h"

#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace {

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Marks which bytes are trail bytes of double-byte characters.
std::vector<bool> trailBytes(const char* s, std::size_t n) {
    // A lead byte marks the next byte as its trail and skips it; a lead byte in the last position
    // has none.
    std::vector<bool> t(n, false);
    for (std::size_t i = 0; i < n; ++i)
        if (isCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < n) t[++i] = true;
    return t;
}

bool sameChar(char p, bool pTrail, char n, bool nTrail) {
    // Trail bytes compare exactly, as folding them like ASCII could equate two different
    // characters.
    if (pTrail || nTrail) return p == n;
    return fold(p) == fold(n);
}

// Only ".*" or "." remains of the pattern: it matches the end of a name.
bool onlyDotStarLeft(const char* p) {
    if (*p != '.') return false;
    ++p;
    while (*p == '*') ++p;
    return *p == '\0';
}

}  // namespace

bool wildcardMatch(const char* pattern, const char* name) {
    const std::size_t pl = std::strlen(pattern);
    const std::size_t nl = std::strlen(name);
    const std::vector<bool> pt = trailBytes(pattern, pl);
    const std::vector<bool> nt = trailBytes(name, nl);
    // m[i][j]: pattern from i matches name from j.
    std::vector<std::vector<char>> m(pl + 1, std::vector<char>(nl + 1, 0));
    // The table is filled from the end of both strings back; an empty rest of pattern matches only
    // the empty rest of name.
    m[pl][nl] = 1;
    for (std::size_t ii = pl + 1; ii-- > 0;) {
        for (std::size_t jj = nl + 1; jj-- > 0;) {
            if (ii == pl) continue;
            const char pc = pattern[ii];
            bool r = false;
            if (pc == '*' && !pt[ii]) {
                // '*' matches nothing, or takes one more byte and stays in place.
                r = m[ii + 1][jj] || (jj < nl && m[ii][jj + 1]);
            } else if (pc == '?' && !pt[ii]) {
                // '?' takes one byte, or nothing at the end or before a '.': 'a?.txt' matches
                // 'a.txt'.
                r = (jj < nl && m[ii + 1][jj + 1]) || ((jj == nl || name[jj] == '.') && m[ii + 1][jj]);
            } else {
                if (jj < nl && sameChar(pc, pt[ii], name[jj], nt[jj])) r = m[ii + 1][jj + 1];
                // At the name's end a rest of '.' or '.*' still matches, so 'readme.*' matches
                // 'readme'.
                if (!r && jj == nl && onlyDotStarLeft(pattern + ii)) r = true;
            }
            m[ii][jj] = r ? 1 : 0;
        }
    }
    return m[0][0] != 0;
}

bool FileSearch::first(const char* pattern, FindData* out) {
    found_.clear();
    pos_ = 0;
    // Split into folder and name pattern at the last separator.
    const std::size_t cut = cp932FolderLength(pattern);
    const char* sep = cut > 0 ? pattern + cut - 1 : nullptr;
    char folder[sysPathMax];
    const char* namePattern = pattern;
    if (sep) {
        const std::size_t len = static_cast<std::size_t>(sep - pattern);
        if (len >= sizeof folder) return false;
        std::memcpy(folder, pattern, len);
        folder[len] = '\0';
        namePattern = sep + 1;
    } else {
        std::strcpy(folder, ".");
    }
    char resolved[sysPathMax];
    // A pattern such as '\*.bin' leaves an empty folder, meaning the root.
    if (resolvePath(folder[0] ? folder : "/", resolved, sizeof resolved) != 0) return false;
    DIR* d = opendir(resolved);
    if (!d) return false;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        // Names too long for FindData are left out, not cut.
        if (std::strlen(e->d_name) >= sizeof(FindData::name)) continue;
        if (!wildcardMatch(namePattern, e->d_name)) continue;
        FindData fd{};
        std::strcpy(fd.name, e->d_name);
        std::string full = std::string(resolved) + "/" + e->d_name;
        struct stat st;
        // When stat fails the entry is still listed, with attributes and size 0.
        if (::stat(full.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) fd.attributes |= FILE_ATTRIBUTE_DIRECTORY;
            fd.size = static_cast<long long>(st.st_size);
        }
        found_.push_back(fd);
    }
    closedir(d);
    // Case-folded byte order, ties broken by plain bytes, so 'A.bin' comes before 'a.bin' whatever
    // order readdir gave.
    std::sort(found_.begin(), found_.end(), [](const FindData& a, const FindData& b) {
        for (std::size_t i = 0;; ++i) {
            const char ca = fold(a.name[i]), cb = fold(b.name[i]);
            if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
            if (ca == '\0') break;
        }
        return std::strcmp(a.name, b.name) < 0;
    });
    return next(out);
}

bool FileSearch::next(FindData* out) {
    if (pos_ >= found_.size()) return false;
    *out = found_[pos_++];
    return true;
}
