// The ending movie: an MP4 (MPEG-4 part 2 video, no sound) of the station
// from dusk to night that runs beside the ending's slides, drawn frame
// by frame, written bit-exact so that every build gives the same bytes.
#pragma once
#include "canvas.h"

#include <string>

constexpr int movieWidth = 960;
constexpr int movieHeight = 540;
// The box of the ending screen the movie fills, one pixel of movie to one of
// the screen.
constexpr int movieBoxX = 928;
constexpr int movieBoxY = 162;

// `lastPicture` is the ending's last slide: the movie ends on its part in the
// box. 0, or -1 with a message on stderr.
int writeEndingMovie(const std::string& path, const Canvas& lastPicture);
