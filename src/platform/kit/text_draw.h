// Text in code page 932, drawn with FreeType from fonts that fontconfig
// finds. Game font names map to installed fonts (ＭＳＰゴシック to IPAPGothic
// with its ASCII digits condensed to 0.55 em, ＭＳＰ明朝 to IPAPMincho, Tahoma
// to DejaVu Sans); a missing font falls back to another and never fails. GetTextFormatWidth measures exactly the
// advance that DrawTextFormat draws.
#pragma once
#include <cstdint>

constexpr int fontTypeNormal = 0;
constexpr int fontTypeEdge = 1;
constexpr int fontTypeAntialiased = 2;
constexpr int fontTypeAntialiasedEdge = 3;

// Returns a font handle, or -1. `thick`, `charSet` and `reuseHandle` are
// kept for the callers; `edgeSize` -1 means 1 pixel.
int CreateFontToHandle(const char* name, int size, int thick, int fontType, int charSet = -1, int edgeSize = -1,
                       int italic = 0, int reuseHandle = -1);
int DeleteFont(int font);
int SetDefaultFontSize(int size);
// Draws printf-formatted text with its top-left corner at (x, y); outlined
// fonts draw a black edge. 0, or -1.
int DrawTextFormat(int x, int y, unsigned int colour, int font, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// The width in pixels of the formatted text (the widest line), or -1.
int GetTextFormatWidth(int font, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Line height of a font in pixels, or -1.
int GetFontLineHeight(int font);
// Draws CP932 text (lines at "\n") with its top-left corner at (x, y) into a
// plain opaque ARGB buffer of w x h pixels, `stride` pixels a row, clipped to
// it: the glyphs DrawTextFormat draws, for pictures made outside the kit's
// screen (the message box). 0, or -1.
int drawTextToPixels(int font, std::uint32_t* argb, int w, int h, int stride, int x, int y, unsigned colour,
                     const char* cp932);
