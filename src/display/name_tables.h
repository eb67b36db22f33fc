// Lookups in the station's name tables of the game-data block: destination
// texts, service names and train kinds by prefix.
#pragma once
#include "tables/train_record.h"

constexpr int nameNotFound = -1;
constexpr int mainNameRows = 64;   // rows 0..63: the station's names
constexpr int userNameFirst = 64;  // rows 64..123: user names
constexpr int userNameMax = 60;
constexpr int userCountRow = 124;  // byte 0: number of user names

// A destination's plate on the boards and panels is its row in these tables. Two
// plates name no destination: the blank one, and the one of a destination
// found in no row.
constexpr unsigned char plateBlank = 53;
constexpr unsigned char plateNotFound = 63;

// Row of the first equal text: the user rows first, then the station's rows;
// nameNotFound when none. `size` bounds the text.
int findDestinationRow(const char* text, int size);
int findServiceRow(const char* text, int size);

// Kind index of a prefix field (findKindByPrefix, the field read within its size).
int kindIndexOfPrefix(const char* field, int size);

// The train kind of index k, or nullptr when k is outside 0..15.
const TrainKind* kindAt(int k);
