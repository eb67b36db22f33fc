// Shape changes of the next action after arrival.
#include "sim/next_action_branches.h"

NextActionCode decodeNextAction(int code) {
    NextActionCode a;
    if (code >= 10000) {
        a.reverseAfter = 1;
        code -= 10000;
    }
    if (code >= 1000) {
        a.stayStabled = 1;
        code -= 1000;
    }
    if (code >= 100) {
        a.handOver = 1;
        code -= 100;
    }
    a.base = code;
    return a;
}

void applyNextActionShape(i16, NextActionCode, bool) {}
