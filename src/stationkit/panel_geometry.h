// The instruction panel's frame that the station check and the asset
// generator share, beside the drawn geometry of display/panel_geometry.h.
#pragma once
#include "display/panel_geometry.h"

namespace panelGeometry {

// The instruction panel's frame, drawn behind the prompt panel: round the
// prompt's background, with room on its left for two columns of instruction
// buttons in two rows, the lower row level with yes and no. Every
// instruction button lies within its inside, the frame less its border.
constexpr int instructionFrameBorder = 4;
inline Rect instructionFrame(int px, int py) { return {px - 218, py - 27, 904, 106}; }
inline Rect instructionFrameInside(int px, int py) {
    const Rect f = instructionFrame(px, py);
    return {f.x + instructionFrameBorder, f.y + instructionFrameBorder, f.w - 2 * instructionFrameBorder,
            f.h - 2 * instructionFrameBorder};
}

}  // namespace panelGeometry
