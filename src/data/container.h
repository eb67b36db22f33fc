// The container of the binary data files: the magic "TD", then blocks, each
// announced by a header with its tag and the length of its enciphered bytes,
// and at the end a header with tag 255.
#pragma once
#include <cstddef>

#include "tables/train_record.h"

constexpr char fileMagic[2] = {'T', 'D'};
constexpr int fileMagicBytes = 2;

struct SectionHeader {
    i32 tag;
    i32 length;     // bytes of the enciphered block that follows
    i32 reserved1;  // 0; 32767 in the end header
    i32 reserved2;
};
static_assert(sizeof(SectionHeader) == 16);
static_assert(offsetof(SectionHeader, length) == 4);
static_assert(offsetof(SectionHeader, reserved1) == 8);
static_assert(offsetof(SectionHeader, reserved2) == 12);

// Opens save slots, start presets and operation logs, right after the magic.
struct GameFileHeader {
    i32 tag;        // 96 save, 97 start preset, 98 operation log
    i32 length;     // bytes of the first enciphered block (tsA or gL)
    i32 gameClock;
    i32 runFlg;
    char title[128];
};
static_assert(sizeof(GameFileHeader) == 144);
static_assert(offsetof(GameFileHeader, length) == 4);
static_assert(offsetof(GameFileHeader, gameClock) == 8);
static_assert(offsetof(GameFileHeader, runFlg) == 12);
static_assert(offsetof(GameFileHeader, title) == 16);

// Block tags.
enum SectionTag : i32 {
    tagTdA = 81,
    tagTdB = 82,
    tagStartGD = 83,
    tagSaveFile = 96,
    tagStartPreset = 97,
    tagTsB = 41,
    tagGameGD = 45,
    tagGC = 87,
    tagOpLogFile = 98,
    tagOpLog = 89,
    tagEnd = 255,
};

constexpr i32 recordBlockLimit = 1024000;  // tdA, tdB, tsA, tsB, gL
constexpr i32 smallBlockLimit = 256000;    // gD, gC, gD.opLog
constexpr i32 endHeaderReserved = 32767;

// Length limit of a block kind, 0 for an unknown tag (and for the end header).
i32 blockLimit(i32 tag);

// A block's length is accepted when it lies in 1..limit (0 and negatives fail).
inline bool lengthWithinLimit(i32 length, i32 limit) {
    return static_cast<unsigned>(length) - 1u <= static_cast<unsigned>(limit) - 1u && limit > 0;
}

// Size of n plain bytes after AES with PKCS#7 padding.
constexpr i32 cipherSize(i32 plain) { return (plain / 16 + 1) * 16; }
