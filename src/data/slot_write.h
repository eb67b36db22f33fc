// The writing of game files and of a slot's file with its thumbnail. The
// slot write is shared by saves and operation logs: the file's place is
// checked, the new thumbnail written under a temporary name first, then the
// file, and the thumbnail put in place once the file is; the older thumbnail
// is removed when the new one could not be written. Each kind of slot hands
// in its own label, names, file image and log lines.
#pragma once

#include <cstddef>

#include "data/block_io.h"

class StagedFile;

constexpr int thumbnailWidth = 240;
constexpr int thumbnailHeight = 128;

// The 240 x 128 soft image the game loop refreshes during play; -1 until it
// exists, and then saves carry a blank picture of that size.
extern int thumbnailImage;

// Writes a whole file image by temporary file and rename; tests put a
// failing writer in its place. Null restores the normal one.
using GameFileWriter = int (*)(const char* path, const void* data, std::size_t size);
void setGameFileWriter(GameFileWriter writer);
int writeGameFileBytes(const char* path, const void* data, std::size_t size);

// Writes thumbnailImage (or a blank 240 x 128 picture) as a BMP file for
// `path` under a temporary name, for `picture` to put in place. Returns 0, or
// -1 when it cannot be written; a place taken by anything but a regular file
// (a folder, a link of any kind) is left as it is and gives -1.
int stageThumbnail(const char* path, StagedFile* picture);
// The same picture written in place.
int writeThumbnail(const char* path);

// What one slot write names and logs.
struct SlotWrite {
    const char* label;         // the kind of file, as its log lines name it
    const char* fileName;      // the slot's file
    const char* bmpName;       // its thumbnail
    const char* cannotCreate;  // the create-failure line: label, then file name
    const char* title;         // handed to the image builder
};

// Builds the slot's file image for `title`. Returns 0, or -1 (its own lines logged).
using SlotImageBuilder = int (*)(const char* title, FileImage* image);

// Writes the slot. A place of the file taken by anything but a regular file
// refuses the write before anything is written. The new thumbnail is written
// under a temporary name, then the image built and the file written, and
// only then the thumbnail put in place: a slot whose file is not written
// keeps its older file and picture (or stays empty). A thumbnail that cannot
// be written or put in place (its place taken by the player's link or
// folder, too) is logged with the create-failure line and the file written
// all the same; once it is, the older thumbnail (a regular file only) is
// removed so that no card shows another game's picture. Returns 0, or -1
// (refused, not built or not written: logged with the create-failure line
// naming the file; the previous file and picture stay). The line that the
// file was written is the caller's.
int writeSlotFile(const SlotWrite& slot, SlotImageBuilder build);
