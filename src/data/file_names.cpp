/*
 * Builds each data file name into a caller's buffer with formatText: slot files join a folder, the
 * file prefix, a kind mark, the slot and an extension, while the single files put a fixed suffix
 * after the product code or a given prefix.
 */
#include "data/file_names.h"

#include "platform/sys/text.h"
#include "tables/names.h"

namespace {

// "<folder>\<file prefix><kind><slot>.<extension>"
void slotName(char* out, std::size_t size, const char* folder, const char* kind, const char* slot,
              const char* extension) {
    // For slot "03" the save name is SaveData\, the prefix, then sU03.bin; with an empty kind a
    // preset name follows the prefix directly.
    formatText(out, size, "%s\\%s%s%s.%s", folder, filePrefix, kind, slot ? slot : "", extension);
}

}  // namespace

void saveFileName(char* out, std::size_t size, const char* slot) {
    slotName(out, size, saveDataFolder, "sU", slot, "bin");
}

void saveThumbnailName(char* out, std::size_t size, const char* slot) {
    slotName(out, size, saveDataFolder, "sU", slot, "bmp");
}

void operationLogFileName(char* out, std::size_t size, const char* slot) {
    slotName(out, size, saveDataFolder, "LU", slot, "bin");
}

void operationLogThumbnailName(char* out, std::size_t size, const char* slot) {
    slotName(out, size, saveDataFolder, "LU", slot, "bmp");
}

void startPresetFileName(char* out, std::size_t size, const char* name) {
    slotName(out, size, userFolder, "", name, "bin");
}

void settingsFileName(char* out, std::size_t size) { formatText(out, size, "%sz.bin", productCode); }

void startDataFileName(char* out, std::size_t size) { formatText(out, size, "%sb-u.bin", productCode); }

void keyFileName(char* out, std::size_t size) { formatText(out, size, "%sk.cnf", productCode); }

void debugConfigFileName(char* out, std::size_t size) { formatText(out, size, "%sd.cnf", productCode); }

// The prefix is used as given, so each prefix gets a log name of its own.
void logFileName(char* out, std::size_t size, const char* prefix) { formatText(out, size, "%sx.log", prefix); }

void instanceLockFileName(char* out, std::size_t size) { formatText(out, size, "%s\\instance.lock", tempFolder); }
