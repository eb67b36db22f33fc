// The deferred train-record block of a loaded game file: the tsB block kept
// enciphered until the deferred-data worker decodes it, its slot index, the
// flags that the worker and the save read, and the block's decoding and
// merge. The loader (game_file) fills it; the worker (data_worker) empties it.
#pragma once
#include <atomic>

#include "data/cipher.h"
#include "tables/train_record.h"

constexpr int tsBSlots = 1024;

// Slot of each record of the tsB block, in block order: written by the split
// of a save and by a load.
extern i32 tsBSlotIndex[tsBSlots];

// The tsB block of the last loaded file, still enciphered; size 0 when none.
extern Buffer pendingTsB;
// What the last load left for the worker: 0 nothing (the start data's tdB
// waits), 2 a tsB block is pending.
extern std::atomic<int> deferredBlockState;
// 1 once the worker's result has been merged or dropped.
extern std::atomic<int> dataWorkerDone;

// Deciphers a tsB block and checks it against tsBSlotIndex: whole records,
// at most 1023 of them, every slot in 0..1022. Returns 0, or -2.
int decodeTsB(const unsigned char* cipher, int length, const i32* slotIndex, Buffer* plain);

// Places decoded tsB records by their slot index under the TrainDB lock,
// frees damaged records and the extra classes that do not run, converts the
// old form of the destination text of trains ending here (trainCount stays:
// the restored gD counts these slots). Returns 0, or -1 for a bad index.
int applyTsB(const Buffer& plain, const i32* slotIndex);
