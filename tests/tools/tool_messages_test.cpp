// Every tool writes its messages to the terminal as UTF-8, also those the
// game's own code words in code page 932 (here the key file's).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "temp_dir.h"
#include "tool_run.h"

namespace {

TEST(ToolMessages, AKeyFileFaultReachesTheTerminalAsUtf8) {
    TempDir dir;
    const std::string badKeys = "nonsense\n";  // line 1 has no "="
    dir.write("game/Re2022k.cnf", badKeys);
    for (const char* source : {"names.json", "station.json", "timetable.csv"})
        dir.write(std::string("source/") + source, fileBytes(std::string(KH_DEMO_DIR) + "/" + source));
    dir.write("source/Re2022k.cnf", badKeys);
    const std::string message = utf8(u8"キーファイルの1行目に「=」がありません。");
    struct Case {
        const char* tool;
        std::string args;
    } cases[] = {
        {"daysim", "game"},
        {"tdfile", "--keys game/Re2022k.cnf dump game/Re2022b-u.bin"},
        {"archpack", "--keys game/Re2022k.cnf --list game/Re2022a-u.bin"},
        {"demodata", "--source source --out out"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.tool, c.args);
        EXPECT_NE(run.status, 0) << c.tool << ": " << run.out;
        EXPECT_NE(run.out.find(message), std::string::npos) << c.tool << ": " << run.out;
    }
}

}  // namespace
