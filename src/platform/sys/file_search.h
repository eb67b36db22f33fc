// File search with Windows wildcard rules: "*" matches any run of characters,
// "?" one character or nothing before "." or the end, a trailing "." or ".*"
// also matches a name without extension; ASCII letters match without regard
// to case. Names come back in a stable order (case-folded, then by bytes).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

constexpr unsigned FILE_ATTRIBUTE_DIRECTORY = 0x10;

struct FindData {
    char name[260];
    unsigned attributes;  // FILE_ATTRIBUTE_DIRECTORY for folders
    long long size;
};

// True when `name` matches the wildcard `pattern`.
bool wildcardMatch(const char* pattern, const char* name);

class FileSearch {
public:
    // Lists the matches of a pattern such as "SaveData\*.bin". Returns false
    // when the folder cannot be read or nothing matches.
    bool first(const char* pattern, FindData* out);
    // The next match, or false at the end.
    bool next(FindData* out);

private:
    std::vector<FindData> found_;
    std::size_t pos_ = 0;
};
