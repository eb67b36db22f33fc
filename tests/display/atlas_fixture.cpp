/*
 * Sets up an archived game folder and a headless kit for sprite tests. SetUp builds the folder,
 * installs the archive hooks and keys, configures and starts the kit, and then loads the sprites.
 * TearDown undoes these steps in reverse.
 */
#include "atlas_fixture.h"

#include "archive/archive_key.h"
#include "archive/archived_file_ops.h"
#include "data/key_file.h"
#include "display/sprites.h"
#include "game_folder.h"
#include "platform/backend/headless/headless.h"
#include "platform/kit/file_layer.h"
#include "platform/kit/image.h"
#include "platform/kit/window.h"

#include <cstdlib>

namespace {

// Registers the headless backend during static initialisation, before any SetUp runs.
[[maybe_unused]] const bool registered = (registerHeadlessBackend(), true);

const KitArchiveHooks archiveLayer = {&ArchivedFileOps, storeArchiveExtension, storeArchiveKeyText, initArchiveLayer,
                                      endArchiveLayer};

}  // namespace

void AtlasTest::SetUp() {
    GameFolder folder = archiveGameFolder(KH_DEMO_KEY_FILE);
    if (!folder.dir) {
        // This is set before skipping because TearDown still runs and must not release what was
        // never loaded.
        skip = true;
        GTEST_SKIP() << "the asset archive is not part of this build";
    }
    dir = std::move(folder.dir);
    ASSERT_EQ(folder.error, "");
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
