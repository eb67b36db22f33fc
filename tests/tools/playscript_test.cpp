// playscript turns the clicks of a play-through script, which name what they
// click, into pointer events at the points of the game folder's layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "temp_dir.h"
#include "tool_run.h"

namespace {

// Replaces the one occurrence of `from` in `text`; false when there is none.
bool replaceOnce(std::string* text, const std::string& from, const std::string& to) {
    const std::size_t at = text->find(from);
    if (at == std::string::npos || text->find(from, at + 1) != std::string::npos) return false;
    text->replace(at, from.size(), to);
    return true;
}

// The demo station compiled into `folder`, with `station` as its station.json.
void compileDemo(const TempDir& dir, const std::string& folder, const std::string& station) {
    const std::string source = folder + "-source";
    for (const char* name : {"names.json", "timetable.csv", "Re2022k.cnf"})
        dir.write(source + "/" + name, fileBytes(std::string(KH_DEMO_DIR) + "/" + name));
    dir.write(source + "/station.json", station);
    const ToolRun run = runTool("demodata", "--source " + source + " --out " + folder);
    ASSERT_EQ(run.status, 0) << run.out;
}

// The build's demo game folder copied to `folder`.
void copyGameFolder(const TempDir& dir, const std::string& folder) {
    const char* bin = std::getenv("KH_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    std::error_code e;
    std::filesystem::copy(std::string(bin) + "/../gamedata", dir.path() + "/" + folder,
                          std::filesystem::copy_options::recursive, e);
    ASSERT_FALSE(e) << e.message();
}

// Every entry under `folder`, by its path: a file's bytes, or a mark for a
// folder or anything else.
std::map<std::string, std::string> folderEntries(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(e.path(), folder).string();
        if (e.is_symlink() || !(e.is_regular_file() || e.is_directory()))
            entries[name] = "<other>";
        else
            entries[name] = e.is_directory() ? "<folder>" : fileBytes(e.path().string());
    }
    return entries;
}

// The point a single click expands to, checked for the three events.
struct Point {
    int x = -1, y = -1;
};
Point clickPoint(const std::string& expanded, int at) {
    Point p;
    int pressX = -2, pressY = -2, releaseX = -3, releaseY = -3;
    const std::string moveLead = std::to_string(at) + " move %d %d\n" + std::to_string(at) + " press 1 %d %d\n" +
                                 std::to_string(at + 100) + " release 1 %d %d\n";
    if (std::sscanf(expanded.c_str(), moveLead.c_str(), &p.x, &p.y, &pressX, &pressY, &releaseX, &releaseY) != 6 ||
        pressX != p.x || releaseX != p.x || pressY != p.y || releaseY != p.y)
        return {};
    return p;
}

class PlayscriptTest : public ::testing::Test {
protected:
    void SetUp() override { station = fileBytes(std::string(KH_DEMO_DIR) + "/station.json"); }

    // The one click `target` at 5000 ms in `folder`.
    Point pointIn(const std::string& folder, const std::string& target) {
        dir.write("one.txt", "5000 click " + target + "\n");
        const ToolRun run = runTool("playscript", folder + " one.txt");
        EXPECT_EQ(run.status, 0) << target << ": " << run.out;
        return clickPoint(run.out, 5000);
    }

