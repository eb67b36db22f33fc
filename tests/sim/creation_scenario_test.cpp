// Coupling, splitting, turnback and night stabling driven by the step on a
// built station, with the invariants checked after every step.
#include <cstring>
#include <string>
#include <vector>

#include "creation_station.h"
#include "display/train_sounds.h"
#include "sim/train_creation.h"
#include "sim/zaisen.h"
#include "play/day_run.h"
#include "play/model_pass.h"
#include "step_fixture.h"

namespace {

using Cars = std::vector<int>;

class CreationScenario : public StepTest {
protected:
    void SetUp() override {
        StepTest::SetUp();
        cs = buildCreationStation();
        station = cs.base;
        gD.singleLineCount = 100;  // line 21 open
        setClock(600, 0);
    }

    // A train standing on siding 12 facing platform 1, bound there.
    int sidingTrain(Cars cars, u16 number, i16 nextAction) {
        stationkit::TrainSpec spec;
        spec.state = stateAwaitingShunt;
        spec.location = 12;
        spec.destination = 1;
        spec.trainNo = number;
        spec.cars = 0;
        spec.exitLine = 22;
        const int t = stationkit::addTrain(spec);
        TrainRecord& r = TrainDB[t];
        for (std::size_t k = 0; k < cars.size(); ++k) r.cars[k] = static_cast<unsigned char>(cars[k]);
        r.carCount = r.effectiveLength = static_cast<i16>(cars.size());
        r.nextAction = nextAction;
        r.nextTime = 600;
        r.arrivalService.kind = 0;
        stationkit::placeTrain(t, stationkit::cellRun(cs.s12, cs.s12 + 29), cs.s12Head());
        zaisenRegister(12, static_cast<i16>(t), zaisenPresent);
        return t;
    }

    // A stabled train at platform 1 with its head on `head`.
    int stabledAtPlatform1(Cars cars, u16 number, int dir, int head) {
        stationkit::TrainSpec spec;
        spec.state = stateStabled;
        spec.location = 1;
        spec.destination = 1;
        spec.trainNo = number;
        spec.direction = static_cast<i16>(dir);
        spec.cars = 0;
        spec.exitLine = 22;
        const int s = stationkit::addTrain(spec);
        TrainRecord& r = TrainDB[s];
        r.plannedTrack = 22;  // its final stop is behind it: on to its exit line
        for (std::size_t k = 0; k < cars.size(); ++k) r.cars[k] = static_cast<unsigned char>(cars[k]);
        r.carCount = r.effectiveLength = static_cast<i16>(cars.size());
        const int p1 = station.p1;
        stationkit::placeTrain(s, dir > 0 ? stationkit::cellRun(p1, p1 + 21) : stationkit::cellRun(p1 + 21, p1), head);
        zaisenRegister(1, static_cast<i16>(s), zaisenPassive);
        return s;
    }

    static Cars carsOf(int t) {
        Cars out;
        for (unsigned char c : TrainDB[t].cars)
            if (c != 0) out.push_back(c);
        return out;
    }
    static std::string prefixOf(const ServiceIdentity& s) { return std::string(s.prefix, strnlen(s.prefix, sizeof s.prefix)); }
    bool registered(int location, int t) const {
        const ZaisenEntry& e = gD.zaisen[location];
        for (int i = 0; i < e.count && i < 4; ++i)
            if (e.pairs[i].train == t) return true;
        return false;
    }
    void setKind(int k, const char* prefix) {
        TrainKind& kind = gD.trainKinds()[k];
        copyText(kind.prefix, sizeof kind.prefix, prefix);
        kind.category = 0;
    }
    int couplingSounds() const {
        int n = 0;
        for (const SoundCall& c : sounds.calls) n += c.op == SoundCall::play && c.slot == soundSlotCoupling;
        return n;
    }

