/*
 * Runs the tdfile tool as a child process against a start data file built in a temporary folder,
 * and checks its exit status and combined output. SetUp writes that file from three tdA records,
 * one tdB record and a global data block under key set 31, along with a matching key file and a
 * second key file from key set 32. Each test then runs the tool on those files, or on cut copies
 * of the start file, and compares the output with exact text or looks for a known message in it.
 */
#include "start_data_fixture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

struct ToolRun {
    int status;
    std::string out;
};

// Merges stderr into stdout with 2>&1, so error messages land in out. Returns status -100 when
// KH_BIN_DIR is unset, and -1 when popen fails or the child does not exit normally. Otherwise it
// returns the child's exit code.
ToolRun runTdfile(const std::string& args) {
    const char* bin = std::getenv("KH_BIN_DIR");
    if (!bin) return {-100, ""};
    const std::string command = std::string(bin) + "/tdfile " + args + " 2>&1";
    ToolRun r{-1, ""};
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.out += buf;
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class TdfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file and keys.cnf share key set 31. other.cnf holds set 32, which the Failures test
        // uses as the wrong key.
        keys = makeTestKeys(31);
        gd = makeGlobalData();
        gd->gameClock = 555;
        file = makeStartDataFile(recordBytes({makeTrain(0, 1), makeTrain(0, 2), makeTrain(0, 3)}),
                                 recordBytes({makeTrain(0, 4)}), globalDataBytes(*gd), keys);
        dir.write("start.bin", file);
        dir.write("keys.cnf", keyFileText(keys));
        dir.write("other.cnf", keyFileText(makeTestKeys(32)));
    }
    TempDir dir;
    KeyTexts keys;
    std::unique_ptr<GlobalData> gd;
    std::string file;
};

TEST_F(TdfileTest, DumpListsEveryBlock) {
    const ToolRun r = runTdfile("--keys keys.cnf dump start.bin");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              "magic: TD\n"
              "block 81 tdA: length 3440, plain 3432 (3 records)\n"
              "block 82 tdB: length 1152, plain 1144 (1 records)\n"
              "block 83 gD (start data): length 181344, plain 181328 (checked)\n"
              "block 255 end: length 0, reserved 32767 32767\n");
}

TEST_F(TdfileTest, DecodeWritesThePlainBlock) {
    const ToolRun r = runTdfile("--keys keys.cnf decode start.bin 83 gd.bin");
    EXPECT_EQ(r.status, 0) << r.out;
    // Decoding block 83 must give back exactly the bytes that went into the global data block.
    EXPECT_EQ(dir.read("gd.bin"), globalDataBytes(*gd));
    EXPECT_EQ(runTdfile("--keys keys.cnf decode start.bin 82 tdb.bin").status, 0);
    EXPECT_EQ(dir.read("tdb.bin"), recordBytes({makeTrain(0, 4)}));
}

TEST_F(TdfileTest, Failures) {
    const ToolRun wrong = runTdfile("--keys other.cnf dump start.bin");
    // With the wrong keys, dump still exits 0 and marks the undecodable block in its listing.
    // Decode of the same block instead fails with 2 and writes no output file.
    EXPECT_EQ(wrong.status, 0);
    EXPECT_NE(wrong.out.find("block 81 tdA: length 3440, plain: bad block"), std::string::npos) << wrong.out;
    EXPECT_EQ(runTdfile("--keys other.cnf decode start.bin 81 x.bin").status, 2);
    EXPECT_FALSE(dir.exists("x.bin"));
    EXPECT_EQ(runTdfile("--keys keys.cnf decode start.bin 45 x.bin").status, 2);  // no such block
    EXPECT_EQ(runTdfile("--keys missing.cnf dump start.bin").status, 2);
    EXPECT_EQ(runTdfile("--keys keys.cnf dump missing.bin").status, 2);
    // Leaving out --keys is a usage failure (1). Missing files, a block that does not exist and
    // undecodable blocks all give 2.
    EXPECT_EQ(runTdfile("dump start.bin").status, 1);
}

TEST_F(TdfileTest, CutFilesFail) {
    // The offsets of the block starts let the cuts below land exactly on block and header
    // boundaries.
    const StartDataOffsets at = startDataOffsets(file);
    const struct {
        std::size_t length;
        const char* says;
    } cuts[] = {
        {10, "ends before its end header"},          // inside the first header
        {17, "ends before its end header"},          // one byte after the first header's start
        {at.tdA + 16, "cut short inside the block"}, // header whole, block missing
        {3000, "cut short inside the block"},
        {at.tdB, "ends before its end header"},      // between two blocks
        {at.gD + 100, "cut short inside the block"},
        {at.end, "ends before its end header"},      // every block, no end header
        {at.end + 8, "ends before its end header"},  // half an end header
    };
    // Every cut is written to cut.bin, so start.bin stays whole. The last check proves that the
    // whole file still dumps cleanly.
    for (const auto& c : cuts) {
        dir.write("cut.bin", file.substr(0, c.length));
        const ToolRun r = runTdfile("--keys keys.cnf dump cut.bin");
        EXPECT_EQ(r.status, 2) << c.length;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.length << ": " << r.out;
    }
    EXPECT_EQ(runTdfile("--keys keys.cnf dump start.bin").status, 0);
}

}  // namespace
