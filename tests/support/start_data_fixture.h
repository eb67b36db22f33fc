// Makes small start data files (tdA, tdB, gD) and key files with any keys,
// the way the data tools outside the game would produce them.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "data/key_file.h"
#include "tables/global_data.h"

// Key texts made from a seed: every text of its length in the base64
// alphabet (the archive default key in capitals). Two seeds give other keys.
KeyTexts makeTestKeys(unsigned seed);

// The key file text of a key set.
std::string keyFileText(const KeyTexts& keys);

// A train record as the reset leaves it, with a state and a number.
TrainRecord makeTrain(int state, int trainNo);

// Plain block bytes.
std::string recordBytes(const std::vector<TrainRecord>& records);
std::string globalDataBytes(const GlobalData& g);

// A zero game-data block with a small valid layout (heap: 181 kB).
std::unique_ptr<GlobalData> makeGlobalData();

// The bytes of a start data file: "TD", tdA, tdB, gD and the end header, each
// block enciphered with `keys` in the layers that the reader undoes.
std::string makeStartDataFile(const std::string& tdAPlain, const std::string& tdBPlain, const std::string& gdPlain,
                              const KeyTexts& keys);

// Where the headers of a start data file made above begin.
struct StartDataOffsets {
    std::size_t tdA, tdB, gD, end;
};
StartDataOffsets startDataOffsets(const std::string& file);

// Writes "Re2022b-u.bin" and "Re2022k.cnf" into the working folder.
void writeStartDataFiles(const std::string& startData, const KeyTexts& keys);
