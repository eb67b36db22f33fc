// The SDL backend's window, for programs that need to reach it directly
// (screen captures in tests). nullptr while no window is open.
#pragma once

struct SDL_Window;
SDL_Window* sdlMainWindow();
