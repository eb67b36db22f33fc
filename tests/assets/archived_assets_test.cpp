// The built asset archive in a game folder: every picture, sound and movie
// path the game loads resolves through the archive-backed file layer, is
// served from the archive (the game folder has no loose copies) and gives
// the bytes assetgen made.
#include "archive/archive_key.h"
#include "archive/archived_file_ops.h"
#include "asset_paths.h"
#include "data/key_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string buildDir() {
    const char* bin = std::getenv("KH_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/..";
}

std::u16string widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string readThrough(const std::u16string& path) {
    const KitFileHandle h = openArchivedFile(path.c_str(), 0, 1, 0);
    if (h == 0) return "<none>";
    std::string out;
    char buffer[1 << 15];
    for (;;) {
        const std::int64_t n = readArchivedFile(buffer, 1, sizeof buffer, h);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    closeArchivedFile(h);
    return out;
}

}  // namespace

TEST(ArchivedAssets, EveryLoadedPathIsServedFromTheBuiltArchive) {
    const std::string archive = fileBytes(buildDir() + "/gamedata/Re2022a-u.bin");
    if (archive.empty()) GTEST_SKIP() << "the asset archive is not part of this build";
    KeyTexts keys{};
    char error[256];
    ASSERT_EQ(loadKeyFile(KH_DEMO_KEY_FILE, &keys, error, sizeof error), 0) << error;

    TempDir game;
    game.write("Re2022a-u.bin", archive);
    storeArchiveDefaultKeyText(keys.archiveDefaultKey);
    storeArchiveExtension(u"bin");
    storeArchiveKeyText(keys.archiveKey);
    initArchiveLayer();
    for (const AssetPath& p : assetPaths()) {
        const std::string made = fileBytes(buildDir() + "/assets/Re2022a-u/" + p.name);
        ASSERT_FALSE(made.empty()) << p.name;
        // The game writes its paths with "\" and any letter case.
        const std::string served = readThrough(widen("Re2022a-u\\" + p.name));
        EXPECT_TRUE(served == made) << p.name << " (" << served.size() << " of " << made.size() << " bytes)";
    }
    // A name that the archive does not hold and no loose file provides.
    EXPECT_EQ(readThrough(u"Re2022a-u\\Re2022M00.png"), "<none>");
    EXPECT_FALSE(std::filesystem::exists("Re2022a-u"));
    endArchiveLayer();
    storeArchiveExtension(nullptr);
    storeArchiveKeyText(nullptr);
    storeArchiveDefaultKeyText(nullptr);
    clearKeyTexts(&keys);
}
