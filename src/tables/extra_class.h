// Extra-train classes (TrainRecord::extraClass) whose trains leave the table
// before they run: the day's set-up and every merge of train records ask here.
// 0 is a regular train; class c + 10000 is the twin of class c.
#pragma once
#include "tables/train_record.h"

constexpr i32 extraClassTwinOffset = 10000;
constexpr i32 extraClassNeverRuns = 3;    // nor does its twin 10003
constexpr i32 extraClassCancelling = 9;   // its appearance cancels the scheduled trains of every twin class

// Whether a train of `extraClass` never runs, in any day: classes 3 and 10003.
constexpr bool trainNeverRuns(i32 extraClass) {
    return extraClass == extraClassNeverRuns || extraClass == extraClassNeverRuns + extraClassTwinOffset;
}

// Whether a train of `extraClass` does not run in a day of its run mode: the
// classes that never run, and class 9 in a delay-recovery run (`recovery`).
// The day's set-up and the merge of a loaded game's tsB records ask this.
constexpr bool trainDoesNotRun(i32 extraClass, bool recovery) {
    return trainNeverRuns(extraClass) || (recovery && extraClass == extraClassCancelling);
}

// Whether the merge of the start data's tdB records frees a train of
// `extraClass`, wherever it stands in the table: the classes that never run,
// and class 9 in every run mode. So in a day that is no delay-recovery run,
// a class-9 train of the start data runs only until that merge.
constexpr bool trainLeavesAtTdBMerge(i32 extraClass) {
    return trainNeverRuns(extraClass) || extraClass == extraClassCancelling;
}
