// The pictures a pass loads with its window (menu pictures and the display's
// sprites), their release at the end of a pass, and the user's title picture.
#include "menu_fixture.h"

#include "display/sprites.h"
#include "platform/kit/image.h"
#include "platform/kit/picture_codec.h"
#include "platform/kit/window.h"
#include "shell/screens/menu_resources.h"
#include "shell/window_setup.h"

#include <filesystem>
#include <vector>

namespace {

class MenuResources : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        if (!skip) openWindow();
    }
};

TEST_F(MenuResources, ASecondPassLoadsEveryPictureAnew) {
    const int oldDigit = sprite(tableBigDigit, 5);
    // A whole second pass: the kit ends, the monitors are numbered from 0
    // again and every picture is loaded anew.
    endKitForPass();
    int w, h;
    EXPECT_EQ(GetImageSize(oldDigit, &w, &h), -1);
    EXPECT_EQ(sprite(tableBigDigit, 5), 0);
    EXPECT_EQ(splashImage, -1);
    EXPECT_EQ(menuParts[0], -1);
    openWindow();
    EXPECT_EQ(chosenMonitor, 0);
    EXPECT_EQ(monitorCounter, 1);
    EXPECT_EQ(GetImageSize(sprite(tableBigDigit, 5), &w, &h), 0);
    EXPECT_EQ(GetImageSize(menuParts[0], &w, &h), 0);
    EXPECT_EQ(w, 384);
}

class UserTitlePicture : public MenuTest {};

TEST_F(UserTitlePicture, ReplacesTheTitleAndWidensTheBottomStrip) {
    if (skip) return;
    struct Case {
        bool userPicture;
        int titleColour;  // 0: the archive's picture
        int stripW, stripH;
    };
    for (const Case& c : {Case{false, 0, 10, 10}, Case{true, 0x336699, 1000, 32}}) {
        if (c.userPicture) {
            std::filesystem::create_directories(dir->path() + "/user");
            const std::vector<std::uint32_t> px(1920 * 1024, 0xFF000000u | c.titleColour);
            ASSERT_EQ(writePngFile((dir->path() + "/user/Re2022UserOpening.png").c_str(), px.data(), 1920, 1024,
                                   1920, true),
                      0);
        }
        openWindow();
        int w = 0, h = 0;
        ASSERT_EQ(GetImageSize(menuParts[15], &w, &h), 0);
        EXPECT_EQ(w, c.stripW);
        EXPECT_EQ(h, c.stripH);
        std::vector<unsigned> px(1920 * 1024);
        ASSERT_EQ(readImagePixels(titlePicture, px.data(), 1920, 1024), 0);
        if (c.userPicture) {
            EXPECT_EQ(px[1024 * 1920 / 2] & 0xFFFFFFu, static_cast<unsigned>(c.titleColour));
        }
        endKitForPass();
    }
}

}  // namespace
