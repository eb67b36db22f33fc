/*
 * Turns per-read key and pointer reports into single strokes, keeping their state in caller-given
 * ints.
 */
#include "play/input_pairing.h"

#include "play/operation_codes.h"
#include "play/play_state.h"

// With 5 held, report -1 returns 5 and holds none; report 7 also returns 5, and holds 7 only in
// onChange.
int latchKey(int* held, int report, KeyLatch mode) {
    if (report == *held) return opNone;
    const int acting = *held;
    if (mode == KeyLatch::onChange || acting == opNone) *held = report;
    else *held = opNone;
    return acting;
}

int pairClickReport(int* pending, int report) {
    // Whole clicks are tested first, since their 2000+ reports also exceed hoverOffset.
    if (report >= wholeClickOffset) {
        *pending = opNone;
        return report - wholeClickOffset;
    }
    if (report >= hoverOffset) {
        if (*pending != report - hoverOffset) *pending = opNone;
        return opNone;
    }
    if (report < 0) return opNone;
    if (*pending != report) {
        *pending = report;
        return opNone;
    }
    *pending = opNone;
    return report;
}

void resetInputPairing() {
    pendingClickOperation = opNone;
    heldKeyOperation = opNone;
}
