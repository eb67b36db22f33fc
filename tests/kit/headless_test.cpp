// The headless backend's frame dumps and virtual clock.
#include "kit_fixture.h"

#include "platform/backend/headless/headless.h"
#include "platform/kit/image.h"
#include "platform/kit/window.h"

#include "platform/sys/clock.h"

#include <cstdlib>
#include <vector>

namespace {

// Relative names such as next.png are read and written through this directory.
class HeadlessTest : public KitTest {
protected:
    TempDir dir;
};

TEST_F(HeadlessTest, PresentedFramesAreWrittenAsPng) {
    // Draws a filled rectangle so that the dumped frame has content to compare.
    DrawRect(10, 10, 30, 20, MakeColor(200, 100, 50), 1);
    // Arms a dump of just the next presented frame.
    headlessDumpNextFrame("next.png");
    const int before = headlessFrameCount();
    ASSERT_EQ(FlipScreen(), 0);
    EXPECT_EQ(headlessFrameCount(), before + 1);
    const int img = LoadImageFile("next.png", 0);
    ASSERT_GT(img, 0);
    std::vector<unsigned> px(static_cast<std::size_t>(kitScreenWidth) * kitScreenHeight);
    ASSERT_EQ(readImagePixels(img, px.data(), kitScreenWidth, kitScreenHeight), 0);
    // Only the colour channels are compared, leaving alpha out; a failure reports the pixel's
    // index.
    for (std::size_t i = 0; i < px.size(); ++i) ASSERT_EQ(px[i] & 0xFFFFFFu, screenPixels()[i] & 0xFFFFFFu) << i;
    // Only the next frame is dumped; with KH_FRAME_DUMP every frame is.
    dir.write("next.png", "");
    FlipScreen();
    EXPECT_EQ(dir.read("next.png"), "");
    // Taken before the flip, because the dumped file is named with the count before that flip;
    // with 5 frames already presented, the file is frame00005.png.
    const int n = headlessFrameCount();
    {
        // The variable is restored when the block ends, so later flips are not dumped.
        const ScopedEnv dump("KH_FRAME_DUMP", dir.path().c_str());
        FlipScreen();
    }
    char name[32];
    std::snprintf(name, sizeof name, "frame%05d.png", n);
    EXPECT_TRUE(dir.exists(name));
}

// A script's dump lines choose which frames KH_FRAME_DUMP receives; the
// files keep the frame's number among all frames.
TEST_F(HeadlessTest, DumpLinesPickTheFramesWritten) {
    // Each line gives a time in milliseconds and a dump count.
    dir.write("script.txt", "10 dump 3\n100 dump 0\n300 dump 1\n");
    int line = -1;
    ASSERT_EQ(headlessLoadScript((dir.path() + "/script.txt").c_str(), &line), 0);
    // The first flip in the block is frame n - 1, so the offset i - n is -1 for it and 0 for the
    // first loop flip.
    const int n = headlessFrameCount() + 1;
    {
        const ScopedEnv dump("KH_FRAME_DUMP", dir.path().c_str());
        FlipScreen();  // before the first dump line: not written
        for (int ms : {10, 0, 0, 0, 0, 0, 0, 90, 100, 100}) {
            WaitMilliseconds(ms);
            PumpMessages();
            FlipScreen();
        }
        FlipScreen();
    }
    std::vector<int> written;
    // The scan starts at n - 1 so that a wrongly written first frame would show up.
    for (int i = n - 1; i < n + 16; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame%05d.png", i);
        if (dir.exists(name)) written.push_back(i - n);
    }
    // dump 3 from time 10 writes offsets 0, 3 and 6. dump 0 at 100 writes nothing, so 7 and 8 are
    // skipped. dump 1 at 300 writes 9 and the last flip, 10.
    EXPECT_EQ(written, (std::vector<int>{0, 3, 6, 9, 10}));

    // A missing, negative or non-numeric count is rejected, and line reports 1.
    const char* bad[] = {"0 dump\n", "0 dump -2\n", "0 dump x\n"};
    for (const char* text : bad) {
        dir.write("bad.txt", text);
        EXPECT_EQ(headlessLoadScript((dir.path() + "/bad.txt").c_str(), &line), -1) << text;
        EXPECT_EQ(line, 1) << text;
    }
}

TEST_F(HeadlessTest, WaitingAdvancesTheVirtualClockOnly) {
    const int t = GetMillisecondCount();
    WaitMilliseconds(60000);  // a minute passes at once
    EXPECT_EQ(GetMillisecondCount() - t, 60000);
    WaitMilliseconds(0);
    // Zero and negative waits leave the clock where it was.
    WaitMilliseconds(-5);
    EXPECT_EQ(GetMillisecondCount() - t, 60000);
}

}  // namespace
