// Movies opened into pictures with LoadImageFile: video only, played by the
// kit's clock; drawing the picture shows the frame due.
#pragma once

// Starts playing from the beginning. 0, or -1 when the picture is no movie.
int PlayImageMovie(int image);
// 1 while playing, 0 when stopped or finished, -1 for a bad handle.
int GetImageMovieState(int image);
// Kept for the callers; the movie plays no sound. 0, or -1.
int SetImageMovieVolume(int volume, int image);
int PauseImageMovie(int image);
