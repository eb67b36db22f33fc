/*
 * Removes temporary files left by interrupted writes of the game's save-folder slot files and of
 * the settings file. For each entry a wildcard search finds, temporaryNameTargetLength gives the
 * length of the name the temporary file is for, or 0 when it is not such a file. A predicate then
 * compares that prefix with names built by the file_names.h naming functions. Only matches that
 * pass regularFileEntry are removed, each one logged and counted.
 */
#include "data/leftover_files.h"

#include "data/file_names.h"
#include "data/log.h"
#include "platform/sys/file_search.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "tables/menu_items.h"

#include <cstring>

namespace {

using NameOfSlot = void (*)(char*, std::size_t, const char*);

// The slot files the game writes, as file_names.h names them: save slots 01
// to 11 and operation logs 01 to 10, each with its picture.
struct SlotKind {
    NameOfSlot names[2];
    // Highest slot number tried; slots run from 1 up to this.
    int lastSlot;
};
constexpr SlotKind slotKinds[] = {
    {{saveFileName, saveThumbnailName}, saveSlotsListed},
    {{operationLogFileName, operationLogThumbnailName}, logSlotsListed},
};

// Whether the `length` characters of a name found in the save folder are
// the name of one of those files.
bool isSlotFile(const char* name, std::size_t length) {
    // Built names start with the folder and its separator, but search results hold only the bare
    // name, so this many characters are skipped before comparing.
    const std::size_t folder = std::strlen(saveDataFolder) + 1;  // with its separator
    for (const SlotKind& kind : slotKinds)
        for (int slot = 1; slot <= kind.lastSlot; ++slot) {
            // "%02d" turns slot 3 into "03", the form the naming functions take.
            char number[4];
            formatText(number, sizeof number, "%02d", slot);
            for (NameOfSlot nameOf : kind.names) {
                char built[dataFileNameBytes];
                nameOf(built, sizeof built, number);
                if (std::strlen(built) == folder + length && std::strncmp(built + folder, name, length) == 0)
                    return true;
            }
        }
    return false;
}

// The settings name is compared whole, with no folder skipped, and its search runs in the current
// folder.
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
        // A failed removal is neither logged nor counted.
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
    // The total is the count of slot leftovers plus settings leftovers.
    return removeMatches(pattern, folder, isSlotFile) + removeMatches("*", "", isSettingsFile);
}
