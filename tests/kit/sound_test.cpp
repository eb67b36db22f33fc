// The mixer on generated tones, timed by the headless backend's virtual clock.
#include "kit_fixture.h"
#include "ogg_tone.h"

#include "platform/backend/headless/headless.h"
#include "platform/kit/image.h"
#include "platform/kit/sound.h"
#include "platform/kit/sound_internal.h"

#include "platform/sys/clock.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace {

class SoundTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        // Capture is switched on after the base fixture is set up and off before it is torn down,
        // so every test body can read the mixed output through headlessTakeAudio.
        headlessCaptureAudio(true);
    }
    void TearDown() override {
        headlessCaptureAudio(false);
        KitTest::TearDown();
    }
    // A mono 1 kHz tone at 48 kHz lasting `ms`.
    static int tone(int ms, int voices = 3) {
        // At 48 kHz a millisecond is 48 samples, so tone(100) holds 4800 samples; an amplitude of
        // 8000 stays well inside the short range, so the sum of three voices cannot clip.
        std::vector<short> pcm(static_cast<std::size_t>(48 * ms));
        for (std::size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<short>(8000 * std::sin(2 * M_PI * 1000.0 * static_cast<double>(i) / 48000.0));
        return createSoundFromPcm(pcm.data(), static_cast<int>(pcm.size()), 1, 48000, voices);
    }
    struct Energy {
        double left = 0, right = 0;
    };
    // Energy of the audio mixed over the next `ms` of virtual time.
    static Energy listen(int ms) {
        // The first take drops whatever was mixed earlier, so only the next `ms` are measured.
        headlessTakeAudio();
        WaitMilliseconds(ms);
        const std::vector<float> a = headlessTakeAudio();
        Energy e;
        // Samples come interleaved left, right; a trailing unpaired sample is ignored. Energy is a
        // sum of squares, so scaling the amplitude by f scales it by f squared, which is why the
        // tests compare against squared factors.
        for (std::size_t i = 0; i + 1 < a.size(); i += 2) {
            e.left += a[i] * a[i];
            e.right += a[i + 1] * a[i + 1];
        }
        return e;
    }
    // dir.write puts files where LoadSoundFile later finds them by bare name.
    TempDir dir;
};

TEST_F(SoundTest, PanSharesEnergyBetweenChannels) {
    const int s = tone(1000);
    ASSERT_GT(s, 0);
    // The default-pan play is the reference that every case below is divided by.
    const Energy centre = [&] {
        PlaySoundHandle(s, playTypeBack, 1);
        const Energy e = listen(100);
        StopSoundHandle(s);
        return e;
    }();
    ASSERT_GT(centre.left, 1.0);
    EXPECT_NEAR(centre.left, centre.right, centre.left * 1e-6);
    // A positive pan keeps the right channel and scales the left by (255 - pan) / 255: pan 64
    // gives 191/255, about 0.749, an energy ratio near 0.561; a negative pan mirrors this.
    struct Case {
        int pan;
        double left, right;  // amplitude factors
    } cases[] = {{64, 191 / 255.0, 1}, {-64, 1, 191 / 255.0}, {128, 127 / 255.0, 1}, {-128, 1, 127 / 255.0},
                 {255, 0, 1}, {-255, 1, 0}, {0, 1, 1}};
    for (const Case& c : cases) {
        SetSoundPanNextPlay(c.pan, s);
        PlaySoundHandle(s, playTypeBack, 1);
        const Energy e = listen(100);
        StopSoundHandle(s);
        EXPECT_NEAR(e.left / centre.left, c.left * c.left, 1e-3) << "pan " << c.pan;
        EXPECT_NEAR(e.right / centre.right, c.right * c.right, 1e-3) << "pan " << c.pan;
    }
}

