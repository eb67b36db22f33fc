// The names of the game's data files, each built here and nowhere else:
//   save slot               "SaveData\%ssU%s.bin"  (file prefix, slot "01".."11")
//   its thumbnail           "SaveData\%ssU%s.bmp"
//   operation log           "SaveData\%sLU%s.bin"  (file prefix, slot "01".."10")
//   its thumbnail           "SaveData\%sLU%s.bmp"
//   start preset            "user\%s%s.bin"        (file prefix, "U0".."U6")
//   settings file           "%sz.bin"              (product code)
//   start data              "%sb-u.bin"            (product code)
//   key file                "%sk.cnf"              (product code)
//   debug configuration     "%sd.cnf"              (product code)
//   text log                "%sx.log"              (file prefix)
//   instance lock           "Temp\instance.lock"
// Each writes the name into `out` of `size` bytes, cut on a character
// boundary; a null slot reads as "". A slot of "??" gives the search pattern
// of every slot of its kind.
#pragma once
#include <cstddef>

#include "tables/names.h"

// The game's working folders under the game folder (made at start): saves,
// operation logs and their pictures; the player's presets and pictures; the
// instance lock and the temporary files.
constexpr char saveDataFolder[] = "SaveData";
constexpr char userFolder[] = "user";
constexpr char tempFolder[] = "Temp";

// Room for any of these names (the longest is 48 bytes).
constexpr std::size_t dataFileNameBytes = 64;

void saveFileName(char* out, std::size_t size, const char* slot);
void saveThumbnailName(char* out, std::size_t size, const char* slot);
void operationLogFileName(char* out, std::size_t size, const char* slot);
void operationLogThumbnailName(char* out, std::size_t size, const char* slot);
void startPresetFileName(char* out, std::size_t size, const char* name);
void settingsFileName(char* out, std::size_t size);
void startDataFileName(char* out, std::size_t size);
void keyFileName(char* out, std::size_t size);
void debugConfigFileName(char* out, std::size_t size);
// The log of another prefix too: demodata removes the logs of its runs.
void logFileName(char* out, std::size_t size, const char* prefix = filePrefix);
void instanceLockFileName(char* out, std::size_t size);
