/*
 * Checks the track admission rules of a small station fixture: canEnterTrack decides whether a
 * waiting train may be sent to a track, and assignArrivalPlatform carries out the player's choice.
 * SetUp lays a siding with its routes, derives each location's candidate tracks from those routes
 * and validates the station. Each table row then builds one train from scratch and compares the
 * call's result. The result is -1 for a refusal, and 0 or 1 for an allowed track. Out-of-range
 * indexes and locations are refused or logged.
 */
#include "sim/admission.h"

#include "platform/sys/text.h"
#include "station_fixture.h"
#include "stationkit/validator.h"

#include <string>
#include <vector>

namespace {

using namespace stationkit;

// Line end 21 -> platforms 1 (length 10) and 2 (length 8) and siding 14 (no
// platform); line end 22 beyond. Candidate lists come from the routes:
// 21: 1, 2, 14; 14: 1, 2, 22; 1: 22, 14; 2: 22.
class AdmissionTest : public StationTest {
protected:
    void SetUp() override {
        StationTest::SetUp();
        const SmallStation& s = station;
        // Twenty-six new cells become track 14; sd is the first of them, so the siding is the run
        // sd..sd+25.
        const int sd = layCells(26, 200, 700, 10, 0);
        setTrack(14, sd, sd + 25, 0, 12);
        // Each call lays four fresh cells, so every route gets its own connecting piece instead of
        // sharing cells with another route.
        auto link = [] {
            const int c = layCells(4, 0, 800, 10, 0);
            return cellRun(c, c + 3);
        };
        const auto siding = cellRun(sd, sd + 25);
        const auto p1 = cellRun(s.p1, s.p1 + 21);
        addRoute(21, 14, joinRuns({cellRun(s.line21, s.line21 + 29), link(), siding}));
        addRoute(14, 1, joinRuns({siding, link(), p1}));
        addRoute(14, 2, joinRuns({siding, link(), cellRun(s.p2, s.p2 + 21)}));
        addRoute(14, 22, joinRuns({siding, link(), cellRun(s.line22, s.line22 + 29)}));
        addRoute(1, 14, joinRuns({p1, link(), siding}));
        // Must follow every addRoute, because the candidate lists are derived from the routes
        // present at this point.
        candidatesFromRoutes();
        std::vector<std::string> messages;
        // The station must validate with no problems; on failure only the first message is shown.
        EXPECT_EQ(validateStation(&messages), 0) << (messages.empty() ? "" : messages[0]);
    }
};

// One admission check: a train built from these fields asks for track, and the answer must equal
// expected.
struct Case {
    const char* what;
    // The table calls 0 automatic and 3 or 4 manual; every row expecting 1 has runFlg 3.
    int runFlg;
    i16 location;
    i16 track;
    int cars;
    const char* arrival;    // arrival prefix
    const char* departure;  // departure prefix
    const char* name;       // arrival service name
    const char* destName;   // arrival destination text
    // Rows use 51 for a permit and -1 for none.
    i16 shuntPermit;
    i16 nextStop;           // viaTrack[0], -1 none
    i16 split;              // splitTrack[0]
    int expected;
};

TEST_F(AdmissionTest, Table) {
    const char* local = "普";
    const char* here = "当駅止まり";
    const Case cases[] = {
        {"not a candidate, automatic", 0, 21, 22, 4, local, local, "x", "", 51, -1, -1, -1},
        {"not a candidate, manual", 3, 21, 22, 4, local, local, "x", "", 51, -1, -1, -1},
        {"candidate that fits", 0, 21, 1, 10, local, local, "x", "", -1, -1, -1, 0},
        {"longer than the track takes", 3, 21, 1, 13, "貨", local, "x", "", 51, -1, -1, -1},
        {"10 cars for platform 8, automatic", 0, 21, 2, 10, local, local, "x", "", 51, -1, -1, -1},
        {"10 cars for platform 8, manual", 4, 21, 2, 10, local, local, "x", "", 51, -1, -1, -1},
        {"freight needs no platform length", 0, 21, 2, 10, "貨", local, "x", "", -1, -1, -1, 0},
        {"light engine needs no platform length", 0, 21, 2, 10, "単", local, "x", "", -1, -1, -1, 0},
        {"trial run departing as trial", 0, 21, 2, 10, "試", "試", "x", "", -1, -1, -1, 0},
        {"trial run departing otherwise", 0, 21, 2, 10, "試", local, "x", "", -1, -1, -1, -1},
        {"empty stock with a further stop", 0, 21, 2, 10, "回", local, "x", "", -1, 22, -1, 0},
        {"empty stock departing as empty stock", 0, 21, 2, 10, "回", "回", "x", "", -1, -1, -1, 0},
        {"empty stock with nowhere on", 0, 21, 2, 10, "回", local, "x", "", -1, -1, -1, -1},
        {"attached stock that fits", 0, 21, 1, 4, "附", local, "x", "", -1, -1, -1, 0},
        {"ordinary train to no platform, automatic", 0, 21, 14, 4, local, local, "x", "", 51, -1, -1, -1},
        {"ordinary train to no platform, manual", 3, 21, 14, 4, local, local, "x", "", 51, -1, -1, -1},
        {"unnamed empty stock to no platform, automatic", 0, 21, 14, 4, "回", local, "", "", 51, -1, -1, -1},
        {"unnamed empty stock to no platform, manual", 3, 21, 14, 4, "回", local, "", "", 51, -1, -1, 1},
        {"unnamed empty stock, manual, no shunt permit", 3, 21, 14, 4, "回", local, "", "", -1, -1, -1, -1},
        {"named empty stock to no platform, manual", 3, 21, 14, 4, "回", local, "x", "", 51, -1, -1, -1},
        {"next stop unreachable from siding, automatic", 0, 14, 1, 4, local, local, "x", "", 51, 2, -1, -1},
        {"next stop unreachable from siding, manual", 3, 14, 1, 4, local, local, "x", "", 51, 2, -1, 1},
        {"unreachable, manual, no shunt permit", 3, 14, 1, 4, local, local, "x", "", -1, 2, -1, -1},
        {"next stop 12 keeps a manual choice", 3, 14, 1, 4, local, local, "x", "", -1, 12, -1, 1},
        {"next stop 13 refuses track 1", 3, 14, 1, 4, local, local, "x", "", -1, 13, -1, -1},
        {"next stop 13 keeps track 2", 3, 14, 2, 4, local, local, "x", "", -1, 13, -1, 1},
        {"reachable next stop from siding", 0, 14, 1, 4, local, local, "x", "", -1, 22, -1, 0},
        {"split-off stop unreachable, automatic", 0, 14, 1, 4, local, local, "x", "", 51, 22, 2, -1},
        {"split-off stop reachable", 0, 14, 1, 4, local, local, "x", "", 51, 22, 14, 0},
        {"line end, unreachable, manual, ordinary", 3, 21, 1, 4, local, local, "x", "", 51, 2, -1, -1},
        {"line end, unreachable, manual, terminating", 3, 21, 1, 4, local, local, "x", here, 51, 2, -1, 1},
        {"line end, unreachable, automatic, terminating", 0, 21, 1, 4, local, local, "x", here, 51, 2, -1, -1},
        {"at a platform the next stop does not matter", 0, 1, 14, 4, local, local, "x", "", -1, 21, -1, 0},
        {"at a platform, reachable next stop", 0, 1, 14, 4, local, local, "x", "", -1, 22, -1, 0},
    };
    // Rows share the fixture's station but not trains: the train count is reset before each row
    // adds its own train.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gC.runFlg = static_cast<i16>(c.runFlg);
        gD.trainCount = 0;
        TrainSpec spec;
        spec.state = stateAwaitingChoice;
        spec.location = c.location;
        spec.cars = c.cars;
        spec.arrivalPrefix = c.arrival;
        spec.departurePrefix = c.departure;
        spec.arrivalName = c.name;
        spec.exitLine = 22;
        const int t = addTrain(spec);
        TrainRecord& r = TrainDB[t];
        // These fields are written on the stored record after addTrain, in place of going through
        // TrainSpec.
        copyText(r.arrivalService.destName, sizeof r.arrivalService.destName, c.destName);
        r.shuntPermit() = c.shuntPermit;
        // A single stop, or -1 for no further stop; a stop that cannot be reached from the
        // location refuses the track unless a manual rule keeps it.
        setItinerary(t, {c.nextStop});
        r.splitTrack[0] = c.split;
        EXPECT_EQ(canEnterTrack(static_cast<i16>(t), c.track), c.expected);
    }
}

