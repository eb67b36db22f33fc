// Bad values in train records and station tables: the step reads them as
// "none" (with a log line where the step reports them) and never reaches
// outside a table. Run under the sanitizers, a read or write out of bounds
// fails the test.
#include "step_fixture.h"

#include <functional>

#include "sim/step_passes.h"
#include "step_day_station.h"

namespace {

struct BadValue {
    const char* name;
    std::function<void(TrainRecord&)> spoil;
};

class StepBadData : public StepTest, public ::testing::WithParamInterface<int> {};

const BadValue badValues[] = {
    {"pathPos past the path", [](TrainRecord& r) { r.pathPos = 500; }},
    {"negative pathPos", [](TrainRecord& r) { r.pathPos = -40; }},
    {"path cell outside the diagram", [](TrainRecord& r) { for (i16& c : r.path) if (c != -1) c = 3000; }},
    {"trViaP past the itinerary", [](TrainRecord& r) { r.trViaP = 90; }},
    {"negative trViaP", [](TrainRecord& r) { r.trViaP = -5; }},
    {"location outside the tables", [](TrainRecord& r) { r.location = 77; }},
    {"negative location", [](TrainRecord& r) { r.location = -3; }},
    {"destination outside the tables", [](TrainRecord& r) { r.destination = r.plannedTrack = 400; }},
    {"turnback track outside the tables", [](TrainRecord& r) { r.turnbackTrack() = 31; }},
    {"linked train outside the table", [](TrainRecord& r) { r.linkedTrain() = 2000; }},
    {"kinds outside the table", [](TrainRecord& r) { r.arrivalService.kind = r.departureService.kind = 99; }},
    {"full itinerary", [](TrainRecord& r) { for (int i = 0; i < 24; ++i) r.viaTrackArea[i] = 3; }},
    {"car counts beyond the slots", [](TrainRecord& r) { r.carCount = r.effectiveLength = 40; }},
    {"entry line end outside the tables", [](TrainRecord& r) { r.entryLocation = 45; }},
};

TEST_P(StepBadData, StepsStayWithinTheTables) {
    const BadValue& bad = badValues[GetParam()];
    buildDayStation(DayStationPlan{4, 1});
    addDayTimetable(12, 3, 4);
    gC.logLevel = 2;
    setClock(296, 0);
    const auto run = [](int steps) {
        for (int i = 0; i < steps; ++i) {
            stepTrains();
            if (++gD.subTick >= ticksPerMinute()) {
                gD.subTick = 0;
                ++gD.gameClock;
            }
        }
    };
    // Let the day start, then spoil every train but the first.
    run(400);
    for (int t = 1; t < gD.trainCount; ++t) bad.spoil(TrainDB[t]);
    run(600);
    InvariantReport report;
    checkInvariants(&report);  // may name the spoiled trains; it must not crash either
    SUCCEED() << bad.name;
}

INSTANTIATE_TEST_SUITE_P(Values, StepBadData,
                         ::testing::Range(0, static_cast<int>(sizeof badValues / sizeof badValues[0])));

TEST_F(StepTest, BadStandingListEntryIsSkippedWithALogLine) {
    setClock(600, 4);
    step::clearTick();
    gD.standingList[0] = 5000;
    gD.standingCount = 1;
    step::routePasses();
    EXPECT_TRUE(logged("standingList=5000"));
}

}  // namespace
