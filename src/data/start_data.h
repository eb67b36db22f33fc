// The start data file (named in data/file_names.h): the train records of the
// day in two blocks, tdA (placed at once) and tdB (kept enciphered and merged
// later), and the game-data block gD.
#pragma once
#include <cstddef>
#include <memory>

#include "data/cipher.h"
#include "data/staging_block.h"
#include "tables/global_data.h"

// The tdB block as read, still enciphered; size 0 when none is pending.
extern Buffer pendingTdB;

// A start data file read whole, deciphered and checked, not yet placed.
struct StartData {
    Buffer tdA;   // plain records for slots 0..tdACount-1
    int tdACount = 0;
    Buffer tdB;   // enciphered
    StagingGlobalData gd;
    int gdPlainSize = 0;
};

// Reads and checks a start data file without touching the tables. Returns 0,
// -1 (missing, or no magic) or -2 (a bad block); on failure `message` holds
// the text for the log and the error box, and `boxFirst` says whether the box
// comes before the log line.
int readStartData(const char* path, StartData* out, char* message, std::size_t messageSize, bool* boxFirst);

// Reads the start data file and places it: tdA into TrainDB from slot 0, gD
// whole, trainCount = the tdA records, the tdB block into pendingTdB. On any
// failure the message is logged and shown in an error box with `caption`,
// nothing is changed, and the result is -1 or -2.
int loadStartData(const char* caption);

// Deciphers a tdB block into plain records (any thread; touches no table).
// Returns 0, -1 when a buffer cannot be had, or -2 for a bad block.
int decodeTdB(const unsigned char* cipher, int length, Buffer* plain);

// Where the merge of tdB records found a record out of range.
struct TdBFault {
    int slot = -1;
    int state = 0;
};

// The merge of decoded tdB records into a train table and its gD: the live
// ones, or the copies a save makes before the merge, so that both leave the
// same trains. The records are appended from trainCount on and trainCount is
// raised; a record of the table whose state lies outside -1..256 frees the
// appended ones again (trainCount stays raised); otherwise the trains of the
// classes this merge frees (trainLeavesAtTdBMerge: class 9 in every run mode)
// leave the table. Returns 0; -1 when the records do not fit below the
// template (nothing changed); -2 for a record out of range, named in
// `fault`. Takes no lock and writes no log line.
int mergeTdBRecords(TrainRecord* table, GlobalData* g, const Buffer& plain, TdBFault* fault);

// Merges decoded tdB records into TrainDB and gD under the TrainDB lock and
// logs the outcome. Returns 0, or -1 when the records do not fit or the check
// failed.
int applyTdB(const Buffer& plain);
