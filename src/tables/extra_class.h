// Extra-train classes (TrainRecord::extraClass) whose trains leave the table
// before they run: the day's set-up and every merge of train records ask here.
// 0 is a regular train; class c + 10000 is the twin of class c.
#pragma once
#include "tables/train_record.h"

constexpr i32 extraClassTwinOffset = 10000;
constexpr i32 extraClassNeverRuns = 3;    // nor does its twin 10003
constexpr i32 extraClassCancelling = 9;   // its appearance cancels the scheduled trains of every twin class

// Whether a train of `extraClass` does not run in the day: classes 3 and
// 10003 never, class 9 not in a delay-recovery run (`recovery`).
constexpr bool trainDoesNotRun(i32 extraClass, bool recovery) {
    return extraClass == extraClassNeverRuns || extraClass == extraClassNeverRuns + extraClassTwinOffset ||
           (recovery && extraClass == extraClassCancelling);
}
