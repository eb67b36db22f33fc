// A blank game-data block, train table and settings for the display tests,
// with every board and panel box present and a few names and kinds loaded.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tables/settings_record.h"
#include "display/display_state.h"
#include "tables/global_data.h"
#include "tables/train_record.h"
#include "temp_dir.h"

// Each test starts from zeroed tables, with every board and panel box present, platform lengths
// set, the clock at 600, and a few destination, service and kind names loaded.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Zeroing gD, TrainDB and gC keeps state from one test out of the next; the fields after
        // it are the only values set to something other than zero.
        std::memset(&gD, 0, sizeof gD);
        std::memset(TrainDB, 0, sizeof TrainDB);
        std::memset(&gC, 0, sizeof gC);
        gC.effectsVolume = 5;
        gC.logLevel = 0;
        lastEventMinute = 0;
        resetDisplayState();
        // Every location gets the same track panel box, and 11 board boxes are filled, so display
        // code never meets a missing box.
        for (int l = 0; l < locationCount; ++l) gD.trackPanelBoxes[l] = TrackPanelBox{100, 100, 0, 0, 420, 64};
        for (int b = 0; b < 11; ++b) gD.boardBoxes[b] = BoardBox{200, 200, 146, 96, 0};
        for (int l = 1; l <= 11; ++l) gD.loc.platformLength[l] = 10;
        gD.gameClock = 600;
        gD.subTick = 0;
        setDestination(0, u8"霧浜");
        setDestination(1, u8"港口");
        setDestination(2, u8"北ノ森");
        gD.destinationNameCount = 3;
        setService(0, u8"ミルネ");
        setService(1, u8"ヒヨリ");
        gD.serviceNameCount = 2;
        setKind(0, u8"普通", u8"普", 0);
        setKind(1, u8"快速", u8"快", 0);
        setKind(2, u8"特急", u8"特", 0);
        setKind(4, u8"回送", u8"回", -1);
        setKind(9, u8"入換", u8"入", -1);
    }

    // Converts the UTF-8 text to cp932 and requires it to fit. The field is zeroed first, so
    // shorter text ends in a NUL, while text that fills the field exactly has none.
    static void setText(char* dst, std::size_t size, const char8_t* utf8Text) {
        const std::string s = cp932(utf8Text);
        ASSERT_LE(s.size(), size);  // a full field has no NUL
        std::memset(dst, 0, size);
        std::memcpy(dst, s.data(), s.size());
    }
    // Takes the field size from the array type, so callers pass only the field.
    template <std::size_t N>
    static void setText(char (&dst)[N], const char8_t* utf8Text) {
        setText(dst, N, utf8Text);
    }
    static void setDestination(int row, const char8_t* text) { setText(gD.destinationNames[row], text); }
    static void setService(int row, const char8_t* text) { setText(gD.serviceNames[row], text); }
    // Fills kind k's name, prefix and category; rows that are not set stay zeroed from SetUp.
    static void setKind(int k, const char8_t* name, const char8_t* prefix, int category) {
        TrainKind& kind = gD.trainKinds()[k];
        setText(kind.name, name);
        setText(kind.prefix, prefix);
        kind.category = static_cast<i8>(category);
    }

    // A train standing at a platform, ready to leave: no further stop here.
    static TrainRecord& makeTrain(int t, int location = 3) {
        TrainRecord& r = TrainDB[t];
        // The record is zeroed first, so fields not set below are 0. viaTrackArea and parentNumber
        // are set to -1 rather than left at 0.
        std::memset(&r, 0, sizeof r);
        r.state = stateAtPlatform;
        r.location = static_cast<i16>(location);
        r.destination = static_cast<i16>(location);
        r.exitLine = 22;
        for (i16& v : r.viaTrackArea) v = -1;
        r.parentNumber = -1;
        r.schedArrival = 590;
        r.schedDeparture = 605;
        r.actualArrival = 591;
        r.arrivalService.number = 1234;
        r.departureService.number = 1235;
        r.departureService.kind = 1;
        setText(r.departureService.destName, u8"港口");
        setText(r.departureService.prefix, u8"快");
        r.carCount = 4;
        r.cars[0] = r.cars[1] = r.cars[2] = r.cars[3] = 7;
        // trainCount only grows, so that it covers t; making a lower-numbered train afterwards
        // leaves it unchanged.
        if (gD.trainCount <= t) gD.trainCount = static_cast<i16>(t + 1);
        return r;
    }

    // Registers train t at location l in the occupancy table.
    static void occupy(int l, int t) {
        ZaisenEntry& e = gD.zaisen[l];
        // Appends the pair (t, 1) at the next slot; calling twice for the same train lists it
        // twice.
        e.pairs[e.count] = ZaisenPair{static_cast<i16>(t), 1};
        ++e.count;
    }

    // Removed with the fixture at the end of the test.
    TempDir dir;  // the log of the announcements lands here
};
