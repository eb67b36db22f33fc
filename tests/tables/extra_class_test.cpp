#include <gtest/gtest.h>

#include "tables/extra_class.h"

namespace {

// The day's set-up and every merge of train records free the trains this
// rule names, so each class with a rule of its own, its neighbours and its
// twin are checked in plain and delay-recovery runs.
struct ClassCase {
    i32 extraClass;
    bool plainRun, recoveryRun;  // whether the train does not run
};

constexpr ClassCase classCases[] = {
    {0, false, false},        // a regular train
    {2, false, false},
    {3, true, true},          // never runs
    {4, false, false},
    {8, false, false},
    {9, false, true},         // not in a delay-recovery run
    {10, false, false},
    {10003, true, true},      // the twin of 3
    {10009, false, false},    // the twin of 9 runs
    {20003, false, false},
    {0x10003, false, false},  // 3 in its low 16 bits only
    {0x10009, false, false},
    {-3, false, false},
};

TEST(ExtraClassTest, TrainsThatDoNotRunByClassAndRunKind) {
    for (const ClassCase& c : classCases) {
        SCOPED_TRACE(c.extraClass);
        EXPECT_EQ(trainDoesNotRun(c.extraClass, false), c.plainRun);
        EXPECT_EQ(trainDoesNotRun(c.extraClass, true), c.recoveryRun);
    }
}

}  // namespace
