#include "data/file_names.h"

#include "platform/sys/text.h"
#include "tables/names.h"

namespace {

void slotName(char* out, std::size_t size, const char* format, const char* slot) {
    formatText(out, size, format, filePrefix, slot ? slot : "");
}

}  // namespace

void saveFileName(char* out, std::size_t size, const char* slot) { slotName(out, size, "SaveData\\%ssU%s.bin", slot); }

void saveThumbnailName(char* out, std::size_t size, const char* slot) {
    slotName(out, size, "SaveData\\%ssU%s.bmp", slot);
}

void operationLogFileName(char* out, std::size_t size, const char* slot) {
    slotName(out, size, "SaveData\\%sLU%s.bin", slot);
}

void operationLogThumbnailName(char* out, std::size_t size, const char* slot) {
    slotName(out, size, "SaveData\\%sLU%s.bmp", slot);
}

void startPresetFileName(char* out, std::size_t size, const char* name) { slotName(out, size, "user\\%s%s.bin", name); }

void settingsFileName(char* out, std::size_t size) { formatText(out, size, "%sz.bin", productCode); }

void startDataFileName(char* out, std::size_t size) { formatText(out, size, "%sb-u.bin", productCode); }

void keyFileName(char* out, std::size_t size) { formatText(out, size, "%sk.cnf", productCode); }
