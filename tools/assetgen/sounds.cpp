/*
 * Synthesizes the game's music and sound effects as mono float samples at 22050 Hz, built only
 * from seeded xorshift noise and simple waveforms. makeSounds builds the title tune, the ending
 * tune and six period tunes with tune, which mixes bass, organ chords, an arpeggio, a melody and
 * brush noise into one buffer through addNote. It then scales those tunes to a peak of 0.8.
 * Effects for slots 9..32 come from silence, chime, runningTrain, addHorn, addClank or departure,
 * and each is normalised to 0.7. The adders only mix into an existing buffer, so the buffer must
 * already be sized before they are called.
 */
#include "sounds.h"

#include "platform/sys/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int musicRate = 22050;
constexpr int effectRate = 22050;
constexpr double pi = 3.14159265358979323846;

// Converts a MIDI note number to Hz, with 69 as 440 Hz; for example, 62 gives 440·2^(-7/12), about
// 293.7 Hz.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A deterministic noise source.
struct Noise {
    std::uint32_t s;
    // One xorshift32 step. A zero state stays zero, which is why tune ORs its seed with 1.
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The low 24 bits run from 0 to 16777215; dividing by 2^23 and subtracting 1 maps them
        // into [-1, 1).
        return (s & 0xFFFFFF) / 8388608.0 - 1.0;
    }
};

enum class Wave { sine, triangle, square, organ };

double wave(Wave w, double phase) {
    // Phase is counted in cycles and only its fraction is used, so callers may pass an
    // ever-growing hz·t.
    const double p = phase - std::floor(phase);
    switch (w) {
    case Wave::sine: return std::sin(2 * pi * p);
    case Wave::triangle: return 4 * std::abs(p - 0.5) - 1;
    case Wave::square: return p < 0.5 ? 0.6 : -0.6;
    // The harmonic weights 0.6, 0.3 and 0.1 sum to 1, so the organ wave stays within ±1.
    case Wave::organ: return 0.6 * std::sin(2 * pi * p) + 0.3 * std::sin(4 * pi * p) + 0.1 * std::sin(6 * pi * p);
    }
    return 0;
}

// Adds a note with a short attack and an exponential release.
void addNote(std::vector<float>& out, int rate, double start, double length, double hz, double amp, Wave w,
             double decay = 3.0) {
    const long s0 = static_cast<long>(start * rate);
    // The note sounds 0.25 s past its length for the release. Samples past the buffer's end are
    // dropped, and the buffer is never grown.
    const long n = static_cast<long>((length + 0.25) * rate);
    for (long i = 0; i < n; ++i) {
        const long at = s0 + i;
        if (at < 0 || at >= static_cast<long>(out.size())) break;
        const double t = static_cast<double>(i) / rate;
        // The attack is linear over 10 ms, and the decay is scaled by the note length (at least
        // 0.05 s). With decay 3 and length 0.5, the envelope at t = 0.5 is e^-3, about 0.05.
        double env = std::min(1.0, t / 0.01) * std::exp(-decay * t / std::max(length, 0.05));
        // After the note's length, an extra fade of e^-20 per second cuts the tail.
        if (t > length) env *= std::exp(-(t - length) * 20);
        out[at] += static_cast<float>(amp * env * wave(w, hz * t));
    }
}

