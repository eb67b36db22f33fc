// The files the build generated for the asset archive: every path the game
// loads is there, pictures have the sizes the cuts and the screen need, the
// sounds decode, and the title tune is short enough for Esc to quit soon.
#include "asset_paths.h"
#include "display/sprite_cuts.h"
#include "platform/kit/picture_codec.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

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
