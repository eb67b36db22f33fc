// The message box's icons, drawn from shapes: a red circle with a white
// cross (error), an amber triangle with a dark "!" (warning) and a blue circle
// with a white "i" (information). Edges are smoothed by sampling each pixel
// 4 x 4 times in integer steps, so the same icon is the same bytes anywhere.
#pragma once
#include <cstdint>

constexpr int messageBoxIconSize = 32;

enum class MessageBoxIcon { error, warning, information };

// The icon of a MessageBoxA style: its MB_ICON* value (bits 4..7, a value and
// not a set of flags: the warning 0x30 shares a bit with the error 0x10);
// a question or no icon shows information.
MessageBoxIcon messageBoxIconOf(unsigned type);

// Draws the icon of `type` over opaque pixels with its top-left corner at
// (x, y) of a buffer of `stride` pixels a row; the caller keeps the icon's
// square inside the buffer.
void drawMessageBoxIcon(unsigned type, std::uint32_t* argb, int stride, int x, int y);
