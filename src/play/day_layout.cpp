/*
 * Sets up the prompt panel's instruction buttons and the layout defaults of the day's data. Each
 * button row has a packed word in gD.layout. A non-zero word unpacks to an offset from the prompt
 * position, and 0 means no button. Unpacking replaces every row only when at least one word is
 * non-zero. Packing writes back only the rows with an x above 0, relative to the prompt, so the
 * prompt position must be set before either. setUpButtonPositions unpacks; for data without a
 * clock box it then writes the defaults and packs the buttons against the new prompt.
 */
#include "play/day_layout.h"

#include "play/data_conversions.h"
#include "tables/button_words.h"
#include "tables/names.h"
#include "tables/sidings.h"

#include <climits>

namespace {

// The row of the late siding's built-in button: the built-in buttons are
// laid out for the platform count a pass starts with.
constexpr int lateSidingBuiltInRow = lateSiding - defaultPlatformCount - 1;
// Keeps the computed row inside the siding button rows at compile time.
static_assert(lateSidingBuiltInRow >= 0 && lateSidingBuiltInRow < sidingButtonRows);

// A button whose x is -1: packButtonPositions skips it, since its x is not above 0.
constexpr InstructionButton noButton = {-1, -1, -1, -1, -1, -1, 0, 0};

// Position words come from the data: add them without overflowing.
i32 offsetPosition(i32 origin, long long delta) {
    // The origin is widened before the addition, so e.g. INT_MAX + 10 clamps to INT_MAX instead of
    // wrapping.
    const long long v = origin + delta;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<i32>(v);
}

// Hides the row by setting its coordinates, both sprites and its track to -1.
void removeInstructionButton(int row) {
    InstructionButton& b = instructionButtons[row];
    b.x = b.y = b.w = b.h = -1;
    b.sprite = b.hoverSprite = -1;
    b.track = -1;
}

// The clock box, plate, prompt and ticker positions of data without a layout.
void writeLayoutDefaults() {
    LayoutWords& l = gD.layout;
    // The clock box's x depends on the edition year.
    l.clockBoxPos[0] = editionYear >= 2016 ? 280 : 200;
    l.clockBoxPos[1] = 570;
    l.platePos[0] = 480;
    l.platePos[1] = 11;
    l.promptPos[0] = defaultPromptX;
    l.promptPos[1] = defaultPromptY;
    l.tickerPanelPos[0] = 1224;
    l.tickerPanelPos[1] = 15;
}

}  // namespace

bool buttonWordsGiven(const LayoutWords& l) {
    for (i32 v : l.packedButtonPos)
        if (v != 0) return true;
    return false;
}

InstructionButton buttonFromWord(const LayoutWords& l, int row) {
    const i32 v = l.packedButtonPos[row];
    if (v == 0) return noButton;
    const ButtonOffset d = unpackButtonWord(v);
    InstructionButton b = noButton;
    b.x = offsetPosition(l.promptPos[0], d.dx);
    b.y = offsetPosition(l.promptPos[1], d.dy);
    b.w = instructionButtonW;
    b.h = instructionButtonH;
    return b;
}

void unpackButtonPositions() {
    // Without any packed word the current buttons stay, including a built-in row already removed
    // for the edition.
    if (!buttonWordsGiven(gD.layout)) return;
    for (int row = 0; row < instructionButtonRows; ++row) instructionButtons[row] = buttonFromWord(gD.layout, row);
}

void applyLayoutDefaults() {
    // The built-in row is removed before unpacking, so packed words, when given, replace every row
    // including this one.
    if (editionLacksSiding(lateSiding)) removeInstructionButton(lateSidingBuiltInRow);
    if (gD.dataVersion < kindDefaultsVersion) applyKindDefaults();
    // A clock box x of 0 or below counts as a layout the data lacks.
    if (gD.layout.clockBoxPos[0] <= 0) writeLayoutDefaults();
    gD.destinationNames[124][0] = 0;
    gD.serviceNames[124][0] = 0;
    // The service-name count is capped at 64.
    if (gD.serviceNameCount > 64) gD.serviceNameCount = 64;
    unpackButtonPositions();
}

void packButtonPositions() {
    LayoutWords& l = gD.layout;
    for (int row = 0; row < instructionButtonRows; ++row) {
        const InstructionButton& b = instructionButtons[row];
        // Rows with x of 0 or below, noButton and removed rows among them, keep their old word.
        if (b.x <= 0) continue;
        const long long v = packButtonWord(static_cast<long long>(b.x) - l.promptPos[0],
                                           static_cast<long long>(b.y) - l.promptPos[1]);
        // The packed value is clamped to the i32 range of the word.
        l.packedButtonPos[row] = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<i32>(v));
    }
}

void setUpButtonPositions() {
    unpackButtonPositions();
    // Data with a clock box keep their own layout and words.
    if (gD.layout.clockBoxPos[0] > 0) return;
    writeLayoutDefaults();
    // Packing follows writeLayoutDefaults, so the offsets are taken from the default prompt
    // position.
    packButtonPositions();
}
