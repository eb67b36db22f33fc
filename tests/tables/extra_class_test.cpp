#include <gtest/gtest.h>

#include "tables/extra_class.h"

namespace {

// The day's set-up and every merge of train records free the trains these
// rules name, so each class with a rule of its own, its neighbours and its
// twin are checked in plain and delay-recovery runs, and at the merge of the
// start data's tdB records, which frees class 9 whatever the run.
struct ClassCase {
    i32 extraClass;
    bool plainRun, recoveryRun;  // whether the train does not run
    bool tdBMerge;               // whether the tdB merge frees it
};

constexpr ClassCase classCases[] = {
    {0, false, false, false},        // a regular train
    {2, false, false, false},
    {3, true, true, true},           // never runs
    {4, false, false, false},
    {8, false, false, false},
    {9, false, true, true},          // not in a delay-recovery run, nor after the tdB merge
    {10, false, false, false},
    {10003, true, true, true},       // the twin of 3
    {10009, false, false, false},    // the twin of 9 runs
    {20003, false, false, false},
    {0x10003, false, false, false},  // 3 in its low 16 bits only
    {0x10009, false, false, false},
    {-3, false, false, false},
};

TEST(ExtraClassTest, TrainsThatDoNotRunByClassAndRunKind) {
    for (const ClassCase& c : classCases) {
        SCOPED_TRACE(c.extraClass);
        EXPECT_EQ(trainNeverRuns(c.extraClass), c.plainRun && c.recoveryRun);
        EXPECT_EQ(trainDoesNotRun(c.extraClass, false), c.plainRun);
        EXPECT_EQ(trainDoesNotRun(c.extraClass, true), c.recoveryRun);
        EXPECT_EQ(trainLeavesAtTdBMerge(c.extraClass), c.tdBMerge);
    }
}

}  // namespace
