#include "data/leftover_files.h"

#include "data/file_names.h"
#include "data/log.h"
#include "platform/sys/file_search.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "tables/menu_items.h"
#include "tables/names.h"

#include <cctype>
#include <cstring>

namespace {

// Highest slot number in the file names of each kind (slots start at 1).
int lastSlot(char kind) { return kind == 's' ? saveSlotsListed : logSlotsListed; }

// A save slot (<prefix>sU01 to sU11), an operation log (<prefix>LU01 to
// LU10) or a picture of either: ".bin" or ".bmp", `length` characters in all.
bool isSlotFile(const char* name, std::size_t length) {
    const std::size_t at = std::strlen(filePrefix);
    if (length != at + 8 || std::strncmp(name, filePrefix, at) != 0) return false;
    const char* s = name + at;
    if (!(s[0] == 's' || s[0] == 'L') || s[1] != 'U') return false;
    if (!std::isdigit(static_cast<unsigned char>(s[2])) || !std::isdigit(static_cast<unsigned char>(s[3]))) return false;
    const int slot = (s[2] - '0') * 10 + (s[3] - '0');
    if (slot < 1 || slot > lastSlot(s[0])) return false;
    return std::strncmp(s + 4, ".bin", 4) == 0 || std::strncmp(s + 4, ".bmp", 4) == 0;
}

bool isSettingsFile(const char* name, std::size_t length) {
    char settings[dataFileNameBytes];
    settingsFileName(settings, sizeof settings);
    return length == std::strlen(settings) && std::strncmp(name, settings, length) == 0;
}

int removeMatches(const char* pattern, const char* folder, bool (*isTarget)(const char*, std::size_t)) {
    int removed = 0;
    FileSearch search;
    FindData found;
    for (bool more = search.first(pattern, &found); more; more = search.next(&found)) {
        const std::size_t target = temporaryNameTargetLength(found.name);
        if (target == 0 || !isTarget(found.name, target)) continue;
        char path[320];
        formatText(path, sizeof path, "%s%s", folder, found.name);
        if (regularFileEntry(path) && removeFile(path) == 0) {
            logFormatted(true, "書き込み途中の一時ファイル：%sを削除しました。", path);
            ++removed;
        }
    }
    return removed;
}

}  // namespace

int removeLeftoverTempFiles() {
    char pattern[32], folder[32];
    formatText(pattern, sizeof pattern, "%s\\*", saveDataFolder);
    formatText(folder, sizeof folder, "%s\\", saveDataFolder);
    return removeMatches(pattern, folder, isSlotFile) + removeMatches("*", "", isSettingsFile);
}