TEST_F(SoundTest, NextPlaySettingsApplyToOnePlayOnly) {
    const int s = tone(1000);
    PlaySoundHandle(s, playTypeBack, 1);
    const Energy full = listen(50);
    StopSoundHandle(s);
    // Both settings are given before the play they are meant for.
    SetSoundVolumeNextPlay(128, s);
    SetSoundPanNextPlay(-255, s);
    PlaySoundHandle(s, playTypeBack, 1);
    const Energy once = listen(50);
    StopSoundHandle(s);
    EXPECT_NEAR(once.left / full.left, (128 / 255.0) * (128 / 255.0), 1e-3);
    EXPECT_LT(once.right, full.right * 1e-6);
    // Played with no setter in between, the sound is back to full volume and centre pan.
    PlaySoundHandle(s, playTypeBack, 1);
    const Energy after = listen(50);
    EXPECT_NEAR(after.left / full.left, 1.0, 1e-3);
    EXPECT_NEAR(after.right / full.right, 1.0, 1e-3);
}

TEST_F(SoundTest, FourthPlayRestartsTheOldestVoice) {
    const int s = tone(100, 3);
    // Plays start at t = 0, 10 and 20. Ten milliseconds is ten whole periods of the 1 kHz tone, so
    // the three voices are in phase: amplitude three times one voice, energy nine.
    for (int i = 0; i < 3; ++i) {
        PlaySoundHandle(s, playTypeBack, 1);
        WaitMilliseconds(10);
    }
    // Three voices overlap: nine times the energy of one.
    const Energy three = listen(10);
    PlaySoundHandle(s, playTypeBack, 1);  // t = 40: replaces the voice from t = 0
    WaitMilliseconds(85);                 // t = 125
    // The voices end at 110 (t = 10), 120 and 140. Had the fourth play been dropped, the last
    // voice would end at 120 and this would read 0.
    EXPECT_EQ(IsSoundPlaying(s), 1);
    WaitMilliseconds(20);                 // t = 145: every voice has ended
    EXPECT_EQ(IsSoundPlaying(s), 0);
    PlaySoundHandle(s, playTypeBack, 1);
    // This voice plays alone, started after every earlier voice has ended.
    const Energy one = listen(10);
    EXPECT_NEAR(three.left / one.left, 9.0, 0.05);
}

TEST_F(SoundTest, LastingVolumeChangesAPlayingSound) {
    const int s = tone(1000);
    SetSoundVolume(255, s);
    PlaySoundHandle(s, playTypeBack, 1);
    const Energy before = listen(50);
    // A lasting volume change reaches a sound that is already playing, within the next window.
    SetSoundVolume(128, s);
    const Energy during = listen(50);
    EXPECT_NEAR(during.left / before.left, (128 / 255.0) * (128 / 255.0), 1e-3);
    StopSoundHandle(s);
    PlaySoundHandle(s, playTypeBack, 1);  // and the plays after it
    const Energy next = listen(50);
    EXPECT_NEAR(next.left / before.left, (128 / 255.0) * (128 / 255.0), 1e-3);
    SetSoundVolume(0, s);
    EXPECT_LT(listen(20).left, 1e-9);
}

