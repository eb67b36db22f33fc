/*
 * Checks the occupancy table `gD.zaisen`, where each location holds a count and four (train,
 * status) slots. Each test writes entries directly with `setEntry`, calls one occupancy routine
 * and compares the whole entry with `expectEntry`. The routines covered are `zaisenRegister`,
 * `zaisenQuery`, `zaisenRemove`, `zaisenSweep`, `zaisenStandingTrain` and `countOverdueTrains`.
 * Track 12 also keeps a car count in `gD.pullOutCars`, which registering and removing update.
 * Results depend on the states in `TrainDB`, so the fixture's six trains have their states set
 * case by case.
 */
#include "sim/zaisen.h"

#include "station_fixture.h"

#include <vector>

namespace {

using namespace stationkit;

// Test-side form of one slot, turned into a `ZaisenPair` by `setEntry` and compared field by field
// by `expectEntry`.
struct Pair {
    i16 train;
    i16 status;
};

// Six trains 0..5 with chosen states; entries are written directly.
class OccupancyTest : public StationTest {
protected:
    // Adding six trains makes indexes 0..5 valid for the register, sweep and overdue checks; any
    // index past them, such as 1500 in the sweep test, names no train.
    void SetUp() override {
        StationTest::SetUp();
        for (int k = 0; k < 6; ++k) {
            TrainSpec spec;
            spec.state = stateAtPlatform;
            spec.cars = 6;
            addTrain(spec);
        }
    }
    // Sets the count to the number of pairs given and fills all four slots, padding unused ones
    // with {-1, 0}, so `setEntry(l, {})` resets a location completely.
    static void setEntry(int l, std::vector<Pair> pairs) {
        ZaisenEntry& e = gD.zaisen[l];
        e.count = static_cast<i16>(pairs.size());
        for (int i = 0; i < 4; ++i)
            e.pairs[i] = i < static_cast<int>(pairs.size()) ? ZaisenPair{pairs[i].train, pairs[i].status}
                                                            : ZaisenPair{-1, 0};
    }
    // The count is checked with ASSERT, so a wrong count stops the slot checks. Unused slots must
    // read back as {-1, 0}, so a routine that drops a pair has to close the gap and clear the
    // freed slot.
    static void expectEntry(int l, std::vector<Pair> pairs) {
        const ZaisenEntry& e = gD.zaisen[l];
        ASSERT_EQ(e.count, static_cast<int>(pairs.size()));
        for (int i = 0; i < 4; ++i) {
            const bool used = i < static_cast<int>(pairs.size());
            EXPECT_EQ(e.pairs[i].train, used ? pairs[i].train : -1) << "pair " << i;
            EXPECT_EQ(e.pairs[i].status, used ? pairs[i].status : 0) << "pair " << i;
        }
    }
};

// In each row train 0 registers at a location whose entry mostly holds train 1. Train 1's state
// decides the outcome: its reservation is taken over when it is in state 0, and kept when it is in
// state 8 or 3.
TEST_F(OccupancyTest, RegisterTable) {
    const struct {
        const char* what;
        std::vector<Pair> before;
        i16 otherState;  // state of train 1
        i16 location, train, status;
        int rc;
        std::vector<Pair> after;
    } cases[] = {
        {"reservation at an empty location", {}, 11, 5, 0, 9, 0, {{0, 9}}},
        {"take-over stored as present", {}, 11, 5, 0, 3, 0, {{0, 1}}},
        {"reservation behind a leaving train is appended as present", {{1, 7}}, 1, 5, 0, 9, 0, {{1, 7}, {0, 1}}},
        {"take-over of another train's reservation", {{1, 9}}, 0, 5, 0, 3, 0, {{0, 1}}},
        {"present where another train is present", {{1, 1}}, 11, 5, 0, 1, -1, {{1, 1}}},
        {"reservation where a train is present", {{1, 1}}, 11, 5, 0, 9, -1, {{1, 1}}},
        {"reservation where a passive train stands", {{1, 2}}, 6, 5, 0, 9, -1, {{1, 2}}},
        {"reservation of an entering train kept", {{1, 9}}, 8, 5, 0, 9, -1, {{1, 9}}},
        {"reservation of an entry-ready train kept", {{1, 9}}, 3, 5, 0, 9, -1, {{1, 9}}},
        {"reservation of a scheduled train taken over", {{1, 9}}, 0, 5, 0, 9, 0, {{0, 9}}},
        {"own reservation stays a reservation", {{0, 9}}, 0, 5, 0, 9, 0, {{0, 9}}},
        {"own reservation becomes present", {{0, 9}}, 0, 5, 0, 1, 0, {{0, 1}}},
        {"own reservation becomes passive", {{0, 9}}, 0, 5, 0, 2, 0, {{0, 2}}},
        {"own present stays on a passive request", {{0, 1}}, 0, 5, 0, 2, 0, {{0, 1}}},
        {"leaving", {{1, 2}, {0, 1}}, 6, 5, 0, 7, 0, {{1, 2}, {0, 7}}},
        {"leaving without a pair", {{1, 1}}, 11, 5, 0, 7, -1, {{1, 1}}},
        {"leaving at an empty location", {}, 11, 5, 0, 7, 0, {{0, 7}}},
        {"passive behind passive is appended as present", {{1, 2}}, 6, 5, 0, 2, 0, {{1, 2}, {0, 1}}},
        {"present behind passive", {{1, 2}}, 6, 5, 0, 1, -1, {{1, 2}}},
        {"present behind leaving", {{1, 7}}, 1, 5, 0, 1, -1, {{1, 7}}},
        {"take-over passes present pairs", {{1, 1}, {2, 9}}, 11, 5, 0, 3, 0, {{1, 1}, {0, 1}}},
        {"unknown status", {}, 11, 5, 0, 4, -1, {}},
        {"fifth pair refused", {{1, 2}, {2, 2}, {3, 2}, {4, 2}}, 6, 5, 0, 2, -1, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {"track 12, first train", {}, 11, 12, 0, 1, 0, {{0, 1}}},
        {"track 12, behind another", {{1, 1}}, 11, 12, 0, 3, 1, {{1, 1}, {0, 1}}},
        {"track 12, leaving", {{0, 1}}, 11, 12, 0, 7, 0, {{0, 7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setEntry(c.location, c.before);
        // Track 12 rows make register write `pullOutCars[12]`, so it is cleared before every row
        // to keep rows independent.
        gD.pullOutCars[12] = 0;
        TrainDB[1].state = c.otherState;
        // Success returns 0 and refusal -1. In the "track 12, behind another" row the expected 1
        // matches the slot index where train 0 lands.
        EXPECT_EQ(zaisenRegister(c.location, c.train, c.status), c.rc);
        expectEntry(c.location, c.after);
        // Each row may use a different location, so its entry is emptied before the next row runs.
        setEntry(c.location, {});
    }
}

// A full entry refuses a fifth pair and logs the location number with the message.
TEST_F(OccupancyTest, FifthPairIsLogged) {
    setEntry(5, {{1, 2}, {2, 2}, {3, 2}, {4, 2}});
    EXPECT_EQ(zaisenRegister(5, 0, 2), -1);
    EXPECT_TRUE(logged("在線登録の空きなし 5"));
}

// Locations 30 and -1 fall outside the table, train 1024 is out of range and is logged, and train
// -1 is refused. A closed platform refuses registration and also makes the query report -1.
TEST_F(OccupancyTest, RegisterRefusals) {
    EXPECT_EQ(zaisenRegister(30, 0, 1), -1);
    EXPECT_EQ(zaisenRegister(-1, 0, 1), -1);
    EXPECT_EQ(zaisenRegister(5, 1024, 1), -1);
    EXPECT_EQ(zaisenRegister(5, -1, 9), -1);
    EXPECT_TRUE(logged("train=1024"));
    gC.platformClosed[5] = 1;
    EXPECT_EQ(zaisenRegister(5, 0, 1), -1);
    expectEntry(5, {});
    EXPECT_EQ(zaisenQuery(5), -1);
}

// The first train registered on track 12 sets `pullOutCars[12]` from its `carCount`. With 6 cars,
// the query then gives 103.
TEST_F(OccupancyTest, PullOutCarsOfTrack12) {
    TrainDB[0].carCount = 6;
    EXPECT_EQ(zaisenRegister(12, 0, 1), 0);
    EXPECT_EQ(gD.pullOutCars[12], 6);
    EXPECT_EQ(zaisenQuery(12), 103);
    TrainDB[1].carCount = 2;
    // A second train gets slot 1. The stored car count stays the first train's, and two trains on
    // track 12 make the query return -1.
    EXPECT_EQ(zaisenRegister(12, 1, 3), 1);
    EXPECT_EQ(gD.pullOutCars[12], 6);  // still the first train's
    EXPECT_EQ(zaisenQuery(12), -1);
    // Once both pairs are gone, the car count returns to 0 and the query gives 0, the value for an
    // empty location.
    zaisenRemove(12, 0);
    zaisenRemove(12, 1);
    EXPECT_EQ(gD.pullOutCars[12], 0);
    EXPECT_EQ(zaisenQuery(12), 0);
}

// Ordinary locations give 0 when empty, 2 when only a reservation remains, 1 for a passive train
// behind a present one in state 6, and -1 otherwise. Tracks 12 and 13 give values that depend on
// `pullOutCars`, as the rows list.
TEST_F(OccupancyTest, QueryTable) {
    const struct {
        const char* what;
        int location;
        std::vector<Pair> pairs;
        i16 state0;
        i16 pullOut;
        int expected;
    } cases[] = {
        {"empty", 5, {}, 11, 0, 0},
        {"present", 5, {{0, 1}}, 11, 0, -1},
        {"leaving", 5, {{0, 7}}, 1, 0, -1},
        {"passive only", 5, {{0, 2}}, 12, 0, -1},
        {"reservation", 5, {{0, 9}}, 0, 0, 2},
        {"passive and reservation", 5, {{0, 2}, {1, 9}}, 12, 0, 2},
        {"present and reservation", 5, {{1, 1}, {0, 9}}, 0, 0, -1},
        {"stabled train", 5, {{1, 1}, {0, 2}}, 6, 0, 1},
        {"track 12 with 6 cars", 12, {{0, 1}}, 11, 6, 103},
        {"track 12 with 9 cars", 12, {{0, 1}}, 11, 9, -1},
        {"track 12 with 2 cars leaving", 12, {{0, 7}}, 1, 2, 107},
        {"track 12 present then leaving", 12, {{1, 1}, {0, 7}}, 1, 2, 107},
        {"track 12 with two trains", 12, {{0, 1}, {1, 2}}, 11, 2, -1},
        {"track 13 passive", 13, {{0, 2}}, 12, 4, 105},
        {"track 12 reservation only", 12, {{0, 9}}, 0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setEntry(c.location, c.pairs);
        // Train 0 is the pair the query inspects in most rows, so its state is set per row.
        TrainDB[0].state = c.state0;
        gD.pullOutCars[c.location] = c.pullOut;
        EXPECT_EQ(zaisenQuery(static_cast<i16>(c.location)), c.expected);
        setEntry(c.location, {});
    }
    // Locations outside the table give -1, the same as an occupied one.
    EXPECT_EQ(zaisenQuery(30), -1);
    EXPECT_EQ(zaisenQuery(-2), -1);
}

TEST_F(OccupancyTest, RemoveTable) {
    setEntry(5, {{1, 1}, {0, 9}, {2, 2}});
    setEntry(12, {{0, 1}});
    gD.pullOutCars[12] = 6;
    setEntry(13, {{0, 1}, {3, 1}});
    gD.pullOutCars[13] = 6;

    // Removal takes train 0 only from location 5 and closes the gap, so `{2, 2}` moves up to slot
    // 1.
    EXPECT_EQ(zaisenRemove(5, 0), 0);
    expectEntry(5, {{1, 1}, {2, 2}});
    expectEntry(12, {{0, 1}});

    // With `everyLocation`, train 0 is removed from every entry. Track 12 becomes empty, so its
    // car count is cleared.
    EXPECT_EQ(zaisenRemove(everyLocation, 0), 0);
    expectEntry(12, {});
    EXPECT_EQ(gD.pullOutCars[12], 0);
    expectEntry(13, {{3, 1}});
    EXPECT_EQ(gD.pullOutCars[13], 6);  // the entry still holds a train

    // Locations 30 and 98 are refused, while removing a train that is not in the entry returns 0.
    EXPECT_EQ(zaisenRemove(30, 1), -1);
    EXPECT_EQ(zaisenRemove(98, 1), -1);
    EXPECT_EQ(zaisenRemove(5, 4), 0);  // not there: nothing changes
    expectEntry(5, {{1, 1}, {2, 2}});
}

// The sweep brings statuses in line with train states. At-platform becomes present, stabled
// becomes passive, and a running train's leaving pair becomes present. Pairs of free trains and of
// indexes outside the table are dropped, and reservations are kept.
TEST_F(OccupancyTest, SweepTable) {
    // The negative last argument is what this file relies on to make track 17 a turnback siding.
    stationkit::setTrack(17, 300, 320, -5);  // a turnback siding
    TrainDB[0].state = stateAtPlatform;
    TrainDB[1].state = stateStabled;
    TrainDB[2].state = stateFree;
    TrainDB[3].state = stateFree;
    TrainDB[4].state = stateRunning;
    setEntry(5, {{0, 2}, {1, 1}, {2, 1}});
    setEntry(6, {{4, 7}, {0, 9}});
    setEntry(7, {{3, 9}});          // a freed slot's reservation
    setEntry(12, {{2, 2}, {4, 1}});
    gD.pullOutCars[12] = 6;
    setEntry(17, {{0, 7}, {2, 1}});  // turnback siding: statuses left alone
    setEntry(8, {{5, 1}, {1500, 1}});  // a pair naming no train

    EXPECT_EQ(zaisenSweep(), 0);
    expectEntry(5, {{0, 1}, {1, 2}});
    expectEntry(6, {{4, 1}, {0, 9}});
    expectEntry(7, {});
    expectEntry(12, {{4, 1}});
    EXPECT_EQ(gD.pullOutCars[12], 6);
    expectEntry(17, {{0, 7}});  // the freed train is removed everywhere
    expectEntry(8, {{5, 1}});
    EXPECT_TRUE(logged("zaisen train=1500"));
}

// The result is the first pair, in slot order, whose train counts as standing. Train 0 is only a
// reservation and train 1 is running, so train 2 is chosen. When train 1 is awaiting a choice or
// stabled, it wins because it comes earlier.
TEST_F(OccupancyTest, StandingTrain) {
    TrainDB[1].state = stateRunning;
    TrainDB[2].state = stateAtPlatform;
    TrainDB[3].state = stateAtPlatform;
    setEntry(5, {{0, 9}, {1, 1}, {3, 7}, {2, 1}});
    EXPECT_EQ(zaisenStandingTrain(5), 2);
    for (i16 state : {stateAwaitingChoice, stateStabled}) {
        TrainDB[1].state = state;
        EXPECT_EQ(zaisenStandingTrain(5), 1);
    }
    EXPECT_EQ(zaisenStandingTrain(6), -1);
    EXPECT_EQ(zaisenStandingTrain(40), -1);
}

// At clock 600, trains 0 and 1 are overdue. Train 2 is within the minute, train 3 has no
// departure, train 4 is running, and train 5 stands at line end 4 and on track 12. Two overdue
// trains give -2.
TEST_F(OccupancyTest, OverdueTrains) {
    gD.gameClock = 600;
    TrainDB[0].schedDeparture = 590;  // overdue
    TrainDB[1].schedDeparture = 598;  // overdue
    TrainDB[2].schedDeparture = 599;  // within the minute
    TrainDB[3].schedDeparture = 0;    // no departure
    TrainDB[4].schedDeparture = 500;
    TrainDB[4].state = stateRunning;  // already moving
    TrainDB[5].schedDeparture = 500;  // at a siding
    setEntry(1, {{0, 1}, {2, 1}});
    setEntry(2, {{1, 1}, {3, 1}});
    setEntry(3, {{4, 1}});
    setEntry(4, {{5, 7}});
    setEntry(12, {{5, 1}});
    EXPECT_EQ(countOverdueTrains(), -2);
}

}  // namespace
