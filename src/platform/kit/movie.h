// Movies opened into pictures with LoadImageFile: video only, played by the
// kit's clock; drawing the picture shows the frame due. The movie part is a
// library of its own (FFmpeg): a program that shows movies links it and calls
// registerKitMovies once before loading one; without it a movie file gives -1.
#pragma once

void registerKitMovies();

// Starts playing from the beginning. 0, or -1 when the picture is no movie.
int PlayImageMovie(int image);
// 1 while playing, 0 when stopped or finished, -1 for a bad handle.
int GetImageMovieState(int image);
// Kept for the callers; the movie plays no sound. 0, or -1.
int SetImageMovieVolume(int volume, int image);
int PauseImageMovie(int image);
