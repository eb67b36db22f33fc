// Ogg Vorbis decoding with libvorbisfile, reading through the kit's file
// operations.
#pragma once
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <vector>

class VorbisFile {
public:
    VorbisFile() = default;
    ~VorbisFile();
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;
    // Opens a file by game path. false when it is missing or no Vorbis stream.
    bool open(const char* path);
    int channels() const { return channels_; }
    int rate() const { return rate_; }
    // Total frames, or -1 when unknown.
    long long frames() const { return frames_; }
    // Appends up to `maxFrames` interleaved 16-bit frames; returns the frames
    // added, 0 at the end, -1 on a decoding error.
    long read(std::vector<short>* out, long maxFrames);
    // Decodes up to `maxFrames` interleaved 16-bit frames straight into `to`;
    // the same results as read.
    long readInto(short* to, long maxFrames);
    // Back to the first frame. false on failure.
    bool rewind() { return open_ && ov_pcm_seek(&vf_, 0) == 0; }

private:
    OggVorbis_File vf_{};
    bool open_ = false;
    int channels_ = 0;
    int rate_ = 0;
    long long frames_ = -1;
};
