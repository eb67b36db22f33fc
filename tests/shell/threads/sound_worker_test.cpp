// The sound-loading worker running beside the title menu, its failure to
// start, and the train sounds played through the kit's mixer.
#include "../screens/menu_fixture.h"

#include "display/display_state.h"
#include "display/kit_sound_sink.h"
#include "display/recording_sound_sink.h"
#include "display/sound_loading.h"
#include "display/train_sounds.h"
#include "platform/backend/headless/headless.h"
#include "platform/kit/sound.h"
#include "platform/sys/clock.h"
#include "shell/screens/title_menu.h"
#include "tables/global_data.h"
#include "tables/settings_record.h"
#include "tables/train_record.h"

#include <cmath>
#include <cstring>
#include <unistd.h>

namespace {

class SoundWorker : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        if (!skip) openWindow();
    }
};

TEST_F(SoundWorker, LoadsEveryTrainSoundWhileTheMenuDraws) {
    ASSERT_EQ(soundWorkerBusy.load(), 1);
    frames(6);  // the worker starts at the end of the first frame
    finishSoundWorker(&soundWorker);
    EXPECT_EQ(soundWorkerBusy.load(), 0);
    for (int slot = 2; slot <= soundSlotLast; ++slot) EXPECT_NE(soundHandle[slot], -1) << slot;
}

// A way out of the menu that ends the program asked the worker to stop: it
// stays stopped (a run of it loads nothing) until the next start.
void expectStoppedWorker() {
    for (int slot = 2; slot <= soundSlotLast; ++slot) EXPECT_EQ(soundHandle[slot], -1) << "released";
    soundSetupThread(nullptr);
    for (int slot = 2; slot <= soundSlotLast; ++slot) EXPECT_EQ(soundHandle[slot], -1) << slot;
}

TEST_F(SoundWorker, AStopBeforeTheFirstSoundLoadsNoneAndTheNextStartLoadsAll) {
    stopSoundWorker();
    soundSetupThread(nullptr);  // on this thread: the stop is seen before slot 2
    EXPECT_EQ(soundWorkerBusy.load(), 0);
    for (int slot = 2; slot <= soundSlotLast; ++slot) EXPECT_EQ(soundHandle[slot], -1) << slot;
    soundWorkerBusy = 1;
    ASSERT_TRUE(startSoundWorker(&soundWorker));
    finishSoundWorker(&soundWorker);
    for (int slot = 2; slot <= soundSlotLast; ++slot) EXPECT_NE(soundHandle[slot], -1) << slot;
}

TEST_F(SoundWorker, QuittingStopsTheWorkerBetweenTwoSounds) {
    frame();  // the worker starts
    EXPECT_EQ(stroke(scan::esc), ScreenOutcome::quit);  // the music has not started yet
    EXPECT_EQ(soundWorkerBusy.load(), 0);
    EXPECT_FALSE(soundWorker.started());
    expectStoppedWorker();
}

unsigned idle(void*) { return 0; }

// A worker that takes a while in real time, as loading does on a slow machine.
unsigned slowLoading(void*) {
    usleep(300 * 1000);
    soundWorkerBusy = 0;
    return 0;
}

TEST_F(SoundWorker, WaitingForTheWorkerTakesNoVirtualTime) {
    // However long the loading takes, a headless run's clock does not run on
    // while the menu or the game set-up waits for it, so that what a script
    // does at a given moment does not depend on the machine's speed.
    WorkerThread slow;
    soundWorkerBusy = 1;
    ASSERT_TRUE(slow.start(slowLoading, nullptr));
    const auto before = headlessNow();
    finishSoundWorker(&slow);
    EXPECT_EQ(headlessNow(), before);
    EXPECT_EQ(soundWorkerBusy.load(), 0);
    EXPECT_FALSE(slow.started());
}

TEST_F(SoundWorker, AWorkerThatCannotStartLeavesNothingWaiting) {
    WorkerThread taken;
    ASSERT_TRUE(taken.start(idle, nullptr));  // a thread is still attached: a second start fails
    EXPECT_FALSE(startSoundWorker(&taken));
    EXPECT_EQ(soundWorkerBusy.load(), 0);
    finishSoundWorker(&taken);  // returns at once
    for (int slot = 2; slot <= soundSlotLast; ++slot) EXPECT_EQ(soundHandle[slot], -1);
}

TEST_F(SoundWorker, ClosingTheWindowWhileTheWorkerLoadsWaitsForIt) {
    frame();
    headlessClose(headlessNow());
    EXPECT_EQ(frame(), ScreenOutcome::windowClosed);
    EXPECT_EQ(soundWorkerBusy.load(), 0);
    EXPECT_FALSE(soundWorker.started());
    expectStoppedWorker();
}

// Left and right energy of captured stereo samples.
void energy(const std::vector<float>& s, double* left, double* right) {
    *left = *right = 0;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        *left += s[i] * s[i];
        *right += s[i + 1] * s[i + 1];
    }
}

TEST_F(SoundWorker, ADepartureSoundPlaysThroughTheMixerWithItsPan) {
    frame();
    finishSoundWorker(&soundWorker);
    ScopedSoundSink kit(kitSoundSink());
    gC.effectsVolume = 9;
    gC.muted = 0;
    constexpr int car = 5;
    constexpr int slot = 15;
    gD.carSoundTable[car].soundSlot = slot;
    struct Case {
        int direction;
        bool rightLouder;
    };
    for (const Case& c : {Case{1, true}, Case{-1, false}}) {
        TrainRecord& t = TrainDB[7];
        std::memset(&t, 0, sizeof t);
        t.location = 3;
        t.direction = static_cast<i16>(c.direction);
        t.cars[0] = car;
        headlessCaptureAudio(true);
        playDepartureSound(7);
        WaitMilliseconds(300);
        const std::vector<float> audio = headlessTakeAudio();
        headlessCaptureAudio(false);
        double left, right;
        energy(audio, &left, &right);
        ASSERT_GT(left + right, 0.0) << "the departure sound is heard";
        if (c.rightLouder) EXPECT_GT(right, left * 1.5);
        else EXPECT_GT(left, right * 1.5);
        StopSoundHandle(soundHandle[slot]);
    }
}

}  // namespace
