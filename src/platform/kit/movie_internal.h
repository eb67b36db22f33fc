// The kit's side of movies opened into pictures.
#pragma once

struct MovieState;

// Opens a movie through the file operations into a new picture handle; -1
// when it is missing or cannot be decoded.
int openMovieImage(const char* path);
// Brings the picture up to the frame due at the current time.
void refreshMovieFrame(MovieState& movie);
