// The sound sink of the game: plays the train-event sounds of soundHandle
// through the kit's mixer.
#pragma once
#include "display/sound_sink.h"

SoundSink& kitSoundSink();
