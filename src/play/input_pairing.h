// When a key or a click counts as one stroke, on the game screen and in the
// menus alike: a key acts once, when it is released or replaced by another;
// a click acts on the second of two reports naming the same element, or at
// once when it was read whole.
// The whole click mends a fault: a press and its release read in one drain
// give a single report, so paired like the others such a click would only
// become pending, and a quick click would do nothing until the player
// clicked again.
#pragma once

// What follows when a key replaces the held one (the replaced key acts).
enum class KeyLatch {
    // Nothing is held then: the new key is taken up by the next read (the
    // game screen and the title menu).
    afterRelease,
    // The new key is held at once (the pause menu and the ending).
    onChange,
};

// Takes one key report (-1 none), with the held key in `held` (-1 none).
// Returns the key that acts now, or -1.
int latchKey(int* held, int report, KeyLatch mode);

// Takes one pointer report: an element, element + hoverOffset while the
// pointer only hovers, element + wholeClickOffset for a click read whole, or
// -1; with the element of a click's first report in `pending` (-1 none). A
// hover over another element drops the pending click, an element's second
// report completes it, a whole click completes at once and clears it.
// Returns the element whose click completed, or -1.
int pairClickReport(int* pending, int report);

// Forgets the game screen's half-made strokes: no click pending
// (pendingClickOperation) and no key held (heldKeyOperation), as at the
// start of a pass or of a scripted player's day.
void resetInputPairing();
