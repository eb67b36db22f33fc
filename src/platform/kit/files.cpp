/*
 * Wraps the file table's directory search, turning each UTF-16 entry into the code-page-932
 * KitFindData the game reads; FindFileFirst returns the table's handle for FindFileNext and
 * FindFileClose.
 */
#include "platform/kit/files.h"

#include "platform/kit/file_layer.h"

#include <ctime>

namespace {

void fill(const FindDataW& w, KitFindData* out) {
    *out = KitFindData{};
    if (utf16ToCp932(w.name, out->name, sizeof out->name) < 0) out->name[0] = '\0';
    out->directory = (w.attributes & 0x10) ? 1 : 0;
    out->size = static_cast<long long>(w.size);
    if (w.lastWriteTime != 0) {
        const std::time_t t = static_cast<std::time_t>(w.lastWriteTime);
        std::tm tm{};
        localtime_r(&t, &tm);
        // tm counts years from 1900 and months from 0, so both are shifted to calendar numbers.
        out->lastWrite = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    }
}

}  // namespace

long long FindFileFirst(const char* pattern, KitFindData* out) {
    char16_t p[1024];
    if (!out || !kitPath16(pattern, p, sizeof p / sizeof p[0])) return -1;
    FindDataW w{};
    const KitSearchHandle h = kitFileOps().findFirst(p, &w);
    if (h == -1) return -1;
    fill(w, out);
    return static_cast<long long>(h);
}

int FindFileNext(long long search, KitFindData* out) {
    if (!out || search == -1) return -1;
    FindDataW w{};
    if (kitFileOps().findNext(static_cast<KitSearchHandle>(search), &w) != 0) return -1;
    fill(w, out);
    return 0;
}

int FindFileClose(long long search) {
    if (search == -1) return -1;
    return kitFileOps().findClose(static_cast<KitSearchHandle>(search));
}
