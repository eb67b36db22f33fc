/*
 * Do-nothing sound, font and movie entry points: no movie image opens (always -1), and mixing
 * writes two floats of silence per frame.
 */
#include "platform/kit/backend.h"
#include "platform/kit/kit_internal.h"
#include "platform/kit/movie_internal.h"
void stopAllSounds() {}
void deleteAllSounds() {}
void deleteAllFonts() {}
void stopAllMovies() {}
int openMovieImage(const char*) { return -1; }
void refreshMovieFrame(MovieState&) {}
void kitMixAudio(float* out, int frames) { for (int i = 0; i < 2 * frames; ++i) out[i] = 0; }
