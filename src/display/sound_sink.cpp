/*
 * Holds the one installed SoundSink behind soundSink(). A file-local silent sink is used at
 * start-up and whenever nullptr is installed, so soundSink() never dereferences null.
 */
#include "display/sound_sink.h"

namespace {

class SilentSink final : public SoundSink {
public:
    void setVolume(int, int) override {}
    void setVolumeNextPlay(int, int) override {}
    void setPanNextPlay(int, int) override {}
    void play(int) override {}
    void stop(int) override {}
};

SilentSink silentSink;
SoundSink* installedSink = &silentSink;

}  // namespace

SoundSink& soundSink() { return *installedSink; }

void setSoundSink(SoundSink* sink) { installedSink = sink ? sink : &silentSink; }
