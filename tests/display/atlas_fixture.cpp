#include "atlas_fixture.h"

#include "archive/archive_key.h"
#include "archive/archived_file_ops.h"
#include "data/key_file.h"
#include "display/sprites.h"
#include "platform/backend/headless/headless.h"
#include "platform/kit/file_layer.h"
#include "platform/kit/image.h"
#include "platform/kit/window.h"
#include "platform/sys/text.h"
#include "tables/names.h"
#include "tool_run.h"

#include <cstdlib>

namespace {

[[maybe_unused]] const bool registered = (registerHeadlessBackend(), true);

const KitArchiveHooks archiveLayer = {&ArchivedFileOps, storeArchiveExtension, storeArchiveKeyText, initArchiveLayer,
                                      endArchiveLayer};

}  // namespace

void AtlasTest::SetUp() {
    setenv("KH_BACKEND", "headless", 1);
    const std::string archive = builtArchive();
    if (archive.empty()) {
        skip = true;
        GTEST_SKIP() << "the asset archive is not part of this build";
    }
    dir = std::make_unique<TempDir>();
    dir->write("Re2022a-u.bin", archive);
    char error[256];
    ASSERT_EQ(loadKeyFile(KH_DEMO_KEY_FILE, &keyTexts, error, sizeof error), 0) << error;
    copyText(filePrefix, filePrefixSize, "Re2022User");
    editionYear = 2022;
    storeArchiveDefaultKeyText(keyTexts.archiveDefaultKey);
    setKitArchiveHooks(&archiveLayer);
    SetScreenMode(kitScreenWidth, kitScreenHeight, 32, 60);
    ChangeWindowMode(1);
    SetArchiveExtension("bin");
    SetUseArchive(1);
    SetArchiveKey(keyTexts.archiveKey);
    ASSERT_EQ(DxLib_Init(), 0);
    loadSprites();
}

void AtlasTest::TearDown() {
    if (skip) return;
    releaseSprites();
    if (kitRunning()) EndKit();
    setKitArchiveHooks(nullptr);
    storeArchiveDefaultKeyText(nullptr);
    dir.reset();
}
