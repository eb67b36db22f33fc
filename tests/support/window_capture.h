// Reads the SDL window's pixels back from the X server, for the checks that
// compare a real window with the framebuffer.
#pragma once
#include <cstdint>
#include <vector>

// The window's pixels as 0xFFRRGGBB rows and its size; empty when there is no
// X11 window to read (or the program was built without X11).
std::vector<std::uint32_t> captureWindow(int* w, int* h);
