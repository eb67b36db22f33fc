// The SDL backend's message box: a small window of its own showing the kit's
// picture of the box, modal over the game's window when one is open.
#pragma once

struct SDL_Window;

// What the box needs of the game's window: the window (nullptr while none is
// open) and how to show its last frame again.
struct SdlGameWindow {
    SDL_Window* window;
    void (*repaint)();
};

// Shows the box and returns once it is closed: by Enter, keypad Enter or Esc
// (pressed and released in the box; a key already down as the box opens, its
// repeats included, counts only once let go), a click on OK, the box's close, or at
// once when a termination signal has been caught. Meanwhile the game window's
// input is dropped (its keys released), its close is kept for the kit and it
// is repainted when exposed. SDL video must be up on a display that shows.
void showSdlMessageBox(const char* textCp932, const char* captionCp932, unsigned type, const SdlGameWindow& game);
