// The game frames that the frame benchmark times and the kit tests draw on
// every row path: an opaque background, three full-screen layers with
// transparency, 200 rotated sprites, eleven boards of cells and a screen of
// text; and apart from these, the dissolve of a cross-fade (a previous
// background drawn over the background through a blend mask at half way) and
// the ending's movie frame (a picture whose pixels change, stretched opaque
// at scale 1 into its box).
#pragma once

struct FrameScene {
    int background = -1;
    int layers[3] = {-1, -1, -1};
    int sprite = -1;
    int cell = -1;
    int font = -1;
    int previous = -1;
    int mask = -1;
    int movie = -1;
};

// framePartAll is a frame without a dissolve. framePartOtherBackground
// draws the dissolve's previous background in place of the background, so
// that every tile of the screen changes.
enum FramePart { framePartBackground = 1, framePartLayers = 2, framePartSprites = 4, framePartCells = 8,
                 framePartText = 16, framePartAll = 31, framePartMasked = 32, framePartMovie = 64,
                 framePartOtherBackground = 128 };

// A scene whose layers have `semi` percent partly transparent pixels and
// `opaque` percent opaque ones; the rest are fully transparent. Needs a
// started kit.
FrameScene makeFrameScene(int semi, int opaque);
void deleteFrameScene(const FrameScene& scene);
// The worst case: every layer pixel partly transparent.
inline FrameScene makeWorstFrameScene() { return makeFrameScene(100, 0); }
// Mostly transparent layers, as the game's overlays are.
inline FrameScene makeRealisticFrameScene() { return makeFrameScene(10, 10); }
// Draws the chosen parts with the bilinear filter and presents the frame.
// From one step to the next, as from one pass of the game to the next, a
// little of the screen changes: ten of the sprites turn to and fro and the first
// line of text (a clock) changes.
void drawFrameScene(const FrameScene& scene, int parts = framePartAll, int step = 0);
