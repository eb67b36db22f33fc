// Fixture for the input, operation and command tests: a fresh log folder,
// an empty game-data block with a hand-made station (approach tracks 20..29
// reach platforms 1..11), a recording sound sink, and input fed through the
// kit's input calls as a backend would.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tables/names.h"
#include "tables/settings_record.h"
#include "display/recording_sound_sink.h"
#include "display/train_sounds.h"
#include "platform/kit/backend.h"
#include "platform/kit/input.h"
#include "tables/table_locks.h"
#include "play/input_pairing.h"
#include "play/operation_poll.h"
#include "input/kit_input.h"
#include "shell/pass_state.h"
#include "tables/global_data.h"
#include "sim/train_table.h"
#include "temp_dir.h"

class OperationTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::strcpy(filePrefix, "TestUser");
        gC = SettingsRecord{};
        gC.logLevel = 2;
        gC.runFlg = 3;
        gC.speedSetting = 5;
        gC.musicVolume = 5;
        gC.effectsVolume = 5;
        editionYear = 2022;
        platformCount = defaultPlatformCount;
        programPhase = 2;
        createTableLocks();
        std::memset(static_cast<void*>(&gD), 0, sizeof gD);
        resetTrainTable();
        gD.selection = -1;
        for (i16& w : gD.waitingTrain) w = -1;
        for (i16& k : gD.loc.trackKeyCode) k = -1;
        for (auto& row : gD.candidateTracks)
            for (i16& c : row) c = -1;
        for (int l = 0; l < locationCount; ++l) {
            gD.loc.maxLength[l] = 12;
            gD.loc.platformLength[l] = 12;
            for (auto& pair : gD.zaisen[l].pairs) pair = ZaisenPair{-1, 0};
        }
        for (int a = 20; a < locationCount; ++a)
            for (int p = 1; p <= 11; ++p) gD.candidateTracks[a][p - 1] = static_cast<i16>(p);
        replayState = 0;
        replayCursor = 0;
        resetInputPairing();
        queuedOperation = 0;
        idlePass = 0;
        forceFullPass = 0;
        installGameInput();
        periodMusic = MusicState{};
        for (InstructionButton& b : instructionButtons) b.enabled = 0;
        clearInput();
    }
    void TearDown() override { clearInput(); }

    static void clearInput() {
        kitReleaseAllKeys();
        while (PopMouseEvent(nullptr, nullptr, nullptr, nullptr) == 0) {
        }
        kitMouseMove(0, 0);
    }

    // A train waiting for the player's choice at `location`, `cars` long.
    static i16 waitingTrainAt(int location, int cars = 6) {
        const i16 t = gD.trainCount;
        TrainRecord& r = TrainDB[t];
        r = TrainDB[trainCountMax];
        r.state = stateAwaitingChoice;
        r.location = static_cast<i16>(location);
        r.destination = 256;
        r.plannedTrack = 256;
        r.effectiveLength = static_cast<i16>(cars);
        r.carCount = static_cast<i16>(cars);
        r.exitLine = -1;
        r.waitTicks = 40;
        gD.trainCount = static_cast<i16>(t + 1);
        gD.waitingTrain[location] = t;
        return t;
    }

    // A train standing at platform p, registered present.
    static i16 standingTrainAt(int p, TrainState state = stateAtPlatform) {
        const i16 t = waitingTrainAt(p);
        gD.waitingTrain[p] = -1;
        TrainDB[t].state = state;
        TrainDB[t].destination = static_cast<i16>(p);
        ZaisenEntry& e = gD.zaisen[p];
        e.pairs[e.count] = ZaisenPair{t, 1};
        ++e.count;
        return t;
    }

    static void click(int x, int y) {
        kitMouseButton(mouseButtonLeft, x, y, 0);
        kitMouseButton(mouseButtonLeft, x, y, 1);
    }

    // A full pass's poll, then the clock moves on by one tick.
    static int fullPass() {
        idlePass = 0;
        const int code = pollOperation();
        if (++gD.subTick >= 33) {
            gD.subTick = 0;
            ++gD.gameClock;
        }
        return code;
    }

    // A key stroke (press in one pass, release in the next) polled in full passes.
    static int strokeKey(int scan) {
        kitKeyEvent(scan, 1);
        const int first = fullPass();
        kitKeyEvent(scan, 0);
        const int second = fullPass();
        return first != 0 ? first : second;
    }

    // A click on (x, y), press and release in one full pass: a whole click,
    // which fires in that pass.
    static int clickAt(int x, int y) {
        click(x, y);
        return fullPass();
    }

    std::string log() const { return dir.exists("TestUserx.log") ? dir.read("TestUserx.log") : std::string(); }
    bool logged(const char* text) const { return log().find(text) != std::string::npos; }

    int plays(int slot) const {
        int n = 0;
        for (const SoundCall& c : sounds.calls)
            if (c.op == SoundCall::play && c.slot == slot) ++n;
        return n;
    }

    TempDir dir;
    RecordingSoundSink sounds;
    ScopedSoundSink soundGuard{sounds};
};
