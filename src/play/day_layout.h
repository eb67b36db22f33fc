// The screen layout of the day's data, as the game and every headless run
// set it up: the defaults that data of older editions lack, and the prompt
// panel's instruction buttons from the packed words of the layout
// (tables/button_words.h).
#pragma once
#include "play/play_state.h"
#include "tables/button_words.h"
#include "tables/global_data.h"

// Once the start data are loaded: the kind rows of old data, the layout
// defaults of data without a clock box, the names' counts, the built-in
// buttons of the edition (none for siding 16 before 2016) and the buttons of
// the data's packed words.
void applyLayoutDefaults();

// true when the layout packs any button: then only the rows with a word have one.
bool buttonWordsGiven(const LayoutWords& l);

// The button that row's word gives, at the prompt of `l`: no button (x -1)
// for a word of 0.
InstructionButton buttonFromWord(const LayoutWords& l, int row);

// Sets the instruction buttons from the packed words when any is given;
// otherwise they stay as they are.
void unpackButtonPositions();

// Packs every instruction button with an x above 0 into its row's word,
// relative to the prompt. Other rows keep their word.
void packButtonPositions();

// The buttons of the day, once its data are loaded: unpacked from the data;
// data without a clock box get the layout defaults and the buttons packed
// into their layout words, so that their saves carry them.
void setUpButtonPositions();
