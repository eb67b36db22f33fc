/*
 * Closes a screen in 30 steps, each drawing the ground and then the grab through the blend mask,
 * while the music fades. Each step flips the screen and waits 10 ms before the music stops.
 */
#include "shell/screens/music_fade.h"

#include "platform/kit/image.h"
#include "platform/kit/sound.h"
#include "platform/kit/window.h"
#include "platform/sys/clock.h"
#include "shell/screens/menu_resources.h"
#include "tables/settings_record.h"

namespace {

constexpr int fadeSteps = 30;
constexpr int stepMilliseconds = 10;

void drawGround(int ground, FadeGround how) {
    if (how == FadeGround::onBlack) DrawRect(0, 0, kitScreenWidth, kitScreenHeight, MakeColor(0, 0, 0), 1);
    DrawImage(0, 0, ground, how == FadeGround::transparent ? 1 : 0);
}

}  // namespace

void fadeOutMusic(int music, int grab, int ground, FadeGround how) {
    for (int step = fadeSteps - 1; step >= 0; --step) {
        // Example: musicVolume 9 at step 29 gives 9 × 29 × 255 / 300 = 221, and step 0 gives 0.
        // The mask border then grows from 0 to 232 in steps of 8.
        SetSoundVolume(gC.muted != 0 ? 0 : gC.musicVolume * step * 255 / 300, music);
        drawGround(ground, how);
        DrawImageThroughMask(0, 0, grab, 0, blendMask, 8 * (fadeSteps - 1 - step), 255);
        FlipScreen();
        WaitMilliseconds(stepMilliseconds);
    }
    StopSoundHandle(music);
}
