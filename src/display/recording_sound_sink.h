// A sound sink that records every call, for tests and headless runs.
#pragma once
#include <vector>

#include "display/sound_sink.h"

struct SoundCall {
    enum Op { volume, volumeNextPlay, panNextPlay, play, stop } op;
    int slot;
    int value;  // volume or pan; 0 for play and stop
    bool operator==(const SoundCall&) const = default;
};

class RecordingSoundSink final : public SoundSink {
public:
    void setVolume(int slot, int volume) override { calls.push_back({SoundCall::volume, slot, volume}); }
    void setVolumeNextPlay(int slot, int volume) override {
        calls.push_back({SoundCall::volumeNextPlay, slot, volume});
    }
    void setPanNextPlay(int slot, int pan) override { calls.push_back({SoundCall::panNextPlay, slot, pan}); }
    void play(int slot) override { calls.push_back({SoundCall::play, slot, 0}); }
    void stop(int slot) override { calls.push_back({SoundCall::stop, slot, 0}); }

    std::vector<SoundCall> calls;
};

// Installs a sink for the lifetime of the guard.
class ScopedSoundSink {
public:
    explicit ScopedSoundSink(SoundSink& sink) { setSoundSink(&sink); }
    ~ScopedSoundSink() { setSoundSink(nullptr); }
    ScopedSoundSink(const ScopedSoundSink&) = delete;
    ScopedSoundSink& operator=(const ScopedSoundSink&) = delete;
};
