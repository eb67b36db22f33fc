// Save slots ("01".."11") and the start presets ("U0".."U6"), named in
// data/file_names.h: the train table split into tsA (restored at once) and
// tsB (kept enciphered and merged later by the deferred-data worker), the
// game-data block gD and, in saves, the settings record gC. A save has a
// 240 x 128 BMP thumbnail beside it.
#pragma once
#include <atomic>

#include "data/cipher.h"
#include "data/container.h"
#include "data/deferred_block.h"
#include "data/slot_write.h"
#include "tables/global_data.h"

constexpr int tsASlots = 120;
constexpr int firstSlotIndexBytes = tsASlots * 4;    // 480, not enciphered
constexpr int secondSlotIndexBytes = tsBSlots * 4;   // 4096, not enciphered
// Most records a tsB block can hold within its length limit.
constexpr int tsBRecordMax = (recordBlockLimit / 16 - 1) * 16 / static_cast<int>(sizeof(TrainRecord));
static_assert(cipherSize(tsBRecordMax * static_cast<int>(sizeof(TrainRecord))) <= recordBlockLimit);
static_assert(cipherSize((tsBRecordMax + 1) * static_cast<int>(sizeof(TrainRecord))) > recordBlockLimit);

// Slot of each record of the tsA block, in block order (tsBSlotIndex: deferred_block.h).
extern i32 tsASlotIndex[tsASlots];
// Records the last split put into tsA and tsB.
extern i32 tsACount;
extern i32 tsBCount;

// Start of a game pass: joins and drops any worker, empties pendingTsB and
// sets deferredBlockState and dataWorkerDone to 0.
void resetDeferredData();

// Splits records 0..count-1 of `table` by the rules of the save into
// tsASlotIndex/tsACount and tsBSlotIndex/tsBCount (free slots are skipped).
// Trains under way come first in tsA, then stabled and held ones, then the
// first 20 scheduled trains of each line end; what does not fit the 120
// places of tsA goes to tsB with a log line. With `named`, every record that
// its lists name (occupancy, standing list, queues, panels, boards) goes to
// tsA too, whatever its state and time.
void splitTrainTable(const TrainRecord* table, int count, int gameClock, const GlobalData* named = nullptr);

// Writes the game to the slot ("01".."11"): the thumbnail, then the file, both
// by temporary file and rename; when the thumbnail cannot be written, the
// older one is removed once the file is. A link or folder in the file's place
// refuses the save; in the thumbnail's place it stays as it is, and the save
// is written without a picture. `title` is the game's summary line;
// `replaying` refuses the save. A save made while the start data's deferred
// block is still unmerged waits for its decoding and stores the table as the
// merge will leave it; the running game is not changed. Returns 0, or -1
// (refused, or not written: the previous slot file stays whole).
int saveGameFile(const char* slot, const char* title, bool replaying);

// The same save asked for before a restored game's deferred merge, made once
// the caller has had the worker finish and merge: its line, naming the file,
// says so at every log level (in place of the level 2 and 3 line). Refused
// as above while the merge is still pending.
int saveGameFileAfterMerge(const char* slot, const char* title);

// Writes the game as the start preset `name` ("U0".."U6") under user\, for
// the data tools that make the presets (the game only reads them). The same
// blocks as a save without the settings record, built and refused as a save
// is. Returns 0, or -1.
int saveStartPreset(const char* name, const char* title);

// Loads a save slot ("03") or a start preset ("U0".."U6"). The whole file is
// read and checked first; only a good file replaces the train table (tsA
// placed, tsB pending), gD and, for saves, gC. Returns 0, -1 (missing, or no
// magic) or -2 (a bad header, block or slot index); on failure nothing changed.
int loadGameFile(const char* name);
