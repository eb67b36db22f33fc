// Writes asset archives (the game itself only reads them): a folder tree in
// memory becomes one archive file, deterministic for the same input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class StoredForm { automatic, plain, lz, huffman, huffmanLz };

struct PackEntry {
    std::string name;  // bytes in the archive's code page
    bool isFolder = false;
    std::string data;
    StoredForm form = StoredForm::automatic;  // automatic: LZ when it is smaller, else plain
    std::vector<PackEntry> children;          // kept in this order
};

// Encodes a whole Huffman block. The writer itself has none; the Huffman
// forms are written only with one supplied.
using HuffmanEncoder = std::vector<std::uint8_t> (*)(const std::uint8_t* data, std::size_t size);

// 2022-04-01 00:00:00 UTC as a Windows file time: every record carries it.
constexpr std::uint64_t packFileTime = 132932448000000000ull;

struct PackOptions {
    std::string keyText;         // cut to 63 bytes, as the reader does
    bool scramble = true;
    int huffmanKB = 255;
    bool compressHead = false;   // needs huffmanEncoder
    std::uint32_t codePage = 932;
    HuffmanEncoder huffmanEncoder = nullptr;
    std::uint64_t fileTime = packFileTime;
};

// Builds the archive bytes of a tree whose root stands for the folder.
// Returns 0, or -1 with a message in *error.
int buildArchive(const PackEntry& root, const PackOptions& options, std::vector<std::uint8_t>* out, std::string* error);

// Reads a folder of the file system into a tree: its UTF-8 names converted
// to code page 932 and sorted by those bytes. Returns 0, or -1 with a message
// in *error (a name with no code page 932 form is refused).
int readFolderTree(const std::string& folder, PackEntry* root, std::string* error);

// The upper-case form of a name in a code page (a to z only).
std::string upperCaseName(std::uint32_t codePage, const std::string& name);
