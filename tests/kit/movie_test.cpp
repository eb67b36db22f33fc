// Movies opened into pictures: frames follow the kit's clock, the state is 1
// while playing, and a missing or bad movie gives -1.
#include "kit_fixture.h"
#include "test_movie.h"

#include "platform/kit/image.h"
#include "platform/kit/movie.h"

#include "platform/sys/clock.h"

namespace {

class MovieTest : public KitTest {
protected:
    TempDir dir;
};

TEST_F(MovieTest, PlaysByTheClockAndEnds) {
    // 10 frames at 10 per second: dark for half a second, then bright.
    ASSERT_TRUE(writeTestMovie("ending.mp4", 64, 32, 10, {0, 0, 0, 0, 0, 255, 255, 255, 255, 255}));
    const int movie = LoadImageFile("ENDING.MP4", 0);
    ASSERT_GT(movie, 0);
    int w = 0, h = 0;
    GetImageSize(movie, &w, &h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(GetImageMovieState(movie), 0);
    EXPECT_EQ(SetImageMovieVolume(0, movie), 0);
    ASSERT_EQ(PlayImageMovie(movie), 0);
    EXPECT_EQ(GetImageMovieState(movie), 1);
    WaitMilliseconds(150);
    // Stretched again and again: the frames still move on.
    for (int again = 0; again < 3; ++again) DrawImageStretched(0, 0, 128, 64, movie, 0);
    EXPECT_LT(pixel(64, 32) & 0xFF, 40u);
    WaitMilliseconds(600);
    EXPECT_EQ(GetImageMovieState(movie), 1);
    DrawImageStretched(0, 0, 128, 64, movie, 0);
    EXPECT_GT(pixel(64, 32) & 0xFF, 215u);
    DrawImage(0, 0, movie, 0);
    EXPECT_GT(pixel(32, 16) & 0xFF, 215u);
    WaitMilliseconds(500);
    EXPECT_EQ(GetImageMovieState(movie), 0);
    // Played again from the start.
    ASSERT_EQ(PlayImageMovie(movie), 0);
    EXPECT_EQ(GetImageMovieState(movie), 1);
    DrawImage(0, 0, movie, 0);
    EXPECT_LT(pixel(32, 16) & 0xFF, 40u);
}

TEST_F(MovieTest, MissingOrBadMovieGivesMinusOne) {
    EXPECT_EQ(LoadImageFile("user\\ReUserMpgData.mp4", 0), -1);
    dir.write("bad.mp4", std::string(5000, 'x'));
    EXPECT_EQ(LoadImageFile("bad.mp4", 0), -1);
    EXPECT_EQ(GetImageMovieState(-1), -1);
    EXPECT_EQ(PlayImageMovie(-1), -1);
    // A picture is no movie.
    const unsigned px = 0xFFFFFFFFu;
    const int pic = createImageFromPixels(&px, 1, 1, 0);
    EXPECT_EQ(PlayImageMovie(pic), -1);
    EXPECT_EQ(GetImageMovieState(pic), -1);
}

}  // namespace
