// Fixture for the creation, coupling and splitting tests: a fresh log folder,
// the named locks, a recording sound sink, an empty game-data block and
// trains standing on one long straight track whose cells are numbered in the
// +1 direction.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tables/names.h"
#include "tables/settings_record.h"
#include "display/display_state.h"
#include "display/recording_sound_sink.h"
#include "tables/table_locks.h"
#include "platform/sys/text.h"
#include "tables/global_data.h"
#include "sim/train_table.h"
#include "temp_dir.h"

class CreationTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::strcpy(filePrefix, "TestUser");
        gC = SettingsRecord{};
        gC.logLevel = 2;
        gC.effectsVolume = 6;
        platformCount = defaultPlatformCount;
        createTableLocks();
        std::memset(&gD, 0, sizeof gD);
        for (i16& c : gD.zahyo.cellTrain) c = -1;
        for (ZaisenEntry& e : gD.zaisen)
            for (ZaisenPair& p : e.pairs) p = {-1, 0};
        resetDisplayState();
        resetTrainTable();
        gD.trainCount = 0;
        for (int l = 1; l <= 11; ++l) gD.loc.platformLength[l] = 12;
        for (int l = 0; l < locationCount; ++l) gD.loc.maxLength[l] = 16;
        gD.gameClock = 600;
        gD.subTick = 3;
    }
    void TearDown() override {
        resetTrainTable();
        gD.trainCount = 0;
    }

    // A train standing at `location` with its head on `head`, facing `dir`,
    // with the given car codes front to back. Its path runs over the cells
    // behind it from `head` - 40 x dir up to `ahead` cells beyond its head; the
    // cells its cars cover are painted with it, and it is registered at the
    // location (status 2 when stabled, else 1).
    int standing(int location, int head, int dir, std::vector<int> cars, u16 number, i16 state = stateAtPlatform,
                 int ahead = 2) {
        const int t = gD.trainCount;
        gD.trainCount = static_cast<i16>(t + 1);
        TrainRecord& r = TrainDB[t];
        r = TrainDB[trainTableSlots - 1];
        r.state = state;
        r.location = r.destination = r.plannedTrack = static_cast<i16>(location);
        r.trainNo = number;
        r.arrivalService.number = r.departureService.number = number;
        r.direction = static_cast<i16>(dir);
        r.exitLine = 22;
        r.nextTime = 620;
        r.schedDeparture = 620;
        for (std::size_t k = 0; k < cars.size(); ++k) r.cars[k] = static_cast<unsigned char>(cars[k]);
        r.carCount = r.effectiveLength = static_cast<i16>(cars.size());
        int j = 0;
        for (int c = head - 40 * dir; c != head + (ahead + 1) * dir; c += dir, ++j) {
            r.path[j] = static_cast<i16>(c);
            if (c == head) r.pathPos = static_cast<i16>(j);
        }
        updateEndCells(r);
        for (int k = 0; k < 2 * static_cast<int>(cars.size()); ++k) gD.zahyo.cellTrain[head - k * dir] = static_cast<i16>(t);
        ZaisenEntry& e = gD.zaisen[location];
        e.pairs[e.count++] = ZaisenPair{static_cast<i16>(t), static_cast<i16>(state == stateStabled ? 2 : 1)};
        return t;
    }

    static std::vector<int> carsOf(int t) {
        std::vector<int> out;
        for (unsigned char c : TrainDB[t].cars)
            if (c != 0) out.push_back(c);
        return out;
    }
    static std::string prefixOf(const ServiceIdentity& s) { return std::string(s.prefix, strnlen(s.prefix, sizeof s.prefix)); }

    bool inZaisen(int location, int t, int status) const {
        const ZaisenEntry& e = gD.zaisen[location];
        for (int i = 0; i < e.count && i < 4; ++i)
            if (e.pairs[i].train == t && e.pairs[i].status == status) return true;
        return false;
    }

    void setKind(int k, const char* prefix, int category = 0) {
        TrainKind& kind = gD.trainKinds()[k];
        copyText(kind.prefix, sizeof kind.prefix, prefix);
        kind.category = static_cast<i8>(category);
    }

    std::string log() const { return dir.exists("TestUserx.log") ? dir.read("TestUserx.log") : std::string(); }
    bool logged(const char* text) const { return log().find(text) != std::string::npos; }

    bool couplingSoundPlayed() const {
        const std::vector<SoundCall> want = {{SoundCall::volumeNextPlay, 26, 6 * 255 / 10}, {SoundCall::play, 26, 0}};
        return sounds.calls == want;
    }

    TempDir dir;
    RecordingSoundSink sounds;
    ScopedSoundSink soundGuard{sounds};
};
