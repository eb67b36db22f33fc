// Drawing of the title menu's main page and its opening dissolve.
#pragma once

// The colour of a hovered option or slot.
constexpr unsigned hoverColour = 0xF7C2F1;  // (247, 194, 241)

// 16 frames from the splash picture into the menu.
void dissolveIntoMenu();
// Deletes the picture that keeps the menu's background between frames.
void releaseMenuBackground();
