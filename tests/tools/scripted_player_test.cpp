// daysim's scripted player clicks where a play-through's player clicks: in a
// manual day on the demo station every point it presses is the point that
// playscript gives a board, a panel or an instruction button of that
// station, and its siding orders press the station's own buttons.
#include "scripted_player.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/data_worker.h"
#include "data/key_file.h"
#include "input/kit_input.h"
#include "platform/kit/backend.h"
#include "platform/kit/input.h"
#include "platform/sys/clock.h"
#include "play/day_run.h"
#include "play/day_setup.h"
#include "play/pass_start.h"
#include "play/input_keys.h"
#include "play/input_mouse.h"
#include "play/operation_poll.h"
#include "play/play_state.h"
#include "sim/game_clock.h"
#include "tables/global_data.h"
#include "tables/names.h"
#include "tables/run_mode.h"
#include "scoped_state.h"
#include "temp_dir.h"
#include "tool_run.h"

namespace {

using Point = std::pair<int, int>;

// Collects the points the player pressed during runDay. It must be a global because notingPlayer
// is a plain callback whose context goes to scriptedPlayerInput. The test clears it before the day
// runs.
std::set<Point> pressed;

// The player's stroke of this pass, its presses noted: the events it queued
// are read back and queued again as they were.
void notingPlayer(void* context) {
    // The scripted player runs first, so the events it queued for this pass are in the queue to be
    // read back.
    scriptedPlayerInput(context);
    struct Event {
        int button, x, y, kind;
    };
    std::vector<Event> events;
    // Drains the whole queue until PopMouseEvent returns nonzero before anything is queued again.
    // Queuing each event inside this loop would pop it again.
    for (Event e; PopMouseEvent(&e.button, &e.x, &e.y, &e.kind) == 0;) events.push_back(e);
    for (const Event& e : events) {
        // Only presses count. The set keeps a point pressed several times just once.
        if (e.kind == mouseEventPress) pressed.insert({e.x, e.y});
        // Every event is passed on in its original order, so the day sees the same input it would
        // have seen without this callback.
        kitMouseButton(e.button, e.x, e.y, e.kind);
    }
}

// The points playscript gives `targets` ("click board 1", ...) in `folder`,
// by target.
std::vector<Point> playscriptPoints(const TempDir& dir, const std::string& folder,
                                    const std::vector<std::string>& targets) {
    // Each target gets its own time, 1000 apart, so its press can be found in the output. For
    // example, targets {"board 1", "panel 2"} give "1000 click board 1" and "2000 click panel 2".
    std::string script;
    for (std::size_t n = 0; n < targets.size(); ++n)
        script += std::to_string(1000 * (n + 1)) + " click " + targets[n] + "\n";
    dir.write("targets.txt", script);
    const ToolRun run = runTool("playscript", folder + " " + dir.path() + "/targets.txt");
    EXPECT_EQ(run.status, 0) << run.out;
    std::vector<Point> points;
    for (std::size_t n = 0; n < targets.size(); ++n) {
        // The output is searched for "<time> press 1 " followed by the x and y of that target's
        // press.
        const std::string lead = std::to_string(1000 * (n + 1)) + " press 1 ";
        const std::size_t at = run.out.find(lead);
        // A target with no press stays at (-1, -1). The test's EXPECT_GE on x then flags it by
        // name.
        Point p{-1, -1};
        if (at != std::string::npos) std::sscanf(run.out.c_str() + at + lead.size(), "%d %d", &p.first, &p.second);
        points.push_back(p);
    }
    return points;
}

class ScriptedPlayer : public ::testing::Test {
protected:
    // The day run can change the global instructionButtons table, so SetUp copies it here and
    // TearDown puts it back.
    void SetUp() override { std::memcpy(buttonsBefore, instructionButtons, sizeof buttonsBefore); }
    // Puts every global the test touched back to its default, so later tests in the same process
    // start clean.
    void TearDown() override {
        std::memcpy(instructionButtons, buttonsBefore, sizeof buttonsBefore);
        stopDataWorker();
        setDataWorkerInline(false);
        setDataWorkerHooks(DataWorkerHooks{});
        setOperationInput(OperationInput{});
        setClockHooks(ClockHooks{nullptr, nullptr});
        clearKeyTexts(&keyTexts);
        kitReleaseAllKeys();
        dropQueuedClicks();
        kitMouseMove(0, 0);
        programPhase = 0;
    }
    TempDir dir;
    InstructionButton buttonsBefore[instructionButtonRows];
};

TEST_F(ScriptedPlayer, ClicksWherePlayscriptClicks) {
    const char* bin = std::getenv("KH_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    std::error_code e;
    // Works on a copy of the game data in the temporary folder, so the day run never writes into
    // the source data.
    std::filesystem::copy(std::string(bin) + "/../gamedata", dir.path() + "/game", std::filesystem::copy_options::recursive, e);
    ASSERT_FALSE(e) << e.message();

    // The targets the station has, named as a play-through names them.
    std::vector<std::string> targets;
    std::vector<std::string> buttons;
    {
        const ScopedWorkingFolder inGame(dir.path() + "/game");
        ASSERT_TRUE(inGame.ok());
        pressed.clear();
        setClockHooks(ClockHooks{nullptr, [](int) {}});
        setDataWorkerInline(true);
        char error[256] = {};
        ASSERT_EQ(openGameFolder("test", editionYearDefault, 0, error, sizeof error), 0) << error;
        DayChoice choice;
        choice.runFlg = runManual;
        choice.preset = 0;
        ClockLoopState loop;
        ASSERT_EQ(setUpDay(choice, &loop, error, sizeof error), 0) << error;
        ScreenPoint p;
        // Only locations with a board or panel click point become targets. Location 0 is skipped.
        for (int t = 1; t < locationCount; ++t) {
            if (boardClickPoint(t, &p)) targets.push_back("board " + std::to_string(t));
            if (trackPanelClickPoint(t, &p)) targets.push_back("panel " + std::to_string(t));
        }
        for (int row = 0; row < sidingButtonRows; ++row)
            if (instructionClickPoint(row, &p)) buttons.push_back("button " + std::to_string(platformCount + 1 + row));

        // The scripted player is reset and game input installed before runDay, so the player
        // starts its day fresh.
        resetScriptedPlayer();
        programPhase = phaseGame;
        installGameInput();
        DayOptions options;
        options.beforeInput = notingPlayer;
        DaySummary summary;
        EXPECT_EQ(runDay(loop, options, &summary), 0);
        // The day must place at least one siding order, or no button press would be expected.
        EXPECT_GT(summary.sidingOrders, 0);
    }
    // Without buttons, the onButtons check below would have nothing to match against.
    ASSERT_FALSE(buttons.empty()) << "the demo station places its instruction buttons";
    // Marks where the button targets begin in the combined list, so their points can be split
    // apart from the board and panel points.
    const std::size_t tracks = targets.size();
    targets.insert(targets.end(), buttons.begin(), buttons.end());
    const std::vector<Point> points = playscriptPoints(dir, "game", targets);

    std::set<Point> known, buttonPoints;
    for (std::size_t n = 0; n < points.size(); ++n) {
        (n < tracks ? known : buttonPoints).insert(points[n]);
        EXPECT_GE(points[n].first, 0) << targets[n];
    }
    ASSERT_FALSE(pressed.empty());
    int onButtons = 0;
    // Every pressed point must be either a button point (counted) or the point of a board or panel
    // target.
    for (const Point& p : pressed) {
        if (buttonPoints.count(p) != 0) {
            ++onButtons;
            continue;
        }
        EXPECT_EQ(known.count(p), 1u) << "the player pressed (" << p.first << ", " << p.second
                                     << "), which playscript gives no target of the station";
    }
    EXPECT_GT(onButtons, 0) << "siding orders press the station's instruction buttons";
}

}  // namespace
