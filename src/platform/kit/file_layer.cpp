/*
 * Keeps the archive hooks the game installs and an on/off flag, both atomic so that no lock is
 * needed; kitFileOps combines them to choose the file-operation table, and the Set functions only
 * pass archive settings on to the hooks' stores, always returning 0.
 */
#include "platform/kit/file_layer.h"

#include "platform/kit/kit_internal.h"

#include <atomic>

namespace {

std::atomic<const KitArchiveHooks*> archiveHooks{nullptr};
std::atomic<int> useArchive{1};

}  // namespace

int SetArchiveExtension(const char* extension) {
    char16_t ext[128];
    // A missing extension, or one that fails to convert, is passed on as an empty string rather
    // than skipped.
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
    // Plain operations whenever hooks, their fileOps or the use flag is missing.
    return h && h->fileOps && useArchive.load() ? *h->fileOps : plainFileOps();
}

void archiveLayerStart() {
    if (const KitArchiveHooks* h = archiveHooks.load(); h && h->start) h->start();
}

void archiveLayerEnd() {
    if (const KitArchiveHooks* h = archiveHooks.load(); h && h->end) h->end();
}

bool kitPath16(const char* path, char16_t* out, std::size_t outSize) {
    return path && cp932ToUtf16(path, out, outSize) >= 0;
}