// A tune: chords on a bass, an arpeggio and a melody walking the scale of
// the chord, all chosen by a seeded generator.
std::vector<float> tune(double seconds, int root, double bpm, const int* progression, int chords, bool minor,
                        std::uint32_t seed, Wave lead) {
    std::vector<float> out(static_cast<std::size_t>(seconds * musicRate), 0.0f);
    const double beat = 60.0 / bpm;
    static const int majorScale[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int minorScale[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = minor ? minorScale : majorScale;
    Noise rng{seed | 1u};
    int degree = 0;
    // Only whole 4-beat bars are played. At 16 s and 120 bpm, each beat is 0.5 s and each bar 2 s,
    // giving 8 bars; any leftover time stays silent.
    const int bars = static_cast<int>(seconds / (4 * beat));
    for (int bar = 0; bar < bars; ++bar) {
        // The progression repeats bar by bar, so chords must be above zero.
        const int chord = progression[bar % chords];
        const double t0 = bar * 4 * beat;
        const bool lastBar = bar == bars - 1;
        // Stacks thirds inside the scale: degree chord+2k, where each 7 degrees adds an octave.
        // For chord 4 and k 2, d is 8, giving scale[1]+12.
        auto chordNote = [&](int k) {
            const int d = chord + 2 * k;
            return root + scale[d % 7] + 12 * (d / 7);
        };
        addNote(out, musicRate, t0, 4 * beat, noteHz(chordNote(0) - 12), 0.22, Wave::sine, 1.5);
        for (int k = 0; k < 3; ++k) addNote(out, musicRate, t0, 4 * beat, noteHz(chordNote(k)), 0.06, Wave::organ, 1.0);
        // Eighth-note arpeggio an octave up. Its chord-note pattern per bar is 0,1,2,1,1,2,0,1.
        if (!lastBar)
            for (int i = 0; i < 8; ++i)
                addNote(out, musicRate, t0 + i * beat / 2, beat / 2, noteHz(chordNote(i % 4 == 3 ? 1 : i % 3) + 12), 0.05,
                        Wave::triangle);
        // Melody: mostly steps, resting on chord notes at the bar's start.
        for (int i = 0; i < (lastBar ? 1 : 4); ++i) {
            if (i == 0) {
                // (r+1)·1.5 lies in [0,3), so truncation yields 0, 1 or 2. The bar therefore opens
                // on the chord's root, third or fifth, an octave up.
                degree = chord + 7 + 2 * static_cast<int>((rng.next() + 1) * 1.5);
            } else {
                // Step of lround(r·2), from -2 to +2 scale degrees, clamped to degrees 5..16.
                degree += static_cast<int>(std::lround(rng.next() * 2));
                degree = std::clamp(degree, 5, 16);
            }
            // A draw below -0.7 rests that beat, about 15% of later beats. The degree has already
            // moved, and the generator advances whether or not the note plays.
            if (rng.next() < -0.7 && i > 0) continue;
            const int midi = root + scale[degree % 7] + 12 * (degree / 7);
            // The last bar holds a single melody note for the whole bar; other notes last 95% of a
            // beat.
            addNote(out, musicRate, t0 + i * beat, lastBar ? 4 * beat : beat * 0.95, noteHz(midi), 0.14, lead, 2.0);
        }
        // A soft brush on the off beats.
        for (int i = 0; i < 4 && !lastBar; ++i) {
            // The brush is 50 ms of noise (1102 samples) on each off-beat, decaying to e^-3 by its
            // end and clipped at the buffer's end.
            const long s0 = static_cast<long>((t0 + (i + 0.5) * beat) * musicRate);
            for (long k = 0; k < musicRate / 20 && s0 + k < static_cast<long>(out.size()); ++k)
                out[s0 + k] += static_cast<float>(0.03 * rng.next() * std::exp(-k * 60.0 / musicRate));
        }
    }
    return out;
}

void normalise(std::vector<float>& s, double peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    // An empty or all-zero buffer is left untouched, fade included.
    if (m <= 0) return;
    const double g = peak / m;
    for (float& v : s) v = static_cast<float>(v * g);
    // Fade the last 50 ms so no sound ends with a click.
    const std::size_t fade = std::min<std::size_t>(s.size(), effectRate / 20);
    for (std::size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / fade;
}

std::vector<float> silence(double seconds) { return std::vector<float>(static_cast<std::size_t>(seconds * effectRate), 0.0f); }

// Station chime: a few bell notes.
std::vector<float> chime(const int* notes, int count, double step) {
    // Leaves 1.2 s after the last strike for the ring.
    std::vector<float> s = silence(step * count + 1.2);
    for (int i = 0; i < count; ++i) {
        addNote(s, effectRate, i * step, 1.0, noteHz(notes[i]), 0.5, Wave::sine, 4.0);
        // A quieter, faster-decaying partial at 2.76 times the note's frequency.
        addNote(s, effectRate, i * step, 0.6, noteHz(notes[i]) * 2.76, 0.12, Wave::sine, 6.0);
    }
    return s;
}

// Rumble of wheels and motors; `rise` lifts the motor's pitch over time
// (a departing train), a negative one lowers it (a train coming to a stop).
std::vector<float> runningTrain(double seconds, double motorHz, double rise, double rumble, double joints,
                                std::uint32_t seed) {
    std::vector<float> s = silence(seconds);
    Noise rng{seed};
    double phase = 0, low = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / effectRate;
        // Fades in over 0.3 s and out over the last 0.6 s.
        const double env = std::min(1.0, t / 0.3) * std::min(1.0, (seconds - t) / 0.6);
        // Pitch changes linearly and is floored at 40 Hz. For example, 160 Hz with a rise of -20
        // falls to 100 Hz after 3 s.
        const double hz = std::max(40.0, motorHz + rise * t);
        // The phase is accumulated per sample rather than computed as hz·t, so the changing pitch
        // does not make the phase jump.
        phase += hz / effectRate;
        // A one-pole low-pass over the noise gives the rumble.
        low += (rng.next() - low) * 0.02;
        double v = rumble * low * 3 + 0.12 * wave(Wave::sine, phase) + 0.05 * wave(Wave::sine, phase * 1.5);
        if (joints > 0) {
            // Gives joints clicks per second, each a pair of noise bursts at 0–3% and 12–15% of
            // the period. At 1.2 joints per second, the period is 0.83 s and each burst lasts 25
            // ms.
            const double j = std::fmod(t * joints, 1.0);
            if (j < 0.03 || (j > 0.12 && j < 0.15)) v += 0.25 * rng.next();
        }
        s[i] = static_cast<float>(v * env);
    }
    return s;
}

void addHorn(std::vector<float>& s, double start, double length, double hz) {
    addNote(s, effectRate, start, length, hz, 0.25, Wave::square, 0.3);
    // The second tone is 1.26 times the first, about four semitones higher.
    addNote(s, effectRate, start, length, hz * 1.26, 0.18, Wave::square, 0.3);
}

void addClank(std::vector<float>& s, double start, std::uint32_t seed) {
    Noise rng{seed};
    const long s0 = static_cast<long>(start * effectRate);
    // Lasts 1/6 s (3675 samples): noise plus a 320 Hz tone, both decaying as e^-30t.
    for (long k = 0; k < effectRate / 6 && s0 + k < static_cast<long>(s.size()); ++k) {
        const double t = static_cast<double>(k) / effectRate;
        s[s0 + k] += static_cast<float>(std::exp(-t * 30) * (0.6 * rng.next() + 0.4 * std::sin(2 * pi * 320 * t)));
    }
}

std::vector<float> departure(int variant) {
    // variant % 6 picks the kind of train. variant / 6 only raises case 0's motor pitch, and every
    // seed is offset by the variant.
    switch (variant % 6) {
    case 0: {  // electric train: the motor's whine climbs
        return runningTrain(4.0, 180 + 20 * (variant / 6), 160, 0.08, 1.2, 11u + variant);
    }
    case 1: {  // express: horn, then away
        std::vector<float> s = runningTrain(4.5, 220, 140, 0.08, 1.5, 21u + variant);
        addHorn(s, 0.0, 0.7, 466);
        return s;
    }
    case 2: {  // diesel: throbbing engine
        std::vector<float> s = runningTrain(4.0, 55, 20, 0.12, 1.0, 31u + variant);
        // A 9 Hz swell between 0.4 and 1.0 of the level.
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] *= static_cast<float>(0.7 + 0.3 * std::sin(2 * pi * 9 * static_cast<double>(i) / effectRate));
        return s;
    }
    case 3: {  // locomotive: whistle and heavy pull
        std::vector<float> s = runningTrain(4.5, 90, 40, 0.14, 0.8, 41u + variant);
        addHorn(s, 0.0, 1.0, 392);
        return s;
    }
    case 4: {  // shunting move: short horn, slow clanks
        std::vector<float> s = runningTrain(3.5, 80, 20, 0.1, 0.6, 51u + variant);
        addHorn(s, 0.0, 0.3, 523);
        // Clanks at 0.8, 1.5 and 2.2 s, each with its own seed.
        for (int i = 0; i < 3; ++i) addClank(s, 0.8 + 0.7 * i, 61u + i);
        return s;
    }
    default: {  // freight: deep rumble and many joints
        return runningTrain(5.0, 60, 25, 0.16, 2.2, 71u + variant);
    }
    }
}

std::string slotName(int slot) {
    char buf[32];
    // Two-digit slot, so slot 5 gives "tr05.ogg".
    formatText(buf, sizeof buf, "tr%02d.ogg", slot);
    return buf;
}

}  // namespace

