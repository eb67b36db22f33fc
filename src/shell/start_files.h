// Steps of a game pass that load the start files and fill in the defaults
// that data of older editions lack.
#pragma once

// Reads the key file "%sk.cnf" (product code) into keyTexts. A missing or bad
// file is fatal: the message is logged and shown; returns -1.
int loadKeys();

// Clears the train table, occupancy and counters, reads the settings file and
// the start data. Returns 0, or below 0 when the start data cannot be used.
int loadStartFiles();

// Kind rows for old data, layout defaults, user-name counts, button positions.
void applyLayoutDefaults();

// Sets the instruction buttons from the packed positions of the data.
void unpackButtonPositions();

// Packs every instruction button with an x above 0 into packedButtonPos,
// relative to the prompt: (dx + 1000) x 10000 + (dy + 1000). Other rows keep
// their word.
void packButtonPositions();

// The buttons of the day, once its data are loaded: unpacked from the data;
// data without a clock box get the layout defaults and the buttons packed
// into their layout words, so that their saves carry them.
void setUpButtonPositions();
