// Temporary files that the game's own writes leave behind when the program
// is killed between writing a file and renaming it into place.
#pragma once

// Removes the leftovers of the save slots the game writes (U01 to U11), its
// operation logs (LU01 to LU10) and their pictures, such as
// "SaveData\<prefix>sU01.bin.kh-writing.Ab3xZ9" (the marker and six letters
// or digits), and of the settings file ("<product>z.bin.kh-writing.Ab3xZ9"),
// logging each: regular files only, never a folder or a link. Nothing else is
// touched, whatever its name: a player's own copy of a save, or a file of a
// slot the game never writes, keeps its place. Returns the number removed.
int removeLeftoverTempFiles();