// The mix is the sum of the playing sounds in the order of their slots, so
// the same sounds give the same samples whichever was started first; a sound
// deleted while it plays is heard no more, and one made in its slot is.
TEST_F(SoundTest, TheMixDoesNotDependOnTheOrderOfStarts) {
    // A linear congruential generator fills values in -10000..9999. The final seed then picks each
    // sound's volume in 90..239.
    auto noise = [](unsigned seed) {
        std::vector<short> pcm(4800);
        for (short& v : pcm) {
            seed = seed * 1103515245u + 12345u;
            v = static_cast<short>(static_cast<int>(seed >> 16) % 20000 - 10000);
        }
        // Resampled and at part volume, so that the sums round.
        const int s = createSoundFromPcm(pcm.data(), static_cast<int>(pcm.size()), 1, 44100, 3);
        SetSoundVolume(static_cast<int>(90 + seed % 150), s);
        return s;
    };
    const int sounds[3] = {noise(1), noise(2), noise(3)};
    // The mixes are compared for exact float equality. Float sums depend on their order, so this
    // holds only if the mixer adds sounds in a fixed order whatever order they were started in.
    auto mixOf = [&](std::initializer_list<int> order) {
        headlessTakeAudio();
        for (int k : order) PlaySoundHandle(sounds[k], playTypeBack, 1);
        WaitMilliseconds(50);
        for (int s : sounds) StopSoundHandle(s);
        std::vector<float> mixed = headlessTakeAudio();
        // Waiting after the take lets each try start from silence.
        WaitMilliseconds(10);  // silence between the tries
        return mixed;
    };
    const std::vector<float> forward = mixOf({0, 1, 2});
    ASSERT_FALSE(forward.empty());
    EXPECT_EQ(mixOf({2, 1, 0}), forward);
    EXPECT_EQ(mixOf({1, 2, 0}), forward);

    PlaySoundHandle(sounds[2], playTypeLoop, 1);
    // The sound is deleted while it loops, with no StopSoundHandle first.
    DeleteSound(sounds[2]);
    EXPECT_LT(listen(20).left, 1e-9);
    const int again = tone(1000);
    ASSERT_GT(again, 0);
    PlaySoundHandle(again, playTypeBack, 1);
    EXPECT_GT(listen(20).left, 1.0);
}

TEST_F(SoundTest, PlayingStateAndBadHandles) {
    const int s = tone(50);
    EXPECT_EQ(IsSoundPlaying(s), 0);
    PlaySoundHandle(s, playTypeBack, 1);
    EXPECT_EQ(IsSoundPlaying(s), 1);
    // 60 ms is past the 50 ms tone.
    WaitMilliseconds(60);
    EXPECT_EQ(IsSoundPlaying(s), 0);
    // A normal play returns when the sound has ended.
    const int start = GetMillisecondCount();
    // The playTypeNormal call blocks until the sound ends, so the virtual clock advances at least
    // its 50 ms.
    PlaySoundHandle(s, playTypeNormal, 1);
    EXPECT_GE(GetMillisecondCount() - start, 50);
    EXPECT_EQ(IsSoundPlaying(s), 0);
    // A loop keeps playing.
    PlaySoundHandle(s, playTypeLoop, 1);
    // 170 ms is over three lengths of the sound, so it is still playing only because it loops.
    WaitMilliseconds(170);
    EXPECT_EQ(IsSoundPlaying(s), 1);
    StopSoundHandle(s);
    EXPECT_EQ(IsSoundPlaying(s), 0);
    // Negative, zero and never-made handles all report -1 from query, play and volume.
    for (int bad : {-1, 0, 12345}) {
        EXPECT_EQ(IsSoundPlaying(bad), -1);
        EXPECT_EQ(PlaySoundHandle(bad, playTypeBack, 1), -1);
        EXPECT_EQ(SetSoundVolume(100, bad), -1);
    }
    DeleteSound(s);
    EXPECT_EQ(IsSoundPlaying(s), -1);
    EXPECT_EQ(LoadSoundFile("missing.ogg", 3, -1), -1);
    dir.write("bad.ogg", "OggS but not really");
    // A file whose contents are not a decodable stream fails to load, just like a missing file.
    EXPECT_EQ(LoadSoundFile("bad.ogg", 3, -1), -1);
}

