// Where the train-event sound decisions go: the kit's playback in the game, a
// recording in tests and headless runs. Slots are soundHandle slots 1..32.
#pragma once

class SoundSink {
public:
    virtual ~SoundSink() = default;
    // Volume 0..255 for this and every later play of the slot.
    virtual void setVolume(int slot, int volume) = 0;
    // Volume 0..255 for the next play of the slot only.
    virtual void setVolumeNextPlay(int slot, int volume) = 0;
    // Pan -255 (left) .. 255 (right) for the next play of the slot only.
    virtual void setPanNextPlay(int slot, int pan) = 0;
    // Plays the slot once, in the background, from its start.
    virtual void play(int slot) = 0;
    virtual void stop(int slot) = 0;
};

// The sink in force; a sink that drops everything until one is installed.
SoundSink& soundSink();
// Installs a sink (not owned); nullptr restores the silent one.
void setSoundSink(SoundSink* sink);