    CreationStation cs{};
};

TEST_F(CreationScenario, HandsAllCarsToASameFacingStabledTrain) {
    const int t = sidingTrain({11, 12}, 20501, 2);
    const int s = stabledAtPlatform1({21, 22, 23}, 311, 1, station.p1 + 19);
    const i16 partnerPos = TrainDB[s].pathPos;

    ASSERT_TRUE(stepUntil([&] { return TrainDB[t].state == stateFree; }));
    const TrainRecord& r = TrainDB[s];
    EXPECT_EQ(carsOf(s), (Cars{21, 22, 23, 11, 12}));
    EXPECT_EQ(r.carCount, 5);
    EXPECT_EQ(r.pathPos, partnerPos);
    EXPECT_EQ(r.headCell, station.p1 + 19);
    EXPECT_EQ(r.tailCell, station.p1 + 11);
    EXPECT_EQ(r.state, stateAtPlatform);  // a timetable number: waits for departure
    EXPECT_EQ(r.destination, 22);
    EXPECT_EQ(couplingSounds(), 1);
    EXPECT_TRUE(logged("他列車に連結して消滅　自分：0(20501)　相手：1(311) 5両"));
    EXPECT_FALSE(registered(1, t));
    EXPECT_FALSE(registered(12, t));

    // The joined train leaves with all five cars.
    ASSERT_TRUE(stepUntil([&] { return r.state == stateRunning; }));
    EXPECT_EQ(carsOf(s), (Cars{21, 22, 23, 11, 12}));
    ASSERT_TRUE(stepUntil([&] { return r.state == stateFree; }));
}

TEST_F(CreationScenario, HandsAllCarsToAnOppositeFacingStabledTrain) {
    const int t = sidingTrain({11, 12}, 20501, 2);
    const int s = stabledAtPlatform1({21, 22, 23}, 20311, -1, station.p1 + 2);
    const i16 partnerPos = TrainDB[s].pathPos;

    ASSERT_TRUE(stepUntil([&] { return TrainDB[t].state == stateFree; }));
    const TrainRecord& r = TrainDB[s];
    EXPECT_EQ(carsOf(s), (Cars{12, 11, 21, 22, 23}));
    EXPECT_EQ(r.pathPos, partnerPos + 4);
    EXPECT_EQ(r.path[r.pathPos], r.headCell);
    EXPECT_EQ(r.headCell, cs.fan12 + 2);  // the giver's cells, read backwards
    EXPECT_EQ(r.tailCell, station.p1 + 6);
    EXPECT_EQ(r.state, stateAwaitingShunt);  // a shunting number
    EXPECT_EQ(couplingSounds(), 1);
    for (int i = 0; i < 5; ++i) stepOnce();
}

TEST_F(CreationScenario, AbsorbsAStabledTrainAndRunsOn) {
    const int t = sidingTrain({11, 12}, 20501, 0);
    TrainRecord& r = TrainDB[t];
    r.viaTrackArea[0] = 1;
    r.viaTrackArea[1] = 22;
    r.trViaP = 1;
    const int s = stabledAtPlatform1({21, 22, 23}, 20311, 1, station.p1 + 19);

    ASSERT_TRUE(stepUntil([&] { return TrainDB[s].state == stateFree; }));
    EXPECT_EQ(carsOf(t), (Cars{21, 22, 23, 11, 12}));
    EXPECT_EQ(r.headCell, station.p1 + 19);
    EXPECT_EQ(r.location, 1);
    EXPECT_EQ(r.state, stateAwaitingShunt);
    EXPECT_EQ(r.destination, 22);
    EXPECT_EQ(couplingSounds(), 1);
    EXPECT_TRUE(logged("他列車に連結され消滅　自分：0(20501)　相手：1(20311) 3両"));
    ASSERT_TRUE(stepUntil([&] { return r.state == stateFree; }));  // on to line end 22
}

TEST_F(CreationScenario, RefusesToAbsorbMoreThanFifteenCars) {
    const int t = sidingTrain({1, 2, 3, 4, 5, 6, 7, 8, 9}, 20501, 0);
    TrainRecord& r = TrainDB[t];
    r.viaTrackArea[0] = 1;
    r.viaTrackArea[1] = 22;
    r.trViaP = 1;
    const int s = stabledAtPlatform1({21, 22, 23, 24, 25, 26, 27}, 20311, 1, station.p1 + 19);

    ASSERT_TRUE(stepUntil([&] { return r.location == 1; }));
    EXPECT_TRUE(logged("列車衝突 連結不可"));
    EXPECT_EQ(TrainDB[s].state, stateStabled);
    EXPECT_EQ(carsOf(s), (Cars{21, 22, 23, 24, 25, 26, 27}));
    EXPECT_EQ(r.carCount, 9);
    EXPECT_EQ(r.state, stateAwaitingShunt);
    EXPECT_EQ(couplingSounds(), 0);
    for (int i = 0; i < 40; ++i) stepOnce();
    EXPECT_EQ(TrainDB[s].state, stateStabled);
}

}  // namespace

