#include <gtest/gtest.h>

#include "tables/run_mode.h"

namespace {

// Every rule that asks for a run mode reads one of these predicates, so each
// mode (and a value no mode has) is checked against all of them.
struct ModeCase {
    int runFlg;
    bool valid, automatic, automatic1, automatic2, manual, recovery;
    const char* word;  // of the window title and the slot cards
};

constexpr ModeCase modeCases[] = {
    {-1, false, false, false, false, false, false, ""},
    {runAutomatic1, true, true, true, false, false, false, "自動１"},
    {runAutomatic2, true, true, false, true, false, false, "自動２"},
    {runAutomatic2Recovery, true, true, false, true, false, true, "自動２"},
    {runManual, true, false, false, false, true, false, "手動"},
    {runManualRecovery, true, false, false, false, true, true, "手動"},
    {5, false, false, false, false, false, false, ""},
};

TEST(RunModeTest, PredicatesAndWordOfEachMode) {
    const i16 saved = gC.runFlg;
    for (const ModeCase& c : modeCases) {
        SCOPED_TRACE(c.runFlg);
        EXPECT_EQ(validRunMode(c.runFlg), c.valid);
        EXPECT_EQ(automaticRun(c.runFlg), c.automatic);
        EXPECT_EQ(automatic1Run(c.runFlg), c.automatic1);
        EXPECT_EQ(automatic2Run(c.runFlg), c.automatic2);
        EXPECT_EQ(manualRun(c.runFlg), c.manual);
        EXPECT_EQ(recoveryRun(c.runFlg), c.recovery);
        EXPECT_STREQ(runModeWord(c.runFlg), c.word);
        // The forms without an argument read the settings record.
        gC.runFlg = static_cast<i16>(c.runFlg);
        EXPECT_EQ(automaticRun(), c.automatic);
        EXPECT_EQ(automatic1Run(), c.automatic1);
        EXPECT_EQ(automatic2Run(), c.automatic2);
        EXPECT_EQ(manualRun(), c.manual);
        EXPECT_EQ(recoveryRun(), c.recovery);
    }
    gC.runFlg = saved;
}

}  // namespace