    TempDir dir;
    std::string station;
};

TEST_F(PlayscriptTest, ClicksMoveWithTheLayout) {
    ASSERT_NO_FATAL_FAILURE(copyGameFolder(dir, "game"));
    std::string moved = station;
    ASSERT_TRUE(replaceOnce(&moved, R"("11": {"x": 1155, "y": 615)", R"("11": {"x": 1165, "y": 617)"));
    ASSERT_TRUE(replaceOnce(&moved, R"("22": {"x": 24, "y": 214, "plateX": 402, "plateY": 226)",
                            R"("22": {"x": 30, "y": 210, "plateX": 408, "plateY": 222)"));
    ASSERT_TRUE(replaceOnce(&moved, R"("12": [541, 736])", R"("12": [537, 738])"));
    ASSERT_NO_FATAL_FAILURE(compileDemo(dir, "moved", moved));

    struct Case {
        const char* target;
        int dx, dy;
    } cases[] = {
        {"board 11", 10, 2},  {"panel 22", 6, -4},  {"button 12", -4, 2},
        {"board 1", 0, 0},    {"panel 27", 0, 0},   {"menu start", 0, 0},
        {"save slot 3", 0, 0}, {"pause back", 0, 0}, {"results quit", 0, 0},
    };
    for (const Case& c : cases) {
        const Point before = pointIn("game", c.target), after = pointIn("moved", c.target);
        ASSERT_GE(before.x, 0) << c.target;
        EXPECT_EQ(after.x - before.x, c.dx) << c.target;
        EXPECT_EQ(after.y - before.y, c.dy) << c.target;
    }
}

// Each named target lands in the box the game decodes it from.
TEST_F(PlayscriptTest, TargetsLieInTheirBoxes) {
    ASSERT_NO_FATAL_FAILURE(copyGameFolder(dir, "game"));
    struct Case {
        const char* target;
        int x1, y1, x2, y2;  // the box, both edges included
    } cases[] = {
        {"board 9", 845, 615 - 70, 845 + 146, 615 + 93},
        {"board 11", 1155, 615 - 70, 1155 + 146, 615 + 93},
        {"panel 12", 108, 844, 108 + 420, 844 + 64},
        {"button 12", 541, 736, 541 + 96, 736 + 36},
        {"button yes", 994, 778, 994 + 96, 778 + 36},
        {"menu 08:00", 1162, 284, 1162 + 198, 284 + 32},
        {"menu 20:00", 1630, 327, 1630 + 198, 327 + 32},
        {"menu item 6", 1630, 327, 1630 + 198, 327 + 32},
        {"menu quit", 174, 887, 174 + 384, 887 + 80},
        {"save slot 1", 640 + 19, 192 + 112, 640 + 19 + 244, 192 + 112 + 210},
        {"log slot 10", 640 + 265, 192 + 536, 640 + 265 + 244, 192 + 536 + 210},
        {"pause save-quit", 690, 484, 1110, 540},
        {"results save-log", 1496, 726, 1880, 806},
    };
    for (const Case& c : cases) {
        const Point p = pointIn("game", c.target);
        EXPECT_TRUE(p.x >= c.x1 && p.x <= c.x2 && p.y >= c.y1 && p.y <= c.y2)
            << c.target << " at (" << p.x << ", " << p.y << ")";
    }
}

TEST_F(PlayscriptTest, KeysAreNamedAndCommentsGo) {
    ASSERT_NO_FATAL_FAILURE(copyGameFolder(dir, "game"));
    dir.write("s.txt", "# a comment\n\n100 key Esc down\r\n150 key F12 up\n200 click board 1\n300 dump 5\n400 close\n");
    const ToolRun run = runTool("playscript", "game s.txt");
    ASSERT_EQ(run.status, 0) << run.out;
    const Point board = pointIn("game", "board 1");
    const std::string click = "200 move " + std::to_string(board.x) + " " + std::to_string(board.y) + "\n";
    EXPECT_EQ(run.out.substr(0, 25), "100 key 1 1\n150 key 88 0\n");
    EXPECT_NE(run.out.find(click), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("300 release 1 "), std::string::npos) << run.out;
    const std::string tail = "300 dump 5\n400 close\n";
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
}

// A target the layout does not have, a raw point, or a key given by its scan
// code, by no key's name or neither down nor up, stops the expansion naming
// the line.
// playscript only reads the game folder: whatever the folder holds (no
// settings file, a damaged one, a log of an earlier game), no file is
// created, changed or removed, and the log gets no line.
TEST_F(PlayscriptTest, LeavesTheGameFolderAsItWas) {
    ASSERT_NO_FATAL_FAILURE(copyGameFolder(dir, "game"));
    const struct Case {
        const char* what;
        void (*prepare)(const TempDir&);
    } cases[] = {
        {"a folder as built", [](const TempDir&) {}},
        {"a damaged settings file", [](const TempDir& d) { d.write("game/Re2022z.bin", "XX"); }},
        {"a folder played in",
         [](const TempDir& d) {
             d.write("game/Re2022Userx.log", "23/03/05 07:08:09 an earlier game\r\n");
             d.write("game/SaveData/Re2022UsersU03.bin", "not a save");
         }},
    };
    dir.write("s.txt", "100 key Esc down\n200 click board 1\n300 click menu start\n");
    for (const Case& c : cases) {
        c.prepare(dir);
        const auto before = folderEntries(dir.path() + "/game");
        const ToolRun run = runTool("playscript", "game s.txt");
        EXPECT_EQ(run.status, 0) << c.what << ": " << run.out;
        EXPECT_EQ(folderEntries(dir.path() + "/game"), before) << c.what;
    }
}

TEST_F(PlayscriptTest, RefusesWhatItCannotPlace) {
    ASSERT_NO_FATAL_FAILURE(copyGameFolder(dir, "game"));
    const char* lines[] = {
        "click board 12",     "click board 0",      "click panel 5",     "click panel 20",
        "click panel 30",     "click menu item 25", "click menu item 90", "click menu nonsense",
        "click save slot 12", "click log slot 0",   "click log slot 1x", "click pause sideways",
        "click results",      "click button 20",    "click button 11",   "click somewhere",
        "move 10 10",         "press 1 10 10",      "release 1 10 10",   "click 10 10",
        "key 59 1",           "key 1 1",            "key F1",            "key F1 sideways",
        "key Nokey down",     "key F1 down now",
        // The default start has no time of its own to be named by.
        "click menu 04:20",
    };
    for (const char* line : lines) {
        dir.write("s.txt", std::string("100 key Esc down\n# a comment\n5000 ") + line + "\n");
        const ToolRun run = runTool("playscript", "game s.txt");
        EXPECT_EQ(run.status, 1) << line << ": " << run.out;
        EXPECT_NE(run.out.find("s.txt:3: "), std::string::npos) << line << ": " << run.out;
    }
    for (const char* line : {"click board", "-5 click board 1", "x click board 1"}) {
        dir.write("s.txt", std::string(line) + "\n");
        const ToolRun run = runTool("playscript", "game s.txt");
        EXPECT_EQ(run.status, 1) << line << ": " << run.out;
    }
    EXPECT_EQ(runTool("playscript", "nowhere s.txt").status, 2);
    EXPECT_EQ(runTool("playscript", "game missing.txt").status, 2);
}

}  // namespace