namespace {

class SplitScenario : public CreationScenario {};

TEST_F(SplitScenario, FrontSplitMakesAnAttachmentThatLeavesFirst) {
    const int t = scheduledTrain(1, 604, 610, 1234, 6);
    TrainRecord& r = TrainDB[t];
    for (int k = 0; k < 6; ++k) r.cars[k] = static_cast<unsigned char>(1 + k);
    r.nextAction = 19;  // all but the last car leave at the front
    ASSERT_TRUE(stepUntil([&] { return gD.trainCount == 2; }));
    const int n = 1;
    const TrainRecord& nr = TrainDB[n];
    EXPECT_EQ(carsOf(n), (Cars{1, 2, 3, 4, 5}));
    EXPECT_EQ(carsOf(t), (Cars{6}));
    EXPECT_EQ(r.state, stateAtPlatform);
    EXPECT_EQ(r.trainNo, 1235);
    EXPECT_EQ(nr.trainNo, 1235);  // split number 0: the parent's number as "附"
    EXPECT_EQ(prefixOf(nr.arrivalService), "附");
    EXPECT_EQ(prefixOf(nr.departureService), "附");
    EXPECT_EQ(nr.parentNumber, 1235);
    EXPECT_EQ(nr.state, stateAtPlatform);
    EXPECT_EQ(nr.location, 1);
    EXPECT_EQ(nr.destination, 22);
    EXPECT_EQ(nr.headCell, station.p1 + 19);
    EXPECT_EQ(r.headCell, station.p1 + 9);
    EXPECT_EQ(nr.tailCell, station.p1 + 11);
    EXPECT_TRUE(registered(1, n));
    EXPECT_EQ(gD.trainHandled[n], 1);
    EXPECT_TRUE(logged("新列車として生成"));

    // The attachment leaves at the next minute, its parent at its time.
    ASSERT_TRUE(stepUntil([&] { return nr.state == stateFree; }));
    EXPECT_NE(r.state, stateFree);
    ASSERT_TRUE(stepUntil([&] { return r.state == stateFree; }));
    EXPECT_GE(r.actualDeparture, 610);
}

TEST_F(SplitScenario, RearSplitTakesTheSplitServiceAndIsTurned) {
    setKind(5, "快");
    const int t = scheduledTrain(2, 604, 610, 1234, 6);
    TrainRecord& r = TrainDB[t];
    for (int k = 0; k < 6; ++k) r.cars[k] = static_cast<unsigned char>(1 + k);
    r.nextAction = 10028;  // four rear cars leave; both parts turn about
    SplitIdentity& s = r.splitService;
    s.number = 777;
    copyText(s.prefix, sizeof s.prefix, "快");
    r.splitTrack[0] = 22;
    r.splitTime[0] = 612;
    ASSERT_TRUE(stepUntil([&] { return gD.trainCount == 2; }));
    const int n = 1;
    const TrainRecord& nr = TrainDB[n];
    EXPECT_EQ(carsOf(n), (Cars{6, 5, 4, 3}));
    EXPECT_EQ(nr.direction, -1);
    EXPECT_EQ(carsOf(t), (Cars{2, 1}));
    EXPECT_EQ(r.direction, -1);
    EXPECT_EQ(nr.trainNo, 777);
    EXPECT_EQ(nr.departureService.number, 777);
    EXPECT_EQ(nr.departureService.kind, 5);
    EXPECT_EQ(nr.exitLine, 22);
    EXPECT_EQ(nr.schedDeparture, 612);
    EXPECT_EQ(nr.nextTime, 612);
    EXPECT_EQ(nr.state, stateAtPlatform);
    EXPECT_EQ(nr.path[nr.pathPos], nr.headCell);
    EXPECT_TRUE(registered(2, n));
    EXPECT_EQ(r.splitTrack[0], -1);
}

void setKindOf(int k, const char* prefix) {
    TrainKind& kind = gD.trainKinds()[k];
    copyText(kind.prefix, sizeof kind.prefix, prefix);
    kind.category = 0;
}

TEST_F(SplitScenario, TurnbackThroughASidingHandsTheServiceToANewRecord) {
    setKindOf(4, "回");
    const int t = scheduledTrain(2, 604, 640, 344, 3);
    TrainRecord& r = TrainDB[t];
    for (int k = 0; k < 3; ++k) r.cars[k] = static_cast<unsigned char>(1 + k);
    const i16 tracks[] = {15, 2};
    const i16 times[] = {606, 620};
    const i16 actions[] = {0, 10000};
    for (int i = 0; i < 2; ++i) {
        r.viaTrackArea[i] = tracks[i];
        r.viaTime[i] = times[i];
        r.viaActionArea[i] = actions[i];
    }
    r.departureService.number = 345;

    ASSERT_TRUE(stepUntil([&] { return gD.trainCount == 2; }));
    const int n = 1;
    TrainRecord& nr = TrainDB[n];
    EXPECT_EQ(r.state, stateAtPlatform);
    EXPECT_EQ(prefixOf(r.arrivalService), "回");
    EXPECT_EQ(r.trainNo, 5344);
    EXPECT_EQ(r.destination, 23);
    EXPECT_EQ(r.linkedTrain(), n);
    EXPECT_EQ(r.turnbackTrack(), 15);
    EXPECT_STREQ(r.departureService.destName, "霧浜折返線");
    EXPECT_EQ(nr.state, stateScheduled);
    EXPECT_EQ(nr.nextTime, 19999);
    EXPECT_EQ(nr.schedArrival, 620);
    EXPECT_EQ(nr.entryLocation, 24);
    EXPECT_EQ(nr.arrivalService.number, 5345);
    EXPECT_EQ(prefixOf(nr.arrivalService), "回");
    EXPECT_STREQ(nr.originName, "霧浜折返線");
    EXPECT_EQ(nr.plannedTrack, 2);
    EXPECT_TRUE(logged("● createTrainEx: 新回送列車を生成"));

    // The deadhead's route into the siding sets the continuing service's times.
    ASSERT_TRUE(stepUntil([&] { return r.state == stateRunning; }));
    EXPECT_EQ(nr.schedArrival, 620);
    // Its planned minute is too close: it enters as soon as the siding's dwell allows.
    EXPECT_EQ(nr.nextTime, gD.gameClock + turnbackDwell - 4);
    EXPECT_TRUE(registered(15, n));

    // The deadhead leaves by line end 23; the service enters from 24, stops at
    // platform 2, turns and leaves under its own number.
    ASSERT_TRUE(stepUntil([&] { return r.state == stateFree; }));
    ASSERT_TRUE(stepUntil([&] { return nr.location == 2; }));
    EXPECT_EQ(nr.direction, 1);
    EXPECT_EQ(nr.trainNo, 345);
    EXPECT_EQ(nr.state, stateAtPlatform);
    EXPECT_EQ(nr.nextTime, 640);
    ASSERT_TRUE(stepUntil([&] { return nr.state == stateFree; }));
}

TEST_F(SplitScenario, NightStablingIsReleasedAt2800) {
    const int t = scheduledTrain(2, 1400, 1410, 1234, 3);
    TrainRecord& r = TrainDB[t];
    r.nextAction = 3;
    setClock(1390, 0);
    ASSERT_TRUE(stepUntil([&] { return r.state == stateNightStabled; }));
    EXPECT_EQ(r.location, 2);
    EXPECT_EQ(gD.platformPanels[2].front, t);
    for (int i = 0; i < 200; ++i) stepOnce();
    EXPECT_EQ(r.state, stateNightStabled);  // its departure time passes unheeded

    setClock(1679, 30);
    ClockLoopState loop;
    for (int i = 0; i < 10 && r.state == stateNightStabled; ++i) runModelPass(loop).ended;
    EXPECT_EQ(gD.gameClock, 1680);
    EXPECT_EQ(r.state, stateAtPlatform);
    EXPECT_EQ(r.shuntPermit(), 51);
    EXPECT_EQ(r.extraClass, 10);
    ASSERT_TRUE(stepUntil([&] { return r.state == stateFree; }));
}

}  // namespace