// Track 30, track -1, train -1 and train 1024 each give -1 without touching any train.
TEST_F(AdmissionTest, BadIndexesAreRefused) {
    TrainSpec spec;
    spec.location = 21;
    const int t = addTrain(spec);
    EXPECT_EQ(canEnterTrack(static_cast<i16>(t), 30), -1);
    EXPECT_EQ(canEnterTrack(static_cast<i16>(t), -1), -1);
    EXPECT_EQ(canEnterTrack(-1, 1), -1);
    EXPECT_EQ(canEnterTrack(1024, 1), -1);
    // Location 77 has no candidate list, so the call refuses and logs the value.
    TrainDB[t].location = 77;
    EXPECT_EQ(canEnterTrack(static_cast<i16>(t), 1), -1);
    EXPECT_TRUE(logged("location=77"));
    TrainDB[t].location = 14;
    // From siding 14 to track 1 with trViaP 400, the out-of-range pointer is logged and treated as
    // no further stop. The result is 0, as in the table's reachable-stop row, not the -1 of an
    // unreachable stop.
    TrainDB[t].trViaP = 400;  // read as no further stop
    EXPECT_EQ(canEnterTrack(static_cast<i16>(t), 1), 0);
    EXPECT_TRUE(logged("trViaP=400"));
}

