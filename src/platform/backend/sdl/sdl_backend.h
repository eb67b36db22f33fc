// The SDL backend: a real window, input and audio device.
#pragma once

struct SDL_Window;

// Registers the backend with the kit under the name "sdl", as the one used
// when KH_BACKEND names no other registered backend.
void registerSdlBackend();

// The backend's window, for programs that need to reach it directly (screen
// captures in tests). nullptr while no window is open.
SDL_Window* sdlMainWindow();
