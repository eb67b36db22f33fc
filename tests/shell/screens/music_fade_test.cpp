// The closing fade: how each screen's ground is drawn under the grab, and
// the music stopped at its end.
#include "menu_fixture.h"

#include "platform/kit/image.h"
#include "platform/kit/sound.h"
#include "shell/screens/music_fade.h"

#include <vector>

namespace {

class MusicFade : public MenuTest {};

// A ground of 16 x 16 whose pixels are all transparent (their colour green)
// over a red screen, and no grab (-1, nothing drawn through the mask): what
// the fade leaves at (5, 5), inside the ground, and at (20, 20), outside it.
TEST_F(MusicFade, EachGroundIsDrawnItsWayAndTheMusicStops) {
    constexpr unsigned red = 0xC00000, green = 0x00C000;
    const std::vector<unsigned> px(16 * 16, green);  // alpha 0
    const int ground = createImageFromPixels(px.data(), 16, 16, 1);
    ASSERT_GT(ground, 0);
    const std::vector<short> pcm(48000, 1000);
    struct Case {
        const char* what;
        FadeGround how;
        unsigned inside, outside;
    };
    const Case cases[] = {
        {"transparent: the screen shows through", FadeGround::transparent, red, red},
        {"opaque: the ground whole", FadeGround::opaque, green, red},
        {"on black: the ground whole on a black screen", FadeGround::onBlack, green, 0},
    };
    for (const Case& c : cases) {
        const int music = createSoundFromPcm(pcm.data(), static_cast<int>(pcm.size()), 1, 48000, 1);
        ASSERT_GT(music, 0);
        PlaySoundHandle(music, playTypeLoop, 1);
        DrawRect(0, 0, kitScreenWidth, kitScreenHeight, red, 1);
        fadeOutMusic(music, -1, ground, c.how);
        EXPECT_EQ(pixel(5, 5), c.inside) << c.what;
        EXPECT_EQ(pixel(20, 20), c.outside) << c.what;
        EXPECT_EQ(IsSoundPlaying(music), 0) << c.what;
        DeleteSound(music);
    }
    DeleteImage(ground);
}

}  // namespace
