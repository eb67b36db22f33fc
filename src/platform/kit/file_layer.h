// The file operations the kit reads through: the plain ones, or those of the
// archive layer that the game installs (the kit only stores the archive's
// settings and calls its hooks), and the path form they take.
#pragma once
#include <cstddef>

#include "platform/sys/file_ops.h"

int SetArchiveExtension(const char* extension);
int SetArchiveKey(const char* keyText);
// 1 (the default) keeps the installed archive's file operations in force, 0
// gives the kit the plain ones.
int SetUseArchive(int use);

// The archive layer as the game installs it: its file operations, the stores
// that SetArchiveExtension and SetArchiveKey reach, and its set-up and end,
// which DxLib_Init and EndKit run.
struct KitArchiveHooks {
    const KitFileOps* fileOps;
    void (*storeExtension)(const char16_t* extension);  // UTF-16
    void (*storeKeyText)(const char* keyText);          // nullptr clears it
    int (*start)();
    int (*end)();
};
// Installs the hooks (nullptr removes them).
void setKitArchiveHooks(const KitArchiveHooks* hooks);
// The file operations in force: the installed archive's while the archive is
// in use, the plain ones otherwise.
const KitFileOps& kitFileOps();

// Converts a path to the UTF-16 form of the file operations. false when it does not fit.
bool kitPath16(const char* path, char16_t* out, std::size_t outSize);
