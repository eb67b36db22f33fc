// Fixture for the step tests: the small station of station_fixture.h, a clock
// that never sleeps, a recording sound sink, and helpers that run steps with
// the invariant checker after each one.
#pragma once
#include <gtest/gtest.h>

#include "tables/settings_record.h"
#include "display/recording_sound_sink.h"
#include "platform/sys/clock.h"
#include "sim/game_clock.h"
#include "tables/global_data.h"
#include "sim/invariants.h"
#include "sim/step.h"
#include "station_fixture.h"

class StepTest : public StationTest {
protected:
    void SetUp() override {
        StationTest::SetUp();
        setClockHooks(ClockHooks{nullptr, [](int) {}});
        extraTicksPerMinute = 3;
        closedPlatformCount = 0;
        for (int& s : arrivalTickStamp) s = 0;
        gD.singleLineCount = 100;
        gD.singleLineNextMinute = 0;
        gC.effectsVolume = 5;
    }
    // A fresh copy of the small station with an empty train table.
    void beginStationAgain() {
        station = buildSmallStation();
        gD.singleLineCount = 100;
    }

    void TearDown() override { setClockHooks(ClockHooks{nullptr, nullptr}); }

    // A scheduled train entering at line end 21 for platform `platform`, leaving by 22.
    int scheduledTrain(int platform, int arrival, int departure, u16 number, int cars = 4) {
        stationkit::TrainSpec spec;
        spec.state = stateScheduled;
        spec.location = 0;
        spec.destination = static_cast<i16>(platform);
        spec.trainNo = number;
        spec.cars = cars;
        spec.exitLine = 22;
        const int t = stationkit::addTrain(spec);
        TrainRecord& r = TrainDB[t];
        r.entryLocation = 21;
        r.schedArrival = static_cast<i16>(arrival);
        r.schedDeparture = static_cast<i16>(departure);
        r.nextTime = static_cast<i16>(arrival - 4);
        r.departureService.number = static_cast<u16>(number + 1);
        return t;
    }

    void setClock(int minute, int tick) {
        gD.gameClock = static_cast<i16>(minute);
        gD.subTick = static_cast<i16>(tick);
    }

    // One step, the invariant check, then the clock moves on one tick.
    void stepOnce() {
        stepTrains();
        InvariantReport report;
        EXPECT_EQ(checkInvariants(&report), 0) << report.first << " at " << gD.gameClock << ":" << gD.subTick;
        if (++gD.subTick >= ticksPerMinute()) {
            gD.subTick = 0;
            ++gD.gameClock;
        }
    }

    // Steps until `done` holds or `limit` steps have run. True when it held.
    template <class Pred>
    bool stepUntil(Pred done, int limit = 5000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            stepOnce();
            if (::testing::Test::HasFailure()) return false;
        }
        return done();
    }

    bool played(int slot) const {
        for (const SoundCall& c : sounds.calls)
            if (c.op == SoundCall::play && c.slot == slot) return true;
        return false;
    }

    RecordingSoundSink sounds;
    ScopedSoundSink soundGuard{sounds};
};