namespace {

class SlotScenario : public CreationScenario {
protected:
    // Train t arriving at `platform` at `arrival`, splitting two front cars off.
    int splitter(int platform, int arrival, u16 number) {
        const int t = scheduledTrain(platform, arrival, arrival + 6, number, 4);
        TrainDB[t].nextAction = 12;
        return t;
    }
};

TEST_F(SlotScenario, AppendsAt1019ReusesAFreeSlotAndRefusesWhenFull) {
    const int a = splitter(1, 604, 1000);
    const int b = splitter(2, 606, 2000);
    const int c = splitter(1, 630, 3000);
    for (int s = 3; s < 1019; ++s) TrainDB[s].state = stateFree;
    gD.trainCount = 1019;

    ASSERT_TRUE(stepUntil([&] { return gD.trainCount == 1020; }));
    EXPECT_EQ(TrainDB[1019].trainNo, 1001);
    EXPECT_EQ(carsOf(1019).size(), 2u);

    ASSERT_TRUE(stepUntil([&] { return TrainDB[11].state != stateFree; }));
    EXPECT_EQ(TrainDB[11].trainNo, 2001);  // the lowest free slot from 11 on
    EXPECT_EQ(TrainDB[11].location, 2);
    EXPECT_EQ(gD.trainCount, 1020);
    EXPECT_EQ(TrainDB[3].state, stateFree);  // slots below 11 are never reused

    // Every slot from 11 to 199 in use: the next split is refused.
    ASSERT_TRUE(stepUntil([&] { return gD.gameClock >= 626; }));
    for (int s = 11; s <= 199; ++s) {
        if (TrainDB[s].state != stateFree) continue;
        TrainDB[s].state = stateScheduled;
        TrainDB[s].nextTime = 14400;
    }
    ASSERT_TRUE(stepUntil([&] { return TrainDB[c].location == 1; }));
    EXPECT_EQ(TrainDB[c].carCount, 4);
    EXPECT_EQ(gD.trainCount, 1020);
    EXPECT_TRUE(logged("列車表に空きがなく分割できません"));
    EXPECT_TRUE(logged("createTrain 切り離し失敗"));
    // It leaves whole.
    ASSERT_TRUE(stepUntil([&] { return TrainDB[c].state == stateFree; }));
    EXPECT_EQ(TrainDB[a].state, stateFree);
    EXPECT_EQ(TrainDB[b].state, stateFree);
}

// A day on the creation station that couples, absorbs, splits front and
// rear, turns back through the siding and stables a train for the night.
class CreationDay : public CreationScenario {
protected:
    void buildDay() {
        setKind(4, "回");
        // 06:00 a shunting move from siding 12 hands its cars to the train at platform 1.
        const int t1 = sidingTrain({11, 12}, 20501, 2);
        TrainDB[t1].nextTime = 360;
        stabledAtPlatform1({21, 22, 23}, 311, 1, station.p1 + 19);
        TrainDB[1].nextTime = 365;
        // 09:00 a second move absorbs the rear part left stabled at 08:00.
        const int t2 = sidingTrain({13, 14}, 20502, 0);
        stationkit::placeTrain(t2, stationkit::cellRun(cs.s12, cs.s12 + 29), cs.s12 + 15);
        TrainRecord& r2 = TrainDB[t2];
        r2.viaTrackArea[0] = 1;
        r2.viaTrackArea[1] = 22;
        r2.trViaP = 1;
        r2.nextTime = 540;
        // 06:30 a front split at platform 2.
        TrainDB[scheduledTrain(2, 390, 396, 1100, 6)].nextAction = 19;
        // 07:00 a turnback through siding 15, the service returning at 07:20.
        const int b = scheduledTrain(2, 420, 450, 344, 3);
        TrainRecord& rb = TrainDB[b];
        rb.viaTrackArea[0] = 15;
        rb.viaTime[0] = 422;
        rb.viaTrackArea[1] = 2;
        rb.viaTime[1] = 440;
        rb.viaActionArea[1] = 10000;
        rb.departureService.number = 345;
        // 08:00 a rear part of two cars stays stabled at platform 1.
        TrainDB[scheduledTrain(1, 480, 486, 1300, 6)].nextAction = 1022;
        // 22:00 a train stabled for the night, leaving after 28:00.
        TrainDB[scheduledTrain(2, 1320, 1330, 1500, 4)].nextAction = 3;
        // A night-stabled train is not live: a last train keeps the day going past 28:00.
        scheduledTrain(1, 1690, 1694, 1700, 4);
    }
};

TEST_F(CreationDay, RunsToItsEndWithNoBrokenInvariant) {
    buildDay();
    gC.logLevel = 0;
    setClock(350, 0);
    ClockLoopState loop;
    DayOptions options;
    options.check = true;
    DaySummary summary;
    EXPECT_EQ(runDay(loop, options, &summary), 0) << summary.invariants.first;
    EXPECT_EQ(summary.invariants.breaches, 0) << summary.invariants.first;
    EXPECT_EQ(summary.reason, DayEnd::noTrainLeft);
    EXPECT_EQ(summary.stuckStill, 0);
    EXPECT_GE(summary.endMinute, 1680);
    EXPECT_EQ(couplingSounds(), 2);
    for (int t = 0; t < gD.trainCount; ++t) EXPECT_EQ(TrainDB[t].state, stateFree) << "train " << t;
    // Records made by the day: the front part, the continuing service, the stabled rear part.
    EXPECT_EQ(gD.trainCount, 11);
}

}  // namespace
