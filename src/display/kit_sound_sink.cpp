/*
 * Adapts the SoundSink interface to the kit's sound calls. Each override turns its slot into a kit
 * handle through handleOf, and kitSoundSink hands out the one file-local KitSink by reference.
 */
#include "display/kit_sound_sink.h"

#include "display/train_sounds.h"
#include "platform/kit/sound.h"

namespace {

// The kit handle of a slot 1..32; -1 (plays nothing) for any other slot.
int handleOf(int slot) { return slot >= 1 && slot <= soundSlotLast ? soundHandle[slot] : -1; }

class KitSink final : public SoundSink {
public:
    void setVolume(int slot, int volume) override { SetSoundVolume(volume, handleOf(slot)); }
    void setVolumeNextPlay(int slot, int volume) override { SetSoundVolumeNextPlay(volume, handleOf(slot)); }
    void setPanNextPlay(int slot, int pan) override { SetSoundPanNextPlay(pan, handleOf(slot)); }
    void play(int slot) override { PlaySoundHandle(handleOf(slot), playTypeBack, 1); }
    void stop(int slot) override { StopSoundHandle(handleOf(slot)); }
};

// A single namespace-scope instance, so the reference from kitSoundSink stays valid for the
// program's life.
KitSink sink;

}  // namespace

SoundSink& kitSoundSink() { return sink; }
