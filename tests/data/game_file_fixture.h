// A small game in the tables (train table with holes, game-data block,
// settings) and helpers to write, damage and compare game files.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "data/key_file.h"
#include "tables/global_data.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

class GameFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Trains under way, stabled, held and scheduled, with free slots between.
    void makeGame();
    // Every byte of the train table, gD and gC, to show any change.
    std::string snapshot() const;
    // Overwrites the tables so that a load must bring everything back.
    void scrambleTables();
    // The live records of slots 0..trainCount-1 and the free flags.
    std::string liveTable() const;

    std::unique_ptr<TempDir> dir;
    KeyTexts keys;
};

// The train table reset, every slot free.
void freeAllSlots();

inline void putI32(std::string& s, std::size_t at, std::int32_t v) { std::memcpy(&s[at], &v, 4); }
inline std::int32_t getI32(const std::string& s, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

// Where the blocks of a save file begin.
struct SaveOffsets {
    std::size_t header = 2, tsAIndex = 146, tsA = 626, tsBHeader = 0, tsBIndex = 0, tsB = 0, gDHeader = 0, gCHeader = 0,
                end = 0;
};
SaveOffsets saveOffsets(const std::string& file);
