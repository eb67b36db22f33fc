// Operation-log files ("01".."10", named in data/file_names.h): the header
// gL with the start settings of the recorded game and all 4096 entries of
// gD.opLog, with a 240 x 128 BMP thumbnail beside the file.
#pragma once
#include <cstddef>

#include "tables/global_data.h"
#include "tables/operation_log_header.h"

constexpr int opLogBytes = opLogSlots * static_cast<int>(sizeof(OperationLogEntry));  // 24,576
// "TD", the game-file header, gL, the entries and the end header.
constexpr int operationLogFileBytes = 2 + 144 + 48 + 16 + 24592 + 16;
static_assert(operationLogFileBytes == 24818);

extern OperationLogHeader gL;
// The entries of a loaded log, for the replay.
extern OperationLogEntry replayLog[opLogSlots];

// Writes the thumbnail, then gL and all of gD.opLog to the slot, each by
// temporary file and rename; when the thumbnail cannot be written, the older
// one is removed once the file is. A link or folder in the file's place
// refuses the save; in the thumbnail's place it stays as it is, and the log
// is written without a picture. `title` is the game's summary line.
// Returns 0, or -1 when the file cannot be written (the previous one stays
// whole, with its picture).
int saveOperationLog(const char* slot, const char* title);

// The header fields that set up the replayed game: runFlg 0..4, rinjiOpt
// 0..3, chienTime 0..1800, sdataFlg 0 or 10..16, platformClosed flags 0 or
// 1, XopCnt 0..4095. Returns 0, or -3 with the first field out of range in
// `failed`.
int checkOperationLogHeader(const OperationLogHeader& header, const char** failed);

// The content check of a loaded log: 0, -3 (a header field out of range, see
// above, or the count out of 0..4095), -4 (a
// minute out of 0..1800), -5 (a tick out of 0..60) or -6 (a code out of
// 0..256); the last failing test of the last bad entry decides.
int checkOperationLog(const OperationLogHeader& header, const OperationLogEntry* entries);

// Loads the slot into gL and replayLog. Returns 0, -1 (missing, or no magic),
// -2 (a bad header or block) or -3..-6 (content check). Only a good log
// replaces gL and replayLog.
int loadOperationLog(const char* slot);
