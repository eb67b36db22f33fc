// The instruction panel's buttons as the layout words give them
// (LayoutWords::packedButtonPos, one word a row): every button is 96 x 36,
// and a row's word packs the offset of its top-left corner from the prompt
// panel as (dx + 1000) x 10000 + (dy + 1000). A word of 0 is no button.
#pragma once

// The rows of the instruction panel, one layout word each: rows 0..7 the
// sidings after the last platform in order, row 8 yes, row 9 no.
constexpr int sidingButtonRows = 8;
constexpr int yesButtonRow = sidingButtonRows;
constexpr int noButtonRow = yesButtonRow + 1;
constexpr int instructionButtonRows = noButtonRow + 1;

constexpr int instructionButtonW = 96;
constexpr int instructionButtonH = 36;

// Where data without a layout put the prompt panel.
constexpr int defaultPromptX = 749;
constexpr int defaultPromptY = 753;

// The prompt draws its yes and no buttons at these offsets from the panel.
// Their built-in click places (instruction button rows yesButtonRow and
// noButtonRow, and yes and no on the screen row) are those of the panel at its default place.
constexpr int promptYesDx = 245;
constexpr int promptNoDx = 351;
constexpr int promptButtonDy = 25;
constexpr int defaultYesX = defaultPromptX + promptYesDx;
constexpr int defaultNoX = defaultPromptX + promptNoDx;
constexpr int defaultYesNoY = defaultPromptY + promptButtonDy;

// The offsets one word holds either way.
constexpr int packedOffsetMin = -999;
constexpr int packedOffsetMax = 8999;

struct ButtonOffset {
    long long dx, dy;
};

// A word read from data: any value, a negative one dividing toward zero.
constexpr ButtonOffset unpackButtonWord(long long word) { return {word / 10000 - 1000, word % 10000 - 1000}; }

// The word of an offset; within packedOffsetMin..packedOffsetMax it reads back the same.
constexpr long long packButtonWord(long long dx, long long dy) { return (dx + 1000) * 10000 + (dy + 1000); }
