// A temporary game folder for the tests that load pictures as a pass does:
// the built asset archive in it, the key texts read from a key file, and the
// game's file prefix and edition set.
#pragma once
#include "temp_dir.h"

#include <memory>
#include <string>

struct GameFolder {
    std::unique_ptr<TempDir> dir;  // null when this build has no archive
    std::string error;             // why the key file could not be read; empty when it was
};

GameFolder archiveGameFolder(const char* keyFile);
