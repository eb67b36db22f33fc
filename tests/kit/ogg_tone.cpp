/*
 * Fills a buffer with a sine tone and passes it to the Ogg Vorbis writer, reporting whether the
 * write returned zero.
 */
#include "ogg_tone.h"

#include "ogg_vorbis_writer.h"

#include <cmath>
#include <vector>

bool writeOggTone(const std::string& path, double seconds, int rate, int channels, double frequency,
                  double amplitude) {
    // The count truncates: 0.5 s at 44100 Hz gives 22050 samples.
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * frequency * static_cast<double>(i) / rate));
    return writeOggVorbis(path, samples, channels, rate, 0.3f, 12345) == 0;
}
