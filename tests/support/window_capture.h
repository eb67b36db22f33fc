// Reads the SDL window's pixels back from the X server, for the checks that
// compare a real window with the framebuffer.
#pragma once
#include <cstdint>
#include <vector>

// The window's pixels as 0xFFRRGGBB rows and its size; empty when there is no
// X11 window to read (or the program was built without X11).
std::vector<std::uint32_t> captureWindow(int* w, int* h);

// How far a captured window is from a picture of the framebuffer: the picture
// is scaled to the window's size by the kit's own bilinear filter (kept in
// `expected`), then compared channel by channel.
struct CaptureDifference {
    double mean = 0;      // mean difference per channel, in levels
    double farShare = 0;  // share of pixels with a channel off by more than 48
    std::vector<unsigned> expected;
};
CaptureDifference diffWithCapture(int image, const std::vector<std::uint32_t>& shot, int w, int h);