// The player's platform choice as the simulation carries it out: an allowed
// choice sends a waiting train on, a refused one leaves the train untouched.
TEST_F(AdmissionTest, AssignArrivalPlatform) {
    struct AssignCase {
        const char* what;
        i16 location;
        i16 platform;
        TrainState before;
        int expected;
        TrainState after;
    };
    const AssignCase cases[] = {
        {"waiting at a line end", 21, 1, stateAwaitingChoice, 0, stateAtHomeSignal},
        {"waiting on a siding", 14, 2, stateAwaitingChoice, 0, stateAwaitingShuntFixed},
        {"not waiting for the choice", 21, 1, stateAtHomeSignal, 0, stateAtHomeSignal},
        {"not a candidate", 21, 22, stateAwaitingChoice, -1, stateAwaitingChoice},
    };
    for (const AssignCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row runs in manual mode.
        gC.runFlg = 3;
        gD.trainCount = 0;
        TrainSpec spec;
        spec.state = c.before;
        spec.location = c.location;
        spec.cars = 4;
        spec.exitLine = 22;
        const int t = addTrain(spec);
        TrainRecord& r = TrainDB[t];
        // Sentinels: destination 256, plannedTrack -1 and waitTicks 40 show whether the call wrote
        // them. In the "not waiting" row the result is 0, destination and plannedTrack become 1,
        // but the state and the 40 ticks stay.
        r.destination = 256;
        r.plannedTrack = -1;
        r.waitTicks = 40;
        EXPECT_EQ(assignArrivalPlatform(static_cast<i16>(t), c.platform), c.expected);
        const bool taken = c.expected >= 0;
        EXPECT_EQ(r.destination, taken ? c.platform : 256);
        EXPECT_EQ(r.plannedTrack, taken ? c.platform : -1);
        EXPECT_EQ(r.state, c.after);
        // The wait is cleared only when the choice was taken and the train had been waiting for
        // it.
        EXPECT_EQ(r.waitTicks, taken && c.before == stateAwaitingChoice ? 0 : 40);
    }
    // Train indexes outside the table are refused.
    EXPECT_EQ(assignArrivalPlatform(-1, 1), -1);
    EXPECT_EQ(assignArrivalPlatform(1024, 1), -1);
}

}  // namespace
