// The compiled game folder through the project's tools: tdfile shows the
// start data's blocks, and daysim's scripted player gets through the day in
// the manual run mode.
#include "demo_fixture.h"

#include <cstdio>

#include "tool_run.h"

using DemoTools = DemoTest;

// The tdA and tdB record counts are not fixed numbers: they come from the demo the fixture loaded,
// so the dump and the loader must agree on how many records each block holds.
TEST_F(DemoTools, TdfileShowsTheBlocksOfTheStartData) {
    useGameFolder();
    // A nonzero status from tdfile stops the test before any text is searched, and the whole
    // output is attached to each failure.
    const ToolRun dump = runTool("tdfile", "--keys Re2022k.cnf dump Re2022b-u.bin");
    const std::string& out = dump.out;
    ASSERT_EQ(dump.status, 0) << out;
    const LoadedDemo& demo = loadedDemo();
    EXPECT_NE(out.find("block 81 tdA"), std::string::npos) << out;
    EXPECT_NE(out.find("(" + std::to_string(demo.data.tdA.size()) + " records)"), std::string::npos) << out;
    EXPECT_NE(out.find("block 82 tdB"), std::string::npos) << out;
    EXPECT_NE(out.find("(" + std::to_string(demo.data.tdB.size()) + " records)"), std::string::npos) << out;
    // The gD block must show both fixed lengths and the checked mark, so a block of any other size
    // fails this search even when the other lines match.
    EXPECT_NE(out.find("block 83 gD (start data): length 181344, plain 181328 (checked)"), std::string::npos) << out;
    EXPECT_NE(out.find("block 255 end"), std::string::npos) << out;
}

TEST_F(DemoTools, TdfileShowsTheBlocksOfEveryPreset) {
    useGameFolder();
    // Presets U0 to U6, seven files, each dumped and checked on its own.
    for (int n = 0; n <= 6; ++n) {
        const std::string preset = "user/Re2022UserU" + std::to_string(n) + ".bin";
        const ToolRun dump = runTool("tdfile", "--keys Re2022k.cnf dump " + preset);
        const std::string& out = dump.out;
        ASSERT_EQ(dump.status, 0) << preset << out;
        const std::size_t header = out.find("game file 97: clock ");
        const std::size_t tsA = out.find("block 97 tsA (start preset): length ");
        const std::size_t tsB = out.find("block 41 tsB: length ");
        const std::size_t gD = out.find("block 45 gD: length 181344, plain 181328 (checked)");
        const std::size_t end = out.find("block 255 end: length 0, reserved 32767 32767");
        ASSERT_NE(end, std::string::npos) << preset << out;
        // A missing marker gives npos, which is larger than any found position, so a missing
        // header or block breaks this chain. The end marker alone is asserted first, so its
        // absence gives the clearer failure.
        EXPECT_TRUE(header < tsA && tsA < tsB && tsB < gD && gD < end) << preset << out;
        EXPECT_EQ(out.find("not whole"), std::string::npos) << preset << out;
        EXPECT_EQ(out.find("block 87"), std::string::npos) << preset << out;  // presets carry no settings
    }
}

TEST_F(DemoTools, TheScriptedPlayerGetsThroughTheDayInTheManualRunMode) {
    useGameFolder();
    const ToolRun day = runDaysim("--mode 3 --player --preset U0 --check .");
    const std::string& out = day.out;
    const int status = day.status;
    // The day's report is printed whether or not the checks pass, so it stays in the test log.
    std::printf("%s", out.c_str());
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("invariant broken"), std::string::npos) << out;
    // Both stuck counters must be reported as 0.
    EXPECT_NE(out.find("stuck: waiting for a platform 0, not moved for 60 minutes 0"), std::string::npos) << out;
    EXPECT_NE(out.find("siding orders"), std::string::npos) << out;
}
