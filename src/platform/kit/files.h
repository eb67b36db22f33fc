// File search through the kit's file operations, and the archive settings
// that the shell's archive layer reads (the kit only stores them and calls
// the hooks the shell installs).
#pragma once
#include "platform/sys/clock.h"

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
int SetUseArchive(int use);

struct KitArchiveHooks {
    void (*storeExtension)(const char16_t* extension);  // UTF-16
    void (*storeKeyText)(const char* keyText);          // nullptr clears it
    void (*useArchive)(int use);
    int (*start)();  // the archive layer's set-up, when the kit starts
    int (*end)();    // and its end, when the kit ends
};
// Installs the hooks (nullptr removes them).
void setKitArchiveHooks(const KitArchiveHooks* hooks);
