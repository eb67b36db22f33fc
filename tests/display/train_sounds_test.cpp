/*
 * Checks how the train sound calls turn settings and a train record into calls on the sound sink.
 * This covers effect and music volume from the volume settings and the mute flag, a pan chosen by
 * location or direction, a departure sound looked up by car code in gD.carSoundTable, the arrival
 * chime's slot, and the movie volume curve. A RecordingSoundSink, installed for each test,
 * collects every SoundCall in order. Each case therefore compares the whole call sequence, and a
 * call that is refused leaves the sequence empty.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display/recording_sound_sink.h"
#include "display/train_sounds.h"
#include "display_fixture.h"

namespace {

using Calls = std::vector<SoundCall>;

// Car codes 7 and 8 get table entries: 7's two values match and 8's differ. The chime tests show
// code 8 choosing slot 21 where 7 gives 19, and departure lines expect slot 15, the soundSlot code
// 7 holds.
class TrainSoundsTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        gD.carSoundTable[7] = CarSound{15, 15};
        gD.carSoundTable[8] = CarSound{16, 17};
    }
    RecordingSoundSink sink;
    // Declared after sink, so it is built after sink and torn down before it while sink still
    // exists; for the test's lifetime the sound calls land in sink.calls.
    ScopedSoundSink scoped{sink};
};

// Expected-call builders: lasting sets a slot's volume, nextVolume and pan apply only to the
// slot's next play, and play starts it with argument 0.
SoundCall lasting(int slot, int v) { return {SoundCall::volume, slot, v}; }
SoundCall nextVolume(int slot, int v) { return {SoundCall::volumeNextPlay, slot, v}; }
SoundCall pan(int slot, int p) { return {SoundCall::panNextPlay, slot, p}; }
SoundCall play(int slot) { return {SoundCall::play, slot, 0}; }

TEST_F(TrainSoundsTest, EffectVolume) {
    struct Case {
        int volume;
        int muted;
        int want;
    };
    // The results fit setting × 255 / 10, truncated: 9 gives 229.5, which becomes 229. Muting
    // gives 0 whatever the setting.
    for (const Case& c : {Case{1, 0, 25}, Case{5, 0, 127}, Case{9, 0, 229}, Case{9, 1, 0}}) {
        gC.effectsVolume = c.volume;
        gC.muted = static_cast<i16>(c.muted);
        EXPECT_EQ(effectVolume(), c.want) << c.volume << " " << c.muted;
    }
}

TEST_F(TrainSoundsTest, MusicVolume) {
    struct Case {
        int volume;
        int muted;
        int fade;
        int level;
        int fadeLevel;
    };
    // The level fits setting × 255 / 9, and the fade fits setting × 255 × fade / 450, both
    // truncated. For example, 5 × 255 / 9 = 141.7 gives 141, and 5 × 255 × 45 / 450 = 127.5 gives
    // 127.
    const Case cases[] = {{1, 0, 45, 28, 25}, {5, 0, 45, 141, 127}, {9, 0, 45, 255, 229},
                          {9, 0, 1, 255, 5},  {9, 1, 45, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        gC.musicVolume = c.volume;
        gC.muted = static_cast<i16>(c.muted);
        EXPECT_EQ(musicVolumeLevel(), c.level);
        EXPECT_EQ(musicFadeVolume(c.fade), c.fadeLevel);
    }
}

TEST_F(TrainSoundsTest, PannedSoundByLocation) {
    struct Case {
        int location;
        int pan;
    };
    // Locations 13 and 24 to 27 pan fully right (128), while 12, 23, 28 and 3 pan fully left; 127
    // is the fixture's effect volume.
    const Case cases[] = {{13, 128}, {24, 128}, {25, 128}, {26, 128}, {27, 128},
                          {12, -128}, {23, -128}, {28, -128}, {3, -128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        sink.calls.clear();
        makeTrain(5, c.location);
        playSoundPanned(9, 5);
        EXPECT_EQ(sink.calls, (Calls{lasting(9, 127), pan(9, c.pan), play(9)}));
    }
}

TEST_F(TrainSoundsTest, PannedSoundOnlyForEffectSlots) {
    makeTrain(5);
    // Slots 8, 33, 1 and -1 are all refused, and so are train indices -1 and 1024. Slot 32, like
    // slot 9 above, passes and gives the usual three calls.
    for (int slot : {8, 33, 1, -1}) playSoundPanned(static_cast<i16>(slot), 5);
    playSoundPanned(12, -1);
    playSoundPanned(12, 1024);
    EXPECT_TRUE(sink.calls.empty());
    playSoundPanned(32, 5);
    EXPECT_EQ(sink.calls.size(), 3u);
}

TEST_F(TrainSoundsTest, MutedGamePlaysAtVolumeZero) {
    gC.muted = 1;
    makeTrain(5);
    playSoundPanned(12, 5);
    playDepartureSound(5);
    playArrivalChime(5);
    // Muting zeroes the volume in every sequence. The departure sound sets its volume for the next
    // play only and pans by direction, while the chime sets a lasting volume and no pan.
    EXPECT_EQ(sink.calls, (Calls{lasting(12, 0), pan(12, -128), play(12), nextVolume(15, 0), pan(15, -64), play(15),
                                 lasting(19, 0), play(19)}));
}

TEST_F(TrainSoundsTest, DepartureSoundByDirection) {
    struct Case {
        int direction;
        int pan;
    };
    // Direction 1 pans right to 64; -1 and 0 both pan left to -64.
    for (const Case& c : {Case{1, 64}, Case{-1, -64}, Case{0, -64}}) {
        sink.calls.clear();
        makeTrain(5).direction = static_cast<i16>(c.direction);
        playDepartureSound(5);
        EXPECT_EQ(sink.calls, (Calls{nextVolume(15, 127), pan(15, c.pan), play(15)})) << c.direction;
    }
}

TEST_F(TrainSoundsTest, SidingDepartureSoundByPlace) {
    struct Case {
        int location;
        int direction;
        int pan;
    };
    // Locations 3 and 11 pan by direction like a normal departure, while 13 always pans 128 and 12
    // and 17 always pan -128.
    const Case cases[] = {{3, 1, 64}, {3, -1, -64}, {11, 1, 64}, {13, 1, 128}, {13, -1, 128},
                          {12, 1, -128}, {17, 1, -128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        sink.calls.clear();
        makeTrain(5, c.location).direction = static_cast<i16>(c.direction);
        playSidingDepartureSound(5);
        EXPECT_EQ(sink.calls, (Calls{nextVolume(15, 127), pan(15, c.pan), play(15)}));
    }
}

TEST_F(TrainSoundsTest, DepartureSoundNeedsACarCodeAndAnEffectSlot) {
    struct Case {
        const char* name;
        int car;
        int slot;
    };
    // Car code 0 or 255 in the first position, or a table slot outside the effect range, yields no
    // call. sink.calls is never cleared here, so any call in any case fails the final check.
    const Case cases[] = {{"no car", 0, 15}, {"placeholder", 255, 15}, {"slot 8", 7, 8},
                          {"slot 33", 7, 33}, {"slot -1", 7, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeTrain(5).cars[0] = static_cast<unsigned char>(c.car);
        gD.carSoundTable[7].soundSlot = static_cast<i16>(c.slot);
        playDepartureSound(5);
        playSidingDepartureSound(5);
        EXPECT_TRUE(sink.calls.empty());
    }
}

TEST_F(TrainSoundsTest, ChimeChoice) {
    struct Case {
        const char* name;
        int arrivalKind;
        int departureKind;
        int following;
        int schedDeparture;
        int location;
        int destination;
        std::vector<int> cars;
        int slot;
    };
    // gameClock is 600; platform 5 has no length.
    const Case cases[] = {
        {"passenger", 1, 1, -1, 700, 3, 3, {7, 7, 7}, 19},
        {"passenger, car with two sounds", 1, 1, -1, 700, 3, 3, {8, 8, 8}, 21},
        {"third car decides", 1, 1, -1, 700, 3, 3, {7, 7, 8}, 21},
        {"leading empty slots", 1, 1, -1, 700, 3, 3, {255, 7, 7, 8}, 21},
        {"no car code in 13 positions", 1, 1, -1, 700, 3, 3, {}, 19},
        {"kind 8", 8, 1, -1, 700, 3, 3, {7, 7, 7}, 19},
        {"kind 12", 12, 1, -1, 700, 3, 3, {7, 7, 7}, 19},
        {"freight", 9, 9, -1, 610, 3, 3, {7, 7, 7}, 20},
        {"deadhead leaving as passenger soon", 4, 1, -1, 659, 3, 3, {8, 8, 8}, 21},
        {"deadhead leaving as passenger later", 4, 1, -1, 660, 3, 3, {7, 7, 7}, 20},
        {"deadhead with a further stop", 4, 1, 14, 610, 3, 3, {7, 7, 7}, 20},
        {"deadhead leaving as deadhead", 5, 6, -1, 610, 3, 3, {7, 7, 7}, 20},
        {"passenger at a platform without length", 1, 1, -1, 700, 5, 5, {7, 7, 7}, 20},
        {"passenger heading to a platform without length", 1, 1, -1, 700, 3, 5, {7, 7, 7}, 20},
        {"passenger on a siding", 1, 1, -1, 700, 14, 14, {7, 7, 7}, 19},
    };
    // Set once before the loop; this is what makes location or destination 5 fall back to chime
    // 20.
    gD.loc.platformLength[5] = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.calls.clear();
        TrainRecord& t = makeTrain(5, c.location);
        t.destination = static_cast<i16>(c.destination);
        t.arrivalService.kind = static_cast<i16>(c.arrivalKind);
        t.departureService.kind = static_cast<i16>(c.departureKind);
        t.viaTrackArea[0] = static_cast<i16>(c.following);
        t.schedDeparture = static_cast<i16>(c.schedDeparture);
        // All positions are cleared first so that only the case's codes are present; an empty list
        // gives 19.
        std::memset(t.cars, 0, sizeof t.cars);
        for (std::size_t i = 0; i < c.cars.size(); ++i) t.cars[i] = static_cast<unsigned char>(c.cars[i]);
        playArrivalChime(5);
        EXPECT_EQ(sink.calls, (Calls{lasting(c.slot, 127), play(c.slot)}));
    }
}

TEST_F(TrainSoundsTest, ChimeLooksOnlyAtTheFirstThirteenPositions) {
    TrainRecord& t = makeTrain(5);
    std::memset(t.cars, 0, sizeof t.cars);
    // Positions 13 and 15 lie past the first 13 (0 to 12), so they don't count, while position 12
    // below does.
    t.cars[13] = 8;
    t.cars[15] = 8;
    playArrivalChime(5);
    EXPECT_EQ(sink.calls, (Calls{lasting(19, 127), play(19)}));
    sink.calls.clear();
    t.cars[12] = 8;
    t.cars[14] = 8;
    playArrivalChime(5);
    EXPECT_EQ(sink.calls, (Calls{lasting(21, 127), play(21)}));
}

TEST_F(TrainSoundsTest, MovieVolumeCurve) {
    struct Case {
        int v;
        int want;
    };
    // The curve fits 5000 × log10(v / 100), truncated and held at -10000 for 1 and below. For
    // example, 5000 gives 8494.9, which becomes 8494, and 1111, music setting 1, gives 5228.
    const Case cases[] = {{0, -10000}, {1, -10000}, {10, -5000}, {100, 0},
                          {1000, 5000}, {5000, 8494}, {10000, 10000}, {-5, -10000}};
    for (const Case& c : cases) EXPECT_EQ(movieVolumeFromLinear(c.v), c.want) << c.v;
    // The music volumes of the settings.
    EXPECT_EQ(movieVolumeFromLinear(1 * 10000 / 9), 5228);
    EXPECT_EQ(movieVolumeFromLinear(9 * 10000 / 9), 10000);
}

TEST(SoundHandleTable, HasRoomForSlot32) {
    // soundHandle has 33 entries so that index 32, the top effect slot, is in range, and that
    // entry starts at -1.
    EXPECT_EQ(sizeof soundHandle / sizeof soundHandle[0], 33u);
    EXPECT_EQ(soundHandle[32], -1);
}

}  // namespace
