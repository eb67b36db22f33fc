// The kit with its backends and media parts registered: the backend that the
// environment names, the sound part's mixer, and EndKit stopping and freeing
// what the parts hold.
#include "kit_fixture.h"
#include "test_movie.h"

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/kit/backend.h"
#include "platform/kit/image.h"
#include "platform/kit/movie.h"
#include "platform/kit/sound.h"
#include "platform/kit/text_draw.h"
#include "platform/kit/window.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

TEST(KitBackendChoice, TheEnvironmentNamesARegisteredBackendElseTheFallback) {
    registerSdlBackend();
    registerSdlBackend();  // again: no change
    struct Case {
        const char* value;  // nullptr: unset
        const char* chosen;
    };
    const Case cases[] = {
        {"headless", "headless"}, {"sdl", "sdl"},  {"HEADLESS", "sdl"},
        {"opengl", "sdl"},        {"", "sdl"},     {nullptr, "sdl"},
    };
    for (const Case& c : cases) {
        const ScopedEnv backend("KH_BACKEND", c.value);
        EXPECT_STREQ(chosenBackend().name, c.chosen) << (c.value ? c.value : "(unset)");
    }
}

class KitPartsTest : public KitTest {
protected:
    TempDir dir;
};

TEST_F(KitPartsTest, EndingStopsAndFreesSoundsFontsAndMovies) {
    std::vector<short> pcm(4800, 8000);
    const int sound = createSoundFromPcm(pcm.data(), static_cast<int>(pcm.size()), 1, 48000, 3);
    ASSERT_GT(sound, 0);
    ASSERT_EQ(PlaySoundHandle(sound, playTypeLoop), 0);
    std::vector<float> mixed(64, 0.0f);
    kitMixAudio(mixed.data(), 32);
    EXPECT_GT(mixed[0], 0.1f);  // the sound part mixes for the backend
    const int font = CreateFontToHandle(nullptr, 16, -1, fontTypeAntialiased);
    ASSERT_GT(font, 0);
    ASSERT_TRUE(writeTestMovie("m.mp4", 32, 16, 10, {0, 255}));
    const int movie = LoadImageFile("m.mp4", 0);
    ASSERT_GT(movie, 0);
    ASSERT_EQ(PlayImageMovie(movie), 0);

    ASSERT_EQ(EndKit(), 0);
    EXPECT_EQ(IsSoundPlaying(sound), -1);
    EXPECT_EQ(GetFontLineHeight(font), -1);
    EXPECT_EQ(GetImageMovieState(movie), -1);
    std::fill(mixed.begin(), mixed.end(), 1.0f);
    kitMixAudio(mixed.data(), 32);
    EXPECT_TRUE(std::all_of(mixed.begin(), mixed.end(), [](float v) { return v == 0.0f; }));
    ASSERT_EQ(DxLib_Init(), 0);  // for the fixture's end
}

}  // namespace
