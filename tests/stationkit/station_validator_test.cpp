/*
 * Checks validateStation against the small station that the StationTest fixture builds. The sound
 * station reports nothing, each seeded fault yields a message naming it, and instruction buttons
 * at the edges of the panel frame's inside are accepted while one pixel beyond gives exactly one
 * message. validateStation returns the number of faults and, given a vector, appends a message for
 * each fault. Every case rebuilds the station before seeding, so faults never pile up from one
 * case to the next.
 */
#include "stationkit/validator.h"

#include "stationkit/panel_geometry.h"
#include "station_fixture.h"

#include <functional>

namespace {

using namespace stationkit;

// Puts a newline after each message, so a failed expectation prints them all and one substring
// search covers the whole set; no messages give an empty string.
std::string joined(const std::vector<std::string>& messages) {
    std::string all;
    for (const auto& m : messages) all += m + "\n";
    return all;
}

TEST_F(StationTest, SmallStationIsSound) {
    std::vector<std::string> messages;
    EXPECT_EQ(validateStation(&messages), 0) << joined(messages);
    // With nullptr the count is still returned and only the messages go uncollected.
    EXPECT_EQ(validateStation(nullptr), 0);
}

// One fault per rule, each seeded into the sound small station.
TEST_F(StationTest, ValidatorNamesEachSeededFault) {
    // s is a reference to the fixture's station and the lambdas capture it by reference; each case
    // reassigns station in place, so the seeds always read the freshly built indices.
    const SmallStation& s = station;
    const struct {
        const char* what;
        std::function<void()> seed;
        const char* message;
    } cases[] = {
        {"cell count", [] { gD.zahyo.cellCount = 1300; }, "cellCount 1300 is outside"},
        {"route count", [] { gD.routes.routeCount = 161; }, "routeCount 161 is outside"},
        {"interlock count", [] { gD.interlocks.interlockCount = 37; }, "interlockCount 37"},
        {"interlock cell", [] { addInterlock(3, 4000); }, "locked cell 4000 is no cell"},
        {"route cell", [&] { gD.routes.routeCells[s.from2][40] = 1250; }, "cell 1250 at index 40 is no cell"},
        {"route location", [] { gD.routes.routeTo[0] = 31; }, "locations 21->31 are outside"},
        {"empty route", [&] { gD.routes.routeCells[s.to2][0] = -1; }, "route 1 (21->2) has no cells"},
        {"candidate location", [] { gD.candidateTracks[1][1] = 40; }, "candidateTracks[1][1] = 40 is no location"},
        {"candidate without route", [] { setCandidates(2, {22, 1}); }, "lists 1 but no route joins 2->1"},
        {"route without candidate", [] { setCandidates(2, {}); }, "candidateTracks[2] does not list 22"},
        {"track numbered backwards", [&] { gD.loc.trackEndMinus[2] = static_cast<i16>(s.p2 + 21);
                                            // Swapping the two ends makes the track run against
                                            // the +1 numbering direction.
                                            gD.loc.trackEndPlus[2] = static_cast<i16>(s.p2); },
         "not numbered in the +1 direction"},
        {"track cells out of order", [&] { std::swap(gD.routes.routeCells[s.to1][40], gD.routes.routeCells[s.to1][41]); },
         "inside track 1 are not numbered consecutively"},
        {"entry head without room", [&] { gD.loc.entryHeadCell[21] = static_cast<i16>(s.line21 + 5); },
         "a train of 10 needs 18"},
        {"home signal at the end of the route", [&] { gD.loc.homeSignalCell[21] = static_cast<i16>(s.p1 + 21); },
         "home signal cell"},
        {"second route not sharing", [&] { addRoute(21, 2, joinRuns({cellRun(s.line21 + 22, s.line21 + 29),
                                                                      cellRun(s.switch2, s.switch2 + 3),
                                                                      cellRun(s.p2, s.p2 + 21)})); },
         "does not share the entry head cell"},
        {"route into track without its end", [&] {
             // The track run starts at s.p1 + 1, not s.p1, and the expected message calls the
             // left-out cell the missing track end.
             addRoute(21, 1, joinRuns({cellRun(s.line21, s.line21 + 29), cellRun(s.p1 + 1, s.p1 + 21)})); },
         "lacks the track end"},
        {"stop cell at the end of a track", [&] { setStopCell(1, 1, 4, s.p1 + 21); },
         "stop cell"},
        {"stop cell off the track", [&] { setStopCell(2, -1, 3, s.p1 + 3); }, "lies outside the track"},
        {"route out starting late", [&] {
             // Replaces route from1's cells with a run that starts at s.p1 + 5; the expected
             // message says this lies after the rearmost tail cell.
             const auto cells = joinRuns({cellRun(s.p1 + 5, s.p1 + 21), cellRun(s.out1, s.out1 + 3),
                                          cellRun(s.line22, s.line22 + 29)});
             // Every slot up to routeCellMax is written, and slots past the new cells get -1, so
             // no cells of the old route trail behind.
             for (int j = 0; j < routeCellMax; ++j)
                 gD.routes.routeCells[s.from1][j] = j < static_cast<int>(cells.size()) ? cells[j] : -1;
         },
         "starts after the rearmost tail cell"},
        {"exit cell at the end of a route", [&] { gD.loc.exitCell[22] = static_cast<i16>(s.line22 + 29); },
         "exit cell"},
        {"stand direction", [] { gD.loc.standDirection[2] = -1; }, "whose stand direction is -1"},
        {"train location", [] { TrainSpec spec; spec.location = 45; addTrain(spec); }, "location 45 is outside"},
        {"train path cell", [] { TrainSpec spec; addTrain(spec); TrainDB[0].path[3] = 9999; },
         "path[3] = 9999 is no cell"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        station = buildSmallStation();
        c.seed();
        std::vector<std::string> messages;
        // Only at least one fault is required, because one seeded fault can break more than one
        // rule; the count must still equal the number of messages.
        const int count = validateStation(&messages);
        EXPECT_GE(count, 1);
        EXPECT_EQ(count, static_cast<int>(messages.size()));
        EXPECT_NE(joined(messages).find(c.message), std::string::npos) << joined(messages);
    }
}

// The station's instruction buttons must lie inside the instruction panel's
// frame: one button of the small station, at each edge of the frame's inside
// and one pixel beyond it.
TEST_F(StationTest, InstructionButtonsLieInsideThePanelsFrame) {
    // The panel's position: the frame's inside is derived from it, and the button positions are
    // stored relative to it.
    const int px = 749, py = 753;
    const panelGeometry::Rect in = panelGeometry::instructionFrameInside(px, py);
    // The largest top-left corner at which a button still lies wholly inside; adding 1 to either
    // value pushes the button out by one pixel.
    const int right = in.x + in.w - instructionButtonW, bottom = in.y + in.h - instructionButtonH;
    const struct {
        const char* what;
        int row, x, y;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {"siding 12 at the inside's top left", 0, in.x, in.y, nullptr},
        {"siding 19 at the inside's bottom right", 7, right, bottom, nullptr},
        {"yes where the prompt panel draws it", 8, px + promptYesDx, py + promptButtonDy, nullptr},
        {"one pixel left of the frame", 0, in.x - 1, in.y, "the button of siding 12 at (534, 730) reaches outside"},
        {"one pixel above the frame", 1, in.x, in.y - 1, "the button of siding 13 at (535, 729) reaches outside"},
        {"one pixel right of the frame", 6, right + 1, bottom, "the button of siding 18 at (1336, 792) reaches outside"},
        {"one pixel below the frame", 7, right, bottom + 1, "the button of siding 19 at (1335, 793) reaches outside"},
        {"yes above the panel", 8, 994, 711, "the yes button at (994, 711) reaches outside"},
        {"no far below the panel", 9, 1100, 1000, "the no button at (1100, 1000) reaches outside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        station = buildSmallStation();
        gD.layout.promptPos[0] = px, gD.layout.promptPos[1] = py;
        // Positions are stored packed as offsets from the prompt position, so the absolute (x, y)
        // is turned into offsets from (px, py) first. The messages show rows 0..7 as sidings
        // 12..19, row 8 as yes and row 9 as no.
        gD.layout.packedButtonPos[c.row] = static_cast<i32>(packButtonWord(c.x - px, c.y - py));
        std::vector<std::string> messages;
        const int count = validateStation(&messages);
        // An accepted case must leave the whole station sound, with no faults at all.
        if (!c.message) {
            EXPECT_EQ(count, 0) << joined(messages);
            continue;
        }
        // Only the one moved button may be reported, and its message must also name the frame's
        // bounds.
        EXPECT_EQ(count, 1) << joined(messages);
        EXPECT_NE(joined(messages).find(c.message), std::string::npos) << joined(messages);
        EXPECT_NE(joined(messages).find("the panel's frame (x 535..1430, y 730..827)"), std::string::npos)
            << joined(messages);
    }
}

}  // namespace
