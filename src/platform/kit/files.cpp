#include "platform/kit/files.h"

#include "platform/kit/file_read.h"
#include "platform/kit/kit_internal.h"

#include "platform/sys/file_ops.h"

#include <atomic>
#include <ctime>

namespace {

std::atomic<const KitArchiveHooks*> archiveHooks{nullptr};
std::atomic<int> useArchive{1};

void fill(const FindDataW& w, KitFindData* out) {
    *out = KitFindData{};
    if (utf16ToCp932(w.name, out->name, sizeof out->name) < 0) out->name[0] = '\0';
    out->directory = (w.attributes & 0x10) ? 1 : 0;
    out->size = static_cast<long long>(w.size);
    if (w.lastWriteTime != 0) {
        const std::time_t t = static_cast<std::time_t>(w.lastWriteTime);
        std::tm tm{};
        localtime_r(&t, &tm);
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

int SetArchiveExtension(const char* extension) {
    char16_t ext[128];
    if (!extension || cp932ToUtf16(extension, ext, sizeof ext / sizeof ext[0]) < 0) ext[0] = u'\0';
    if (const KitArchiveHooks* h = archiveHooks.load(); h && h->storeExtension) h->storeExtension(ext);
    return 0;
}

int SetArchiveKey(const char* keyText) {
    if (const KitArchiveHooks* h = archiveHooks.load(); h && h->storeKeyText) h->storeKeyText(keyText);
    return 0;
}

int SetUseArchive(int use) {
    useArchive.store(use ? 1 : 0);
    return 0;
}

void setKitArchiveHooks(const KitArchiveHooks* hooks) { archiveHooks.store(hooks); }

const KitFileOps& kitFileOps() {
    const KitArchiveHooks* h = archiveHooks.load();
    return h && h->fileOps && useArchive.load() ? *h->fileOps : plainFileOps();
}

void archiveLayerStart() {
    if (const KitArchiveHooks* h = archiveHooks.load(); h && h->start) h->start();
}

void archiveLayerEnd() {
    if (const KitArchiveHooks* h = archiveHooks.load(); h && h->end) h->end();
}
