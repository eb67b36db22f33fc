// Images and drawing on the kit's software framebuffer. The screen is a
// 1920 x 1024 ARGB buffer; every draw goes to the current draw target (the
// screen's back buffer or a render-target image) and clips to it. Handles are
// never 0 or -1; -1 or a stale handle draws nothing and returns -1.
#pragma once

class StagedFile;

constexpr int kitScreenWidth = 1920;
constexpr int kitScreenHeight = 1024;
constexpr int drawTargetBackBuffer = -2;

// A colour as 0x00RRGGBB.
unsigned int MakeColor(int r, int g, int b);

// Loads a PNG or BMP picture (or an MP4 movie, opened into a picture) through
// the kit's file operations. Returns a handle, or -1.
int LoadImageFile(const char* path, int reserved = 0);
// Loads a picture whose brightness is used as a blend mask.
int LoadBlendMaskImage(const char* path);
// A picture only when the file is a BMP of exactly w x h pixels (a thumbnail
// as the game writes it); anything else, whatever its size, gives -1 unread.
int LoadThumbnailBmp(const char* path, int w, int h);
// A picture sharing the pixels of `source` from (x, y) with size w x h. The
// parts outside the source's own area are empty. -1 when source is invalid or
// the size is not positive.
int DeriveImage(int x, int y, int w, int h, int source);
int DeleteImage(int image);
// Size of an image; 0, or -1.
int GetImageSize(int image, int* w, int* h);
// Starts making the pixels of pictures not yet decoded, each on a thread of
// its own, so that their first draws find them ready or wait only for the
// rest. Drawing is the same either way. The threads end at the next call or
// at EndKit at the latest. Returns how many were started.
int PrefetchImagePixels(const int* images, int count);

int CreateBlankImage(int w, int h, int alpha = 0);
int CreateRenderTargetImage(int w, int h, int alpha);
int CreateArgbSoftImage(int w, int h);
// Selects the draw target: drawTargetBackBuffer or a render-target image.
int SetDrawTarget(int target);
int GetDrawTarget();
// Clears the current draw target to black.
int ClearScreen();

// Copies (x1, y1)-(x2, y2) of the current draw target into the image at (0, 0).
int CopyScreenToImage(int x1, int y1, int x2, int y2, int image);
int CopyScreenToSoftImage(int x1, int y1, int x2, int y2, int softImage, int destX = 0, int destY = 0);
// Writes a soft image as a 24-bit BMP file (by temporary file and rename).
int SaveSoftImageBmp(const char* path, int softImage);
// Writes the same BMP for `path` under a temporary name only, for `file` to
// put in place later. Returns 0, or -1.
int stageSoftImageBmp(const char* path, int softImage, StagedFile* file);

// Draws with the image's alpha when `transparent` is 1, opaque when 0.
int DrawImage(int x, int y, int image, int transparent);
// Stretches into (x1, y1)-(x2, y2), right and bottom exclusive; bilinear when
// the texture filter is 1.
int DrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent);
// Draws centred at (cx, cy), scaled and rotated clockwise by `angle` radians.
int DrawImageRotated(int cx, int cy, double scale, double angle, int image, int transparent, int mirror = 0);
// Draws through a blend mask: border 0 shows the image whole, 256 and above
// hides it; `range` (1..255) is the width of the soft edge in mask levels.
int DrawImageThroughMask(int x, int y, int image, int transparent, int mask, int border, int range);
// A cross-fade: draws `under` opaque and then `over` opaque through the mask
// at (x, y), with the bytes of DrawImage and DrawImageThroughMask in turn,
// but a row at a time so that the target is passed over once.
int drawCrossFade(int x, int y, int under, int over, int mask, int border, int range);
// A rectangle (x1, y1)-(x2, y2), right and bottom edges exclusive.
int DrawRect(int x1, int y1, int x2, int y2, unsigned int colour, int filled);
// 1 bilinear, 0 nearest for scaled drawing.
int SetTextureFilter(int mode);

// Pixels of the back buffer (ARGB, kitScreenWidth per row), for backends,
// tests and dumps.
const unsigned int* screenPixels();
// Reads the ARGB pixels of an image (w * h values). 0, or -1.
int readImagePixels(int image, unsigned int* out, int w, int h);
// Writes the back buffer to a PNG file (file-system path). 0, or -1.
int saveScreenPng(const char* path);

// A picture made from ARGB pixels (w * h values); for generated pictures,
// tools and tests. `alpha` 0 makes it opaque. Returns a handle, or -1.
int createImageFromPixels(const unsigned int* argb, int w, int h, int alpha);
