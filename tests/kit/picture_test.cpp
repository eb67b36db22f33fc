// Picture files: BMP thumbnails written and read back, PNG with alpha, and
// bad or oversized files refused.
#include "kit_fixture.h"

#include "platform/kit/image.h"
#include "platform/kit/picture_codec.h"

#include "platform/sys/paths.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

class PictureTest : public KitTest {
protected:
    TempDir dir;
};

TEST_F(PictureTest, ThumbnailBmpRoundTripsExactly) {
    // A 240 x 128 pattern on the screen, shrunk into a soft image as the game does.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 240; x += 8) DrawRect(x, y, x + 8, y + 1, MakeColor(x, y * 2, (x * y) & 255), 1);
    const int soft = CreateArgbSoftImage(240, 128);
    ASSERT_EQ(CopyScreenToSoftImage(0, 0, 240, 128, soft), 0);
    makeFolder("SaveData");
    ASSERT_EQ(SaveSoftImageBmp("SaveData\\ReUsersU01.bmp", soft), 0);
    const std::string bytes = dir.read("SaveData/ReUsersU01.bmp");
    EXPECT_EQ(bytes.size(), 54u + 240u * 128u * 3u);
    const int loaded = LoadImageFile("SaveData\\ReUsersU01.bmp", 0);
    ASSERT_GT(loaded, 0);
    int w = 0, h = 0;
    GetImageSize(loaded, &w, &h);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 128);
    const auto a = pixelsOf(soft, 240, 128), b = pixelsOf(loaded, 240, 128);
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i] & 0xFFFFFFu, b[i] & 0xFFFFFFu) << i;
    // Written again from the loaded picture, the file is the same bytes.
    ClearScreen();
    DrawImage(0, 0, loaded, 0);
    const int again = CreateArgbSoftImage(240, 128);
    CopyScreenToSoftImage(0, 0, 240, 128, again);
    ASSERT_EQ(SaveSoftImageBmp("second.bmp", again), 0);
    EXPECT_EQ(dir.read("second.bmp"), bytes);
}

TEST_F(PictureTest, PngKeepsItsAlpha) {
    const std::uint32_t px[4] = {0x00FF0000u, 0x80FF0000u, 0xFF00FF00u, 0x400000FFu};
    ASSERT_EQ(writePngFile("a.png", px, 2, 2, 2, true), 0);
    const int img = LoadImageFile("A.PNG", 0);  // found without regard to case
    ASSERT_GT(img, 0);
    const auto got = pixelsOf(img, 2, 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], px[i]) << i;
    fillScreen(0x0000FFu);
    DrawImage(0, 0, img, 1);
    EXPECT_EQ(pixel(0, 0), 0x0000FFu);
    EXPECT_EQ(pixel(1, 0), 0x80007Fu);
    EXPECT_EQ(pixel(0, 1), 0x00FF00u);
}

TEST_F(PictureTest, EightBitBmpMaskLoads) {
    // An 8-bit grey BMP, 3 x 2, rows padded to 4 bytes, bottom-up.
    std::string bmp(54 + 1024 + 8, '\0');
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bmp.size()));
    put32(10, 54 + 1024);
    put32(14, 40);
    put32(18, 3);
    put32(22, 2);
    bmp[26] = 1;
    bmp[28] = 8;
    for (int i = 0; i < 256; ++i) put32(54 + 4 * i, static_cast<std::uint32_t>(i * 0x010101));
    const unsigned char rows[8] = {10, 20, 30, 0, 40, 50, 60, 0};  // bottom row first
    for (int i = 0; i < 8; ++i) bmp[54 + 1024 + i] = static_cast<char>(rows[i]);
    dir.write("mask.bmp", bmp);
    const int mask = LoadBlendMaskImage("mask.bmp");
    ASSERT_GT(mask, 0);
    const auto got = pixelsOf(mask, 3, 2);
    EXPECT_EQ(got[0], 0xFF282828u);
    EXPECT_EQ(got[5], 0xFF1E1E1Eu);
}

TEST_F(PictureTest, BadFilesGiveMinusOne) {
    const std::uint32_t px[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    ASSERT_EQ(writePngFile("good.png", px, 2, 2, 2, true), 0);
    const std::string png = dir.read("good.png");
    dir.write("cut.png", png.substr(0, png.size() / 2));
    dir.write("text.png", "not a picture");
    dir.write("empty.png", "");
    std::string bmp = "BM" + std::string(52, '\0');
    bmp[14] = 40;
    bmp[18] = 10;  // 10 x 10, 24 bits, but no pixel data
    bmp[22] = 10;
    bmp[26] = 1;
    bmp[28] = 24;
    bmp[10] = 54;
    dir.write("short.bmp", bmp);
    std::string huge = bmp;
    huge[21] = 0x7F;  // width beyond any limit
    dir.write("huge.bmp", huge);
    for (const char* name : {"missing.png", "cut.png", "text.png", "empty.png", "short.bmp", "huge.bmp"})
        EXPECT_EQ(LoadImageFile(name, 0), -1) << name;
    EXPECT_GT(LoadImageFile("good.png", 0), 0);
}

TEST_F(PictureTest, UserPicturesAreCapped) {
    // 5000 x 1 is fine for the game's own pictures but too wide for one under user\.
    std::vector<std::uint32_t> wide(5000, 0xFF123456u);
    makeFolder("user");
    ASSERT_EQ(writePngFile("user/ReUserOpening.png", wide.data(), 5000, 1, 5000, true), 0);
    ASSERT_EQ(writePngFile("asset.png", wide.data(), 5000, 1, 5000, true), 0);
    EXPECT_EQ(LoadImageFile("user\\ReUserOpening.png", 0), -1);
    EXPECT_GT(LoadImageFile("asset.png", 0), 0);
    ASSERT_EQ(writePngFile("user/small.png", wide.data(), 100, 10, 100, true), 0);
    EXPECT_GT(LoadImageFile("user\\small.png", 0), 0);
}

}  // namespace
