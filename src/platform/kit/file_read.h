// Whole-file reads through the kit's table of file operations.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the file at `path` (code page 932) whole. Refuses files larger than
// maxBytes. 0, or -1.
int readKitFile(const char* path, std::vector<std::uint8_t>* out, std::size_t maxBytes);

// True when a game path lies under the user's folder ("user\...").
bool isUserPath(const char* path);
