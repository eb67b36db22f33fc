// Synthesized music and train sounds, written as Ogg Vorbis with fixed
// stream serial numbers so that every build gives the same bytes.
#pragma once
#include <string>
#include <vector>

struct NamedSound {
    std::string fileName;  // after the product code
    std::vector<float> samples;  // mono
    int rate;
};

// The title tune, the ending tune, the six period tunes and the effects of
// sound slots 2..32.
std::vector<NamedSound> makeSounds();
