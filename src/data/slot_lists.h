// The lists of save slots and operation-log slots for the menus: one row per
// slot file with its header's clock and run mode, the file's date, the
// thumbnail and two lines of description. Only the magic and the game-file
// header of each file are read.
#pragma once
#include <cstddef>

#include "tables/train_record.h"

constexpr int slotListRows = 12;
constexpr int slotTextBytes = 128;  // two lines of 64 bytes
constexpr int slotLineBytes = 64;

// One row: [0] 1 when a valid file was found, [1] gameClock, [2] runFlg,
// [3..8] year, month, day, hour, minute, second of its last write, [9] unused.
struct SaveSlotInfo {
    i16 v[10];
};
static_assert(sizeof(SaveSlotInfo) == 20);

extern SaveSlotInfo saveSlotInfo[slotListRows];
extern i32 saveSlotThumbnails[slotListRows];
extern char saveSlotTexts[slotListRows][slotTextBytes];
extern i32 saveListLoaded;

extern SaveSlotInfo logSlotInfo[slotListRows];
extern i32 logSlotThumbnails[slotListRows];
extern char logSlotTexts[slotListRows][slotTextBytes];
extern i32 logListLoaded;

// Called during a scan after each slot file's header is read, so that a long
// scan can keep a window answering (the shell passes one that pumps its
// messages); nullptr calls nothing.
void setSlotScanHook(void (*eachFile)());

// Empties both lists (rows, texts and thumbnails, which are deleted) and
// clears their loaded flags, so that each is scanned again when shown.
void forgetSlotLists();

// Scans the save slot / operation-log files of every slot ("??") and fills
// the rows of the slot files found; other rows stay as they were. Sets the
// loaded flag. Returns 0.
int scanSaveFiles();
int scanOperationLogs();

// Slot of a found file name: the two characters after the file prefix and
// its two letters ("sU" or "LU"); "." there means slot 11. Writes the name
// cut after the slot into `stem`. Returns the slot, or -1 when it is outside
// 0..11 or the name is too short.
int slotFromFileName(const char* name, char* stem, std::size_t stemSize);

// The two description lines of a slot from a header title; line 1 is
// emptied first, line 2 is kept when the title gives none.
void slotTextsFromTitle(const char* title, std::size_t titleSize, int runFlg, char* texts);
