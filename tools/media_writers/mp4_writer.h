// Writes MP4 movies (MPEG-4 part 2 video, no sound) with FFmpeg.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct Mp4Plan {
    int width = 0;
    int height = 0;
    int fps = 24;
    int frameCount = 0;
    int gopSize = 1;         // frames from one key frame to the next
    int bitRate = 2000000;
    bool bitExact = false;   // no encoder or muxer version in the file: the same frames give the same bytes
};

// One frame's planes in YUV 4:2:0: y is width x height, u and v half that
// each way.
struct YuvPlanes {
    std::uint8_t* y;
    int yStride;
    std::uint8_t* u;
    int uStride;
    std::uint8_t* v;
    int vStride;
};

// Writes plan.frameCount frames, each filled by fill(i, planes). 0; -2 when
// FFmpeg has no MP4 muxer; -1 when the file could not be written.
int writeMp4(const std::string& path, const Mp4Plan& plan,
             const std::function<void(int frame, const YuvPlanes& planes)>& fill);
