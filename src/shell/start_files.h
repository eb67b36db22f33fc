// Steps of a game pass that load the key file and the start files. The
// layout defaults and the buttons of the loaded data follow in play
// (play/day_layout.h), as in every headless run.
#pragma once

// Reads the key file (keyFileName) into keyTexts. A missing or bad
// file is fatal: the message is logged and shown; returns -1.
int loadKeys();

// Clears the train table, occupancy and counters, reads the settings file and
// the start data. Returns 0, or below 0 when the start data cannot be used.
int loadStartFiles();