std::vector<NamedSound> makeSounds() {
    std::vector<NamedSound> out;
    // Entries are chord roots as 0-based scale degrees, which tune stacks into triads.
    static const int pop[4] = {0, 4, 5, 3};          // I vi IV iii... in scale degrees
    static const int calm[4] = {0, 3, 4, 0};
    static const int minorWalk[4] = {0, 5, 3, 4};
    static const int travel[4] = {0, 4, 3, 4};
    // Title tune: 16 seconds; Esc may quit once it has ended.
    out.push_back({"tr01u.ogg", tune(16.0, 62, 120, pop, 4, false, 101, Wave::organ), musicRate});
    // Ending tune: it plays under the ending's slides, the last of which comes at 139 s.
    out.push_back({slotName(2), tune(144.0, 60, 84, calm, 4, false, 202, Wave::sine), musicRate});
    // Period tunes of slots 3..8: early morning, rush, midday, afternoon, evening, night.
    struct Period {
        int root;
        double bpm;
        const int* prog;
        bool minor;
        Wave lead;
    };
    // Roots are MIDI note numbers; for example, 57 is two octaves plus a sixth below 69's 440 Hz
    // pitch class.
    const Period periods[6] = {{64, 92, calm, false, Wave::sine},       {62, 132, travel, false, Wave::organ},
                               {65, 112, pop, false, Wave::triangle},   {60, 104, travel, false, Wave::organ},
                               {57, 96, minorWalk, true, Wave::triangle}, {55, 80, calm, true, Wave::sine}};
    for (int i = 0; i < 6; ++i)
        out.push_back({slotName(3 + i), tune(48.0, periods[i].root, periods[i].bpm, periods[i].prog, 4, periods[i].minor,
                                             303u + i, periods[i].lead),
                       musicRate});
    // Only the tunes are in the list at this point, so effects get their own 0.7 peak below.
    for (NamedSound& s : out) normalise(s.samples, 0.8);

    // Effects, slots 9..32.
    for (int slot = 9; slot <= 32; ++slot) {
        std::vector<float> s;
        switch (slot) {
        case 9: {  // a train enters the station area: rumble and a horn
            s = runningTrain(3.0, 160, -20, 0.12, 1.6, 909);
            addHorn(s, 0.2, 0.5, 440);
            break;
        }
        case 11: {  // refusal beep
            s = silence(0.45);
            addNote(s, effectRate, 0.0, 0.15, 880, 0.5, Wave::square, 0.5);
            addNote(s, effectRate, 0.2, 0.15, 660, 0.5, Wave::square, 0.5);
            break;
        }
        case 12: {  // a train waits at the home signal: signal bell
            s = silence(1.6);
            for (int i = 0; i < 6; ++i) addNote(s, effectRate, i * 0.2, 0.15, 1320, 0.35, Wave::triangle, 4.0);
            break;
        }
        case 19: {
            static const int notes[4] = {76, 72, 74, 79};
            s = chime(notes, 4, 0.35);
            break;
        }
        case 20: {
            static const int notes[3] = {72, 67, 72};
            s = chime(notes, 3, 0.4);
            break;
        }
        case 21: {
            static const int notes[6] = {72, 76, 79, 84, 79, 76};
            s = chime(notes, 6, 0.22);
            break;
        }
        case 26: {  // coupling
            s = silence(1.0);
            addClank(s, 0.05, 2601);
            addClank(s, 0.22, 2602);
            break;
        }
        // Slots without their own case map to departure variants, from 0 at slot 10 to 22 at slot
        // 32.
        default: s = departure(slot - 10); break;
        }
        normalise(s, 0.7);
        out.push_back({slotName(slot), std::move(s), effectRate});
    }
    return out;
}
