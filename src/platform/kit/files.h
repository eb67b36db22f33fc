// File search through the kit's file operations (file_layer.h).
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
