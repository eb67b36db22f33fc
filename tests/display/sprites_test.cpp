// The sprite tables cut from the built atlases, the user files that replace
// them, and their release.
#include "atlas_fixture.h"

#include "display/sprites.h"
#include "platform/kit/image.h"
#include "platform/kit/picture_codec.h"

#include <filesystem>
#include <vector>

namespace {

// Each test gets the atlases loaded by AtlasTest; files written under dir's user folder are read
// only at the next loadSprites.
class Sprites : public AtlasTest {
protected:
    // Writes a one-colour picture under user\ (file-system path).
    void writeUserPicture(const std::string& name, int w, int h, std::uint32_t argb) {
        std::filesystem::create_directories(dir->path() + "/user");
        const std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, argb);
        // Every user file name takes the Re2022User prefix followed by the name the test passes.
        ASSERT_EQ(writePngFile((dir->path() + "/user/Re2022User" + name).c_str(), px.data(), w, h, w, true), 0);
    }
    static std::uint32_t centrePixel(int image) {
        int w = 0, h = 0;
        // An invalid handle reads as 0 instead of reading pixels, so tests on released images do
        // not fail here.
        if (GetImageSize(image, &w, &h) != 0) return 0;
        std::vector<unsigned> px(static_cast<std::size_t>(w) * h);
        readImagePixels(image, px.data(), w, h);
        return px[static_cast<std::size_t>(h / 2) * w + w / 2];
    }
};

TEST_F(Sprites, EveryCutOfTheDisplayAtlasesHasItsSizeAndItsAtlasPixels) {
    int cuts = 0;
    for (int i = 0; i < spriteCutCount(); ++i) {
        const SpriteCut& c = spriteCuts()[i];
        // Only cuts loaded by sprite loading are checked, and the user atlas's are left out since
        // that atlas is absent here.
        if (!cutBySpriteLoading(c) || c.picture == pictureAtlasUser) continue;
        ++cuts;
        const int handle = sprite(c.table, c.entry);
        int w = 0, h = 0;
        ASSERT_EQ(GetImageSize(handle, &w, &h), 0) << spriteTableName(c.table) << " " << c.entry;
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        // The sprite shares its atlas pixels: the same picture as a cut made now.
        const int again = DeriveImage(c.x, c.y, c.w, c.h, atlasHandles[c.picture]);
        EXPECT_EQ(centrePixel(handle), centrePixel(again)) << spriteTableName(c.table) << " " << c.entry;
        DeleteImage(again);
    }
    // Guards against a loop that checked no cut at all.
    EXPECT_GT(cuts, 0);
    for (int layer = 0; layer < displayLayerCount; ++layer) {
        int w = 0, h = 0;
        EXPECT_EQ(GetImageSize(layerHandles[layer], &w, &h), 0);
        EXPECT_EQ(w, 1920);
    }
    EXPECT_EQ(sprite(tableTrackPlate, 0), 0);  // never cut
}

TEST_F(Sprites, WithoutTheUserAtlasItsPlatesAreInvalidAndTheRestWorks) {
    EXPECT_EQ(atlasHandles[pictureAtlasUser], -1);
    // Plates 64 to 115 come from the user atlas, so all three tables give -1 for them while the
    // built-in plate 63 still gets a handle.
    for (int n = 64; n < 116; ++n) {
        EXPECT_EQ(sprite(tableDestPlate, n), -1) << n;
        EXPECT_EQ(sprite(tableBoardPlate, n), -1) << n;
        EXPECT_EQ(sprite(tableBoardStrip, n), -1) << n;
    }
    EXPECT_GT(sprite(tableDestPlate, 63), 0);
    EXPECT_EQ(DrawImage(0, 0, sprite(tableDestPlate, 64), 1), -1);  // draws nothing
}

TEST_F(Sprites, UserFilesReplaceTheirDefaultsWhereTheyMay) {
    writeUserPicture("PngData.png", 1024, 1024, 0xFF102030u);
    writeUserPicture("B-After.png", 1920, 1024, 0xFF405060u);
    // Atlas A keeps its default even with this file present, which the check of big digit 3 shows.
    writeUserPicture("PngDataA.png", 1312, 1024, 0xFF708090u);  // atlas A has no user file
    writeUserPicture("PngDataT.png", 1024, 1024, 0xFFA0B0C0u);
    // Read before the reload, because releaseSprites deletes this handle.
    const std::uint32_t defaultA = centrePixel(sprite(tableBigDigit, 3));
    releaseSprites();
    loadSprites();
    EXPECT_EQ(centrePixel(sprite(tableDestPlate, 70)) & 0xFFFFFFu, 0x102030u);
    EXPECT_EQ(centrePixel(layerHandles[layerAfter]) & 0xFFFFFFu, 0x405060u);
    EXPECT_EQ(centrePixel(sprite(tableBigDigit, 3)), defaultA);
    EXPECT_EQ(centrePixel(sprite(tableTrainImage, 22)) & 0xFFFFFFu, 0xA0B0C0u);
}

TEST_F(Sprites, ReleaseEmptiesTheTablesAndALoadFillsThemAgain) {
    // Kept so that after the release their size lookup must fail with -1.
    const int oldDigit = sprite(tableBigDigit, 5);
    const int oldAtlas = atlasHandles[pictureAtlasA];
    releaseSprites();
    int w, h;
    EXPECT_EQ(GetImageSize(oldDigit, &w, &h), -1);
    EXPECT_EQ(GetImageSize(oldAtlas, &w, &h), -1);
    // Every entry of every table reads 0 after the release, and every atlas handle -1.
    for (int t = 0; t < spriteTableCount; ++t)
        for (int e = 0; e < spriteTableEntries; ++e) ASSERT_EQ(sprite(t, e), 0);
    for (int a = 0; a < cutPictureCount; ++a) EXPECT_EQ(atlasHandles[a], -1);
    loadSprites();
    EXPECT_EQ(GetImageSize(sprite(tableBigDigit, 5), &w, &h), 0);
}

}  // namespace
