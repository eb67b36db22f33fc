// Writes a small MP4 movie (MPEG-4 part 2 video, no sound) whose frame i is
// filled with the grey level levels[i].
#pragma once
#include <string>
#include <vector>

bool writeTestMovie(const std::string& path, int w, int h, int fps, const std::vector<int>& levels);
