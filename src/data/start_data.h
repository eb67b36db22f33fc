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

// Appends decoded tdB records from slot trainCount on under the TrainDB lock,
// checks the table and frees the extra classes that do not run. Returns 0, or
// -1 when the records do not fit or the check failed.
int applyTdB(const Buffer& plain);

// Decodes and applies pendingTdB, which is emptied. Returns 0, or -1.
int mergeTdB();
