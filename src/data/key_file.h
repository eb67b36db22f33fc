// The key file "%sk.cnf" (product code): every cipher key text of the data
// files and the archive key text, as "name=value" lines beside the data.
// Key texts are never logged or shown; errors name the key, not its value.
#pragma once
#include <cstddef>

struct KeyTexts {
    char dataKey[37];          // 36 characters: tdB and tsB
    char defaultXor[33];       // xorScramble without a key
    char tdAXor1[33];
    char tdAAes[17];
    char tdAXor2[33];
    char tdBXor2[33];
    char startGDAes[17];       // gD of the start data (its XORs: defaultXor, gCXor)
    char gCXor[33];
    char gCAes[17];
    char tsAXor[33];
    char tsAAes[17];
    char tsBXor[33];
    char gameGDXor[33];
    char gameGDAes[17];
    char gLXor[33];
    char gLAes[17];
    char opLogXor[33];
    char opLogAes[17];
    char archiveKey[17];       // the asset archive's key text
    char archiveDefaultKey[9]; // 8 capital letters: an archive opened without a key text
};

// The keys in force, loaded at start.
extern KeyTexts keyTexts;

// Parses key-file text: "name=value" lines, "#" comments and blank lines,
// each key exactly once; a leading UTF-8 byte-order mark is skipped.
// Returns 0, or -1 with a message in `error` (CP932).
int parseKeyText(const char* text, std::size_t size, KeyTexts* out, char* error, std::size_t errorSize);

// Reads and checks a key file. Returns 0, or -1 with a message in `error`.
int loadKeyFile(const char* path, KeyTexts* out, char* error, std::size_t errorSize);

// Writes keys as key-file text into `out`; returns the length or -1 when short.
long formatKeyText(const KeyTexts& keys, char* out, std::size_t outSize);

// Overwrites key material with zeros.
void clearKeyTexts(KeyTexts* keys);
