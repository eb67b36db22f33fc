// The sounds and voices that the mixer plays. Voices change only under
// mixerLock(); the table of sounds has its own lock.
#pragma once
#include "platform/kit/vorbis_file.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

constexpr int maxVoicesPerSound = 16;

struct Voice {
    bool playing = false;
    bool loop = false;
    std::uint64_t started = 0;  // play order, to find the oldest voice
    std::uint64_t pos = 0;      // source frame, 32.32 fixed point
    int volume = 255;
    int pan = 0;
    // Streamed sounds: each voice decodes its own copy of the file.
    std::unique_ptr<VorbisFile> stream;
    std::vector<short> window;     // decoded frames from windowStart on
    std::uint64_t windowStart = 0;
    bool streamEnded = false;
};

struct SoundData {
    std::shared_ptr<const short[]> pcm;  // whole sounds: frames x channels samples
    std::string path;                              // streamed sounds
    bool streamed = false;
    int channels = 1;
    int rate = 44100;
    std::uint64_t frames = 0;  // whole sounds
    int volume = 255;
    int nextVolume = -1;
    int nextPan = 0;
    bool hasNextPan = false;
    int voiceCount = 3;
    Voice voices[maxVoicesPerSound];
};

std::mutex& mixerLock();
// Sounds of more samples than this stream (a setting so tests can reach it).
extern std::atomic<std::uint64_t> streamThresholdSamples;
// Every sound now loaded (copies of the table's pointers).
std::vector<std::shared_ptr<SoundData>> allSounds();
// The sounds that may have a voice playing: every sound a voice was started
// on since the mixer last found it silent, in the order of their table slots
// (the order the mixer adds them up in). Guarded by mixerLock().
struct PlayingSound {
    int slot = 0;
    std::shared_ptr<SoundData> sound;
};
std::vector<PlayingSound>& playingSounds();
// The mixer the sound part installs into the kit: `frames` stereo frames of
// every playing voice into `out`.
void mixSoundVoices(float* out, int frames);
