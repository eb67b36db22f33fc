// How the kit core's drawing operations queue their draws on the screen's
// queue (screen_queue.h) while queueingScreenDraws() holds. Text queues its
// own in text_draw.cpp.
#pragma once
#include <cstdint>

// What a queued draw needs of an image: its view (the window's rectangle in
// image coordinates) and a key for its pixels; false for a bad handle.
struct ImageShape {
    int w = 0, h = 0;
    int vx0 = 0, vy0 = 0, vx1 = 0, vy1 = 0;
    std::uint64_t key = 0;
};
bool imageShape(int handle, ImageShape* out);

// The queueing halves of the drawing operations (draw.cpp and its kin call
// them while queueingScreenDraws() holds): each finds the draw's box and
// cover and queues it; the result is the operation's.
int queueClear();
int queueRect(int x1, int y1, int x2, int y2, unsigned int colour, int filled);
int queueImage(int x, int y, int image, int transparent);
int queueStretched(int x1, int y1, int x2, int y2, int image, int transparent);
int queueTurned(int cx, int cy, double scale, double angle, int image, int transparent, int mirror);
int queueMasked(int x, int y, int image, int transparent, int mask, int border, int range);
int queueFade(int x, int y, int under, int over, int mask, int border, int range);
