// The kit's side of movies opened into pictures. The movie part (FFmpeg)
// installs the hooks; without them a movie file does not open.
#pragma once

struct MovieState;

struct KitMovieHooks {
    int (*open)(const char* path);
    void (*refresh)(MovieState& movie);
};
void setKitMovieHooks(const KitMovieHooks* hooks);

// Opens a movie through the file operations into a new picture handle; -1
// when it is missing or cannot be decoded, or no movie part is registered.
int openMovieImage(const char* path);
// Brings the picture up to the frame due at the current time.
void refreshMovieFrame(MovieState& movie);
