// The settings file (named in data/file_names.h) holding the settings record gC,
// and the purge of the movie player's temporary files.
#pragma once

// Reads the settings file into gC. Returns 0 when read, -1 when the file is
// missing, cannot be read or lacks the magic, -2 when its block is bad (gC
// unchanged). Fields
// out of their ranges keep the value gC held before (the defaults).
int loadEnvironment();

// Writes gC to the settings file. Returns 0, or -1 when it cannot be written
// or when the last load found the file there but could not read it (it is
// left as it is).
int saveEnvironment();

// The player's settings before a settings file is read: manual run, speed
// 5, volumes 7, sound and chime on, every platform open, extra-train level 1.
struct SettingsRecord;
void applySettingDefaults(SettingsRecord* s);

// Brings every field of a loaded record within its range; a field out of
// range takes its value from `defaults`.
void clampSettings(SettingsRecord* loaded, const SettingsRecord& defaults);

// Deletes the files "Temp\tmp*.tmp" (not folders).
void purgeTempFiles();
