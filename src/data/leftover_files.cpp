#include "data/leftover_files.h"

#include "data/log.h"
#include "platform/sys/file_search.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "tables/names.h"

#include <cctype>
#include <cstring>

namespace {

// The six characters the writer puts after the target's name and a dot.
constexpr std::size_t suffixLength = 6;

bool startsWith(const char* text, const char* prefix, std::size_t* at) {
    const std::size_t n = std::strlen(prefix);
    if (std::strncmp(text, prefix, n) != 0) return false;
    *at = n;
    return true;
}

// "<target>.XXXXXX", where the six characters are letters and digits.
bool temporaryOf(const char* name, std::size_t targetLength) {
    const char* s = name + targetLength;
    if (*s != '.' || std::strlen(s + 1) != suffixLength) return false;
    for (std::size_t i = 1; i <= suffixLength; ++i)
        if (!std::isalnum(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// A save slot, an operation log or a picture of either: <prefix>sU or
// <prefix>LU, two digits, ".bin" or ".bmp".
bool slotFileTemporary(const char* name) {
    std::size_t at = 0;
    if (!startsWith(name, filePrefix, &at)) return false;
    const char* s = name + at;
    if (!(s[0] == 's' || s[0] == 'L') || s[1] != 'U') return false;
    if (!std::isdigit(static_cast<unsigned char>(s[2])) || !std::isdigit(static_cast<unsigned char>(s[3]))) return false;
    if (std::strncmp(s + 4, ".bin", 4) != 0 && std::strncmp(s + 4, ".bmp", 4) != 0) return false;
    return temporaryOf(name, at + 8);
}

bool settingsFileTemporary(const char* name) {
    char settings[64];
    formatText(settings, sizeof settings, "%sz.bin", productCode);
    std::size_t at = 0;
    return startsWith(name, settings, &at) && temporaryOf(name, at);
}

int removeMatches(const char* pattern, const char* folder, bool (*isLeftover)(const char*)) {
    int removed = 0;
    FileSearch search;
    FindData found;
    for (bool more = search.first(pattern, &found); more; more = search.next(&found)) {
        if ((found.attributes & FILE_ATTRIBUTE_DIRECTORY) || !isLeftover(found.name)) continue;
        char path[320];
        formatText(path, sizeof path, "%s%s", folder, found.name);
        if (removeFile(path) == 0) {
            logFormatted(true, "書き込み途中の一時ファイル：%sを削除しました。", path);
            ++removed;
        }
    }
    return removed;
}

}  // namespace

int removeLeftoverTempFiles() {
    return removeMatches("SaveData\\*", "SaveData\\", slotFileTemporary) + removeMatches("*", "", settingsFileTemporary);
}
