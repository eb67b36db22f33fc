// Writes Ogg Vorbis files with libvorbisenc.
#pragma once
#include <string>
#include <vector>

// Encodes `samples` on each of `channels` channels at `rate` Hz, variable bit
// rate at `quality` (-0.1..1), in a stream with the serial number `serial`,
// so that the same samples always give the same bytes. 0, or -1.
int writeOggVorbis(const std::string& path, const std::vector<float>& samples, int channels, int rate, float quality,
                   int serial);
