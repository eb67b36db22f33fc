// File search through the kit's file operations, the archive settings, and
// the one seam through which the game installs the asset archive into the
// kit (the kit only stores the settings and calls the archive's hooks).
#pragma once
#include "platform/sys/clock.h"
#include "platform/sys/file_ops.h"

struct KitFindData {
    char name[260];       // code page 932
    int directory;        // 1 for a folder
    long long size;
    LocalDateTime lastWrite;  // local time of the last write
};

// Returns a search handle, or -1 when nothing matches.
long long FindFileFirst(const char* pattern, KitFindData* out);
// 0, or -1 when no match is left.
int FindFileNext(long long search, KitFindData* out);
int FindFileClose(long long search);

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
