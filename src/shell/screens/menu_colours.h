// Colours the menu screens share.
#pragma once

// A hovered option, button or slot.
constexpr unsigned hoverColour = 0xF7C2F1;  // (247, 194, 241)
