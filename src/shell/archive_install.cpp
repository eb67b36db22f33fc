/*
 * Installs the archive file layer's hooks in the kit, after giving the layer its default key text.
 */
#include "shell/archive_install.h"

#include "archive/archive_key.h"
#include "archive/archived_file_ops.h"
#include "data/key_file.h"
#include "platform/kit/file_layer.h"

namespace {

// Static, so the pointer the kit keeps stays valid.
const KitArchiveHooks hooks = {&ArchivedFileOps, storeArchiveExtension, storeArchiveKeyText, initArchiveLayer,
                               endArchiveLayer};

}  // namespace

void installArchiveLayer() {
    storeArchiveDefaultKeyText(keyTexts.archiveDefaultKey);
    setKitArchiveHooks(&hooks);
}
