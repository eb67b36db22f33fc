/*
 * Tests the plain-text log writers. Each test sets filePrefix to "TestUser", so the log goes to
 * TestUserx.log inside a fresh TempDir. The file is read back through messages, which splits it on
 * CR LF and removes each line's date stamp. The fixture resets the log level and game clock before
 * every test. The tests cover which writer emits at which level, the game-time prefix, the
 * train-line layout, length cuts, the fallback to standard error, and whether whole lines stay
 * intact when two threads write at once.
 */
#include "data/log.h"

#include "tables/names.h"
#include "tables/settings_record.h"
#include "platform/sys/text.h"
#include "tables/global_data.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Lines of the log without their date stamp ("yy/mm/dd hh:mm:ss ").
std::vector<std::string> messages(const TempDir& dir) {
    std::vector<std::string> out;
    std::string all = dir.read("TestUserx.log");
    std::size_t pos = 0;
    while (pos < all.size()) {
        // A trailing fragment with no CR LF fails the test and is dropped, so every returned line
        // came from a complete CR LF-terminated record.
        const std::size_t end = all.find("\r\n", pos);
        EXPECT_NE(end, std::string::npos) << "line without CR LF";
        if (end == std::string::npos) break;
        const std::string line = all.substr(pos, end - pos);
        // The stamp is always 18 characters (two 8-character fields, a space between them, one
        // after). Only its shape is checked, because the wall-clock value changes from run to run.
        EXPECT_TRUE(std::regex_match(line.substr(0, 18), std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d )"))) << line;
        out.push_back(line.substr(18));
        pos = end + 2;
    }
    return out;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With this prefix the log is TestUserx.log, the name messages reads and the name the
        // standard-error fallback reports.
        std::strcpy(filePrefix, "TestUser");
        gC.logLevel = 0;
        gD.gameClock = 0;
        gD.subTick = 0;
    }
    TempDir dir;
};

TEST_F(LogTest, LevelWriterTable) {
    using Writer = int (*)(const char*);
    const struct {
        const char* name;
        Writer writer;
        // writes[level] says whether the writer should produce a line at that log level. A timed
        // writer puts the game-time prefix before the message.
        bool writes[4];  // at levels 0..3
        bool timed;
    } writers[] = {
        {"logAlways", logAlways, {true, true, true, true}, false},
        {"logInfo", logInfo, {false, false, true, true}, false},
        {"logTimed", logTimed, {false, false, true, true}, true},
        {"logTimedDebug", logTimedDebug, {false, false, true, false}, true},
        {"logTrainLine", [](const char* m) { return logTrainLine(0, m); }, {false, false, true, false}, true},
    };
    for (int level = 0; level <= 3; ++level) {
        for (const auto& w : writers) {
            // Removing the log before each call leaves only this call's output for messages to
            // see.
            std::remove("TestUserx.log");
            gC.logLevel = static_cast<i16>(level);
            // The clock counts minutes and does not wrap at midnight. 1445 gives 24 h 05 min, so
            // the prefix is "24:05(1445-7): ", with the raw clock and subTick in the parentheses.
            gD.gameClock = 1445;
            gD.subTick = 7;
            EXPECT_EQ(w.writer("msg"), 0);
            const auto lines = messages(dir);
            if (!w.writes[level]) {
                EXPECT_TRUE(lines.empty()) << w.name << " at level " << level;
                continue;
            }
            ASSERT_EQ(lines.size(), 1u) << w.name << " at level " << level;
            if (w.timed)
                EXPECT_EQ(lines[0].rfind("24:05(1445-7): ", 0), 0u) << lines[0];
            else
                EXPECT_EQ(lines[0], "msg");
        }
    }
}

TEST_F(LogTest, GameTimePrefixPastMidnight) {
    gC.logLevel = 2;
    const struct {
        int clock, tick;
        const char* prefix;
    } cases[] = {{1445, 0, "24:05(1445-0): "}, {1739, 32, "28:59(1739-32): "}, {0, 1, "00:00(0-1): "}, {1500, 3, "25:00(1500-3): "}};
    for (const auto& c : cases) {
        std::remove("TestUserx.log");
        gD.gameClock = static_cast<i16>(c.clock);
        gD.subTick = static_cast<i16>(c.tick);
        logTimed("x");
        const auto lines = messages(dir);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], std::string(c.prefix) + "x");
    }
}