TEST_F(SoundTest, OggVorbisLoadsWholeAndStreamed) {
    ASSERT_TRUE(writeOggTone("short.ogg", 0.3, 44100, 2, 440.0, 0.4));
    // The upper-case name still loads the file written in lower case.
    const int whole = LoadSoundFile("SHORT.OGG", 3, -1);
    ASSERT_GT(whole, 0);
    PlaySoundHandle(whole, playTypeBack, 1);
    EXPECT_GT(listen(100).left, 1.0);
    // At t = 290 the 0.3 s tone is still playing; at 320 it has ended.
    WaitMilliseconds(190);
    EXPECT_EQ(IsSoundPlaying(whole), 1);
    WaitMilliseconds(30);
    EXPECT_EQ(IsSoundPlaying(whole), 0);
    // The same file streamed gives the same samples.
    const auto keep = streamThresholdSamples.load();
    // Lowering the threshold below the file's length makes this one load streamed; restoring it at
    // once keeps later loads whole.
    streamThresholdSamples.store(1000);
    const int streamed = LoadSoundFile("short.ogg", 3, -1);
    streamThresholdSamples.store(keep);
    ASSERT_GT(streamed, 0);
    PlaySoundHandle(whole, playTypeBack, 1);
    headlessTakeAudio();
    WaitMilliseconds(250);
    const auto a = headlessTakeAudio();
    StopSoundHandle(whole);
    PlaySoundHandle(streamed, playTypeBack, 1);
    WaitMilliseconds(250);
    const auto b = headlessTakeAudio();
    // Both windows cover 250 ms of virtual time, so the sizes must match before comparing sample
    // by sample.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << i;
    WaitMilliseconds(60);
    EXPECT_EQ(IsSoundPlaying(streamed), 0);
}

TEST_F(SoundTest, DecodingInPiecesOfAnySizeGivesTheSameSamples) {
    ASSERT_TRUE(writeOggTone("piece.ogg", 0.25, 22050, 2, 500.0, 0.5));
    VorbisFile whole;
    ASSERT_TRUE(whole.open("piece.ogg"));
    ASSERT_GT(whole.frames(), 0);
    const std::size_t frames = static_cast<std::size_t>(whole.frames());
    // There is one spare stereo frame filled with a marker value, so a write past the decoded
    // frames would show.
    std::vector<short> expected(frames * 2 + 2, 0x5A5A);
    ASSERT_EQ(whole.readInto(expected.data(), static_cast<long>(frames) + 1), static_cast<long>(frames));
    EXPECT_EQ(expected[frames * 2], 0x5A5A) << "nothing is written past the frames decoded";
    expected.resize(frames * 2);
    EXPECT_EQ(whole.readInto(expected.data(), 10), 0) << "at the end";
    for (long piece : {1L, 7L, 1000L, 4096L}) {
        VorbisFile file;
        ASSERT_TRUE(file.open("piece.ogg"));
        std::vector<short> got;
        // read appends each piece to `got` and returns how many frames it added; the loop ends on
        // 0.
        for (long n; (n = file.read(&got, piece)) > 0;) ASSERT_LE(n, piece);
        EXPECT_EQ(got, expected) << "pieces of " << piece;
    }
    // Loaded whole, the sound holds those samples, and plays for their length.
    const int loaded = LoadSoundFile("piece.ogg", 3, -1);
    ASSERT_GT(loaded, 0);
    const auto all = allSounds();
    const auto it = std::find_if(all.begin(), all.end(),
                                 [](const auto& s) { return s->frames != 0 && !s->streamed && s->channels == 2; });
    ASSERT_NE(it, all.end());
    EXPECT_EQ((*it)->frames, frames);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), (*it)->pcm.get()));
}

TEST_F(SoundTest, LoadingFromASecondThreadWhileDrawingAndPlaying) {
    ASSERT_TRUE(writeOggTone("fx.ogg", 0.2, 22050, 1, 660.0, 0.3));
    const int s = tone(1000);
    int loaded[8] = {};
    // The worker loads eight times while the main thread keeps playing and drawing. It is joined
    // before any of its handles is used.
    std::thread worker([&] {
        for (int& h : loaded) h = LoadSoundFile("fx.ogg", 3, -1);
    });
    for (int i = 0; i < 20; ++i) {
        PlaySoundHandle(s, playTypeBack, 1);
        DrawRect(0, 0, 100, 100, MakeColor(i, i, i), 1);
        WaitMilliseconds(5);
    }
    worker.join();
    for (int h : loaded) {
        EXPECT_GT(h, 0);
        EXPECT_EQ(PlaySoundHandle(h, playTypeBack, 1), 0);
    }
    // A positive energy shows the mixer still produces output after the concurrent loads.
    EXPECT_GT(listen(20).left, 0.0);
}

}  // namespace
