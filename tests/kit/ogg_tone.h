// Writes small Ogg Vorbis files of a sine tone with libvorbisenc.
#pragma once
#include <string>

// Returns true when the file was written.
bool writeOggTone(const std::string& path, double seconds, int rate, int channels, double frequency,
                  double amplitude);
