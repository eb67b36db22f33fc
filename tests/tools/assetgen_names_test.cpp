// The asset generator draws the statistics headings from the category names
// of names.json and the diagram from station.json: a names file without four
// category texts, or a station that cannot be built, is refused with a
// message that names the key or the file, and nothing is drawn.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "temp_dir.h"
#include "tool_run.h"

namespace {

// The demo's names.json with its line of `key` replaced by `line`.
std::string namesWith(const std::string& line, const std::string& key = "categories") {
    std::string names = fileBytes(std::string(KH_DEMO_DIR) + "/names.json");
    const std::size_t at = names.find("  \"" + key + "\"");
    if (at == std::string::npos) return {};
    const std::size_t end = names.find('\n', at);
    return names.replace(at, end - at, line);
}

TEST(AssetgenNames, CategoryNamesMustBeFourTexts) {
    struct Case {
        const char* what;
        std::string line;
        bool accepted;
    } cases[] = {
        {"four texts", "  \"categories\": [\"A\", \"B\", \"C\", \"D\"],", true},
        {"missing", "", false},
        {"three texts", "  \"categories\": [\"A\", \"B\", \"C\"],", false},
        {"five texts", "  \"categories\": [\"A\", \"B\", \"C\", \"D\", \"E\"],", false},
        {"a number among them", "  \"categories\": [\"A\", 2, \"C\", \"D\"],", false},
        {"not a list", "  \"categories\": \"A B C D\",", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string names = namesWith(c.line);
        ASSERT_FALSE(names.empty()) << "the demo's names.json has no categories line";
        dir.write("source/names.json", names);
        dir.write("source/station.json", fileBytes(std::string(KH_DEMO_DIR) + "/station.json"));
        const ToolRun run = runTool("assetgen", "--source source --sheet sheet.png");
        if (c.accepted) {
            EXPECT_EQ(run.status, 0) << run.out;
            EXPECT_TRUE(dir.exists("sheet.png"));
        } else {
            EXPECT_NE(run.status, 0) << run.out;
            EXPECT_NE(run.out.find("categories"), std::string::npos) << run.out;
            EXPECT_FALSE(dir.exists("sheet.png"));
        }
    }
}

// The game's own plates follow the destination rows; the first of them
// shows no destination and so has no text: a names file that gives it one,
// or that names a plate among the destination rows, is refused.
TEST(AssetgenNames, ThePlateOfNoDestinationShownHasNoText) {
    struct Case {
        const char* what;
        std::string line;
        bool accepted;
    } cases[] = {
        {"the unknown destination's plate", "  \"plates\": {\"63\": \"X\"},", true},
        {"the blank plate", "  \"plates\": {\"53\": \"X\"},", false},
        {"a destination row", "  \"plates\": {\"52\": \"X\"},", false},
        {"beyond the station's rows", "  \"plates\": {\"64\": \"X\"},", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string names = namesWith(c.line, "plates");
        ASSERT_FALSE(names.empty()) << "the demo's names.json has no plates line";
        dir.write("source/names.json", names);
        dir.write("source/station.json", fileBytes(std::string(KH_DEMO_DIR) + "/station.json"));
        const ToolRun run = runTool("assetgen", "--source source --sheet sheet.png");
        if (c.accepted) {
            EXPECT_EQ(run.status, 0) << run.out;
        } else {
            EXPECT_NE(run.status, 0) << run.out;
            EXPECT_NE(run.out.find("plates"), std::string::npos) << run.out;
            EXPECT_FALSE(dir.exists("sheet.png"));
        }
    }
}

// The pictures draw the station of station.json: a station file that cannot
// be read or built stops assetgen before anything is drawn.
TEST(AssetgenNames, AStationThatCannotBeBuiltIsRefused) {
    struct Case {
        const char* what;
        const char* station;
    } cases[] = {
        {"cut short", "{\"cellRuns\": ["},
        {"not an object", "[1, 2, 3]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("source/names.json", fileBytes(std::string(KH_DEMO_DIR) + "/names.json"));
        dir.write("source/station.json", c.station);
        const ToolRun run = runTool("assetgen", "--source source --sheet sheet.png");
        EXPECT_NE(run.status, 0) << run.out;
        EXPECT_NE(run.out.find("station.json"), std::string::npos) << run.out;
        EXPECT_FALSE(dir.exists("sheet.png"));
    }
}

}  // namespace
