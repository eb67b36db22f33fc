// The files of a game pass: the table locks, the key file, the settings file,
// the start data and their layout defaults, read as every headless run reads
// them (play/pass_start.h), with the game's own reports.
#pragma once

// loadPassFiles with the window caption. A missing or bad key file is fatal:
// its message is logged and shown; the start data report their own faults.
// Returns 0, or -1.
int loadStartFiles();
