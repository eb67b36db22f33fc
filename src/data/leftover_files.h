// Temporary files that the game's own writes leave behind when the program
// is killed between writing a file and renaming it into place.
#pragma once

// Removes the leftovers of the save slots, operation logs and their pictures
// ("SaveData\<prefix>sU01.bin.kh-writing.Ab3xZ9" and the like) and of the
// settings file ("<product>z.bin.kh-writing.Ab3xZ9"), logging each: regular
// files only, never a folder or a link. Nothing else is touched, whatever its
// name: a player's own copy of a save keeps its place. Returns the number
// removed.
int removeLeftoverTempFiles();
