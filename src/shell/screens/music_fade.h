// The fade that closes a screen: the music fades out while the grab of the
// screen dissolves through the blend mask into the picture under it. The
// title menu's quit, the pause menu's and the ending's closing, and the game
// screen's dissolve into the ending all run it.
#pragma once

// How the picture under the grab is drawn in each step.
enum class FadeGround {
    transparent,  // with its transparency, over the frame before
    opaque,       // whole
    onBlack,      // whole, on a screen cleared to black
};

// 30 steps of 10 ms: `music` at musicVolume x step x 255 / 300 for the steps
// 29 down to 0 (0 while muted), `ground` drawn as `how`, the grab through
// the blend mask with its border at 8 x (29 - step); then `music` stops.
void fadeOutMusic(int music, int grab, int ground, FadeGround how);
