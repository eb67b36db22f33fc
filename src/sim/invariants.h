// Invariants of the simulation state, checked by the tests after every step
// and by daysim --check: every train's head on its path, no cell with cars of
// two trains, lists that name only trains in use, counts within bounds.
#pragma once

struct InvariantReport {
    int breaches = 0;
    char first[256] = {};  // the first breach found (CP932)
};

// Checks the state left by a step. Returns the number of breaches.
int checkInvariants(InvariantReport* report);
