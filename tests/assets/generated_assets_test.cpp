// The files the build generated for the asset archive: every path the game
// loads is there, pictures have the sizes the cuts and the screen need, the
// sounds decode, the title tune is short enough for Esc to quit soon, and the
// delay-recovery hint of the option panel stands clear of its lines and items.
#include "asset_paths.h"
#include "display/sprite_cuts.h"
#include "platform/kit/image_table.h"
#include "platform/kit/picture_codec.h"
#include "tables/menu_boxes.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The folder assetgen fills during the build, beside the test programs.
std::string assetFolder() {
    const char* bin = std::getenv("KH_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/../assets/Re2022a-u/";
}

std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool built() { return !readAll(assetFolder() + "Re2022M99.png").empty(); }

double oggSeconds(const std::string& path) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return -1;
    const double s = ov_time_total(&vf, -1);
    ov_clear(&vf);
    return s;
}

}  // namespace

TEST(GeneratedAssets, EveryLoadedPathExistsWithItsSize) {
    if (!built()) GTEST_SKIP() << "the asset archive is not part of this build";
    for (const AssetPath& p : assetPaths()) {
        const std::vector<std::uint8_t> bytes = readAll(assetFolder() + p.name);
        ASSERT_FALSE(bytes.empty()) << p.name;
        if (p.name.ends_with(".png")) {
            auto pixels = decodePng(bytes.data(), bytes.size(), assetPictureLimits);
            ASSERT_NE(pixels, nullptr) << p.name;
            if (p.width) {
                EXPECT_EQ(pixels->w, p.width) << p.name;
                EXPECT_EQ(pixels->h, p.height) << p.name;
            }
        } else if (p.name.ends_with(".bmp")) {
            EXPECT_NE(decodeBmp(bytes.data(), bytes.size(), assetPictureLimits), nullptr) << p.name;
        }
    }
}

TEST(GeneratedAssets, CutPicturesHaveTheTableSizes) {
    if (!built()) GTEST_SKIP() << "the asset archive is not part of this build";
    for (int picture = 0; picture < cutPictureCount; ++picture) {
        const CutPictureInfo& info = cutPictureInfo(picture);
        if (!info.inArchive) continue;
        const std::vector<std::uint8_t> bytes = readAll(assetFolder() + "Re2022" + info.fileName);
        auto pixels = decodePng(bytes.data(), bytes.size(), assetPictureLimits);
        ASSERT_NE(pixels, nullptr) << info.fileName;
        EXPECT_EQ(pixels->w, info.width) << info.fileName;
        EXPECT_EQ(pixels->h, info.height) << info.fileName;
    }
}

TEST(GeneratedAssets, SoundsDecodeAndTheTitleTuneIsShort) {
    if (!built()) GTEST_SKIP() << "the asset archive is not part of this build";
    const double title = oggSeconds(assetFolder() + "Re2022tr01u.ogg");
    EXPECT_GT(title, 5.0);
    EXPECT_LT(title, 20.0);
    for (int n = 2; n <= 32; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Re2022tr%02d.ogg", n);
        EXPECT_GT(oggSeconds(assetFolder() + name), 0.2) << name;
    }
}

namespace {

// The red ink of the delay-recovery hint, at any coverage of its glyphs.
bool hintInk(std::uint32_t argb) {
    const int a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return a > 0 && r > 2 * g + 8 && r > 2 * b + 8;
}

}  // namespace

// The option panel of delay-recovery runs (drawn at (905, 216) over the
// title menu) holds the only red text of its picture, the hint on the start
// times: no divider or other text crosses or touches its box, and it lies
// in the panel's first box, clear of every item of the menu.
TEST(GeneratedAssets, TheRecoveryHintStandsClearOfTheLinesAndItems) {
    if (!built()) GTEST_SKIP() << "the asset archive is not part of this build";
    const std::vector<std::uint8_t> bytes = readAll(assetFolder() + "Re2022" + cutPictureInfo(pictureMenuData3).fileName);
    auto pixels = decodePng(bytes.data(), bytes.size(), assetPictureLimits);
    ASSERT_NE(pixels, nullptr);
    const int w = pixels->w, h = pixels->h;
    auto at = [&](int x, int y) { return pixels->px[static_cast<std::size_t>(y) * w + x]; };
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (hintInk(at(x, y))) left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    ASSERT_GE(right, 0) << "no hint drawn";
    EXPECT_LT(bottom - top, 60) << "red ink beyond the hint";
    // Within two pixels of the hint's ink, nothing but the hint is drawn.
    constexpr int margin = 2;
    int foreign = 0, firstX = -1, firstY = -1;
    for (int y = std::max(top - margin, 0); y <= std::min(bottom + margin, h - 1); ++y)
        for (int x = std::max(left - margin, 0); x <= std::min(right + margin, w - 1); ++x)
            if (at(x, y) >> 24 && !hintInk(at(x, y)) && foreign++ == 0) firstX = x, firstY = y;
    EXPECT_EQ(foreign, 0) << "other ink in the hint's box (" << left << ", " << top << ")-(" << right << ", " << bottom
                          << "), first at (" << firstX << ", " << firstY << ")";
    // On the screen: inside the first option box, clear of every item's box.
    const int sx1 = 905 + left, sy1 = 216 + top, sx2 = 905 + right, sy2 = 216 + bottom;
    EXPECT_TRUE(sx1 >= 905 && sx2 < 1865 && sy1 >= 216 && sy2 < 648);
    for (int row = 0; row <= 71; ++row) {
        const MenuItemBox& b = menuItemBoxes[row];
        if (b.hitW <= 0) continue;
        const bool apart = sx2 < b.hitX || sx1 >= b.hitX + b.hitW || sy2 < b.hitY || sy1 >= b.hitY + b.hitH;
        EXPECT_TRUE(apart) << "the hint overlaps item row " << row;
    }
}
