// Archives built in code for the tests, with keys of the tests' own.
#pragma once
#include "archive_writer.h"
#include "huffman_encoder.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

inline constexpr char testArchiveKey[] = "TestArchiveKey01";
inline constexpr char testDefaultKey[] = "QWERTYUI";

struct FixtureFile {
    std::string path;  // "SE\\M99.PNG"; a path ending in "\\" is an empty folder
    std::string data;
    StoredForm form = StoredForm::automatic;
};

// A tree from paths, in the order given.
PackEntry makeTree(std::initializer_list<FixtureFile> files);
PackOptions testOptions();
// The archive bytes; fails the test on error.
std::vector<std::uint8_t> pack(const PackEntry& root, const PackOptions& options);
std::string asString(const std::vector<std::uint8_t>& bytes);
// Compressible data with some variety, the same for the same seed.
std::string sampleData(std::size_t size, unsigned seed);
