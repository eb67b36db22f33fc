// The picture of a message box: the icon of its type, the text wrapped to a
// readable width and an OK button, drawn with the kit's fonts into pixels of
// its own. It reads nothing of the kit's window or screen, so a backend can
// show it before the kit starts, over its window and after it ends. The
// caption is not drawn: the box's window carries it in its title, as the
// game's window carries its own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The widest a line of the text may be, in pixels.
constexpr int messageBoxTextWidth = 400;
// Texts are cut (on a character boundary) to this many bytes.
constexpr int messageBoxTextBytes = 2048;

struct MessageBoxPicture {
    std::vector<std::uint32_t> argb;  // w x h pixels, rows top down, alpha 255
    int w = 0;
    int h = 0;
    // The OK button's rectangle within the picture.
    int buttonX = 0;
    int buttonY = 0;
    int buttonW = 0;
    int buttonH = 0;
};

// The lines the picture shows of CP932 text: broken at "\n" and wrapped
// within messageBoxTextWidth between characters of Japanese text, with ASCII
// words kept whole where they fit, no line begun by a closing mark (。、」）
// and the like) nor ended by an opening one; the spaces at a wrap are
// dropped. Empty when no font can be opened.
std::vector<std::string> messageBoxLines(const char* textCp932);

// Draws the box of a MessageBoxA call with the icon of the MB_ICON* value in
// `type` (error, warning, else information). false when no font can be opened.
bool drawMessageBoxPicture(const char* textCp932, unsigned type, MessageBoxPicture* out);