TEST_F(LogTest, TrainLineCarriesTheTrainsIdentity) {
    gC.logLevel = 2;
    gD.gameClock = 605;
    gD.subTick = 3;
    TrainRecord& t = TrainDB[5];
    std::memset(&t, 0, sizeof t);
    t.state = 11;
    t.trainNo = 1234;
    t.location = 4;
    t.destination = 22;
    std::strcpy(t.arrivalService.prefix, "K");
    t.arrivalService.number = 321;
    std::memcpy(t.arrivalService.suffix, "MM", 2);  // fills its field: no NUL
    std::strcpy(t.arrivalService.serviceName, "svc");
    std::strcpy(t.arrivalService.destName, "dst");
    logTrainLine(5, "done");
    // Slot -1 and slot trainTableSlots are out of range and write nothing, so only the "done" line
    // appears.
    logTrainLine(-1, "ignored");
    logTrainLine(trainTableSlots, "ignored");
    const auto lines = messages(dir);
    ASSERT_EQ(lines.size(), 1u);
    // The layout is slot(state) trainNo(prefix, number and suffix run together, then serviceName
    // and destName) location-destination, then the message. The suffix prints as exactly "MM" even
    // though it has no NUL, so it is read by its field width.
    EXPECT_EQ(lines[0], "10:05(605-3): 5(11) 1234(K321MM,svc,dst) 4-22 done");
}

TEST_F(LogTest, LongMessagesAreCutAtTheLimits) {
    const std::string longMessage(2000, 'a');
    logAlways(longMessage.c_str());
    appendLogLine(longMessage.c_str());
    const auto lines = messages(dir);
    ASSERT_EQ(lines.size(), 2u);
    // Lengths are counted after the 18-character stamp is removed. logAlways cuts its text to 509
    // characters and appendLogLine cuts it to 999.
    EXPECT_EQ(lines[0].size(), 509u);
    EXPECT_EQ(lines[1].size(), 999u);
}

TEST_F(LogTest, MissingFileIsCreatedAndAnUnwritableLogGoesToStandardError) {
    EXPECT_FALSE(dir.exists("TestUserx.log"));
    EXPECT_EQ(appendLogLine("first"), 0);
    EXPECT_TRUE(dir.exists("TestUserx.log"));
    std::strcpy(filePrefix, "nofolder/TestUser");
    testing::internal::CaptureStderr();
    // A path that cannot be opened returns nonzero, and the line goes to standard error as the
    // path, ": ", then the message.
    EXPECT_NE(appendLogLine("lost"), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("nofolder/TestUserx.log: "), std::string::npos) << err;
    EXPECT_NE(err.find(" lost\n"), std::string::npos) << err;
    std::strcpy(filePrefix, "TestUser");
    // truncateLog empties the existing log, leaving a file of zero bytes.
    truncateLog();
    EXPECT_EQ(dir.read("TestUserx.log"), "");
    // A FIFO in the log's place is neither waited on nor written.
    dir.makeFifo("FifoUserx.log");
    std::strcpy(filePrefix, "FifoUser");
    truncateLog();
    testing::internal::CaptureStderr();
    // The message is passed in CP932 as the game writes it. The standard-error copy is found in
    // UTF-8, so the fallback converts the text before printing.
    EXPECT_NE(appendLogLine(cp932(u8"セーブファイルが作成できません。").c_str()), 0);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(utf8(u8"セーブファイルが作成できません。")), std::string::npos) << err;
    std::strcpy(filePrefix, "TestUser");
}

TEST_F(LogTest, TwoThreadsNeverMixWithinALine) {
    const int perThread = 400;
    auto writer = [](char tag) {
        std::string message(300, tag);
        for (int i = 0; i < perThread; ++i) logAlways(message.c_str());
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    const auto lines = messages(dir);
    // Each thread writes 400 lines, so 800 lines are expected. Lines that mixed both threads would
    // show up as a wrong count or as a line holding both letters.
    ASSERT_EQ(lines.size(), 2u * perThread);
    for (const std::string& line : lines)
        ASSERT_TRUE(line == std::string(300, 'a') || line == std::string(300, 'b')) << line.substr(0, 40);
}

}  // namespace
