#include "shell/archive_install.h"

#include "archive/archive_key.h"
#include "archive/archived_file_ops.h"
#include "data/key_file.h"
#include "platform/kit/files.h"
#include "platform/sys/file_ops.h"

namespace {

void useArchive(int use) { setKitFileOps(use ? &ArchivedFileOps : nullptr); }

const KitArchiveHooks hooks = {storeArchiveExtension, storeArchiveKeyText, useArchive, initArchiveLayer,
                               endArchiveLayer};

}  // namespace

void installArchiveLayer() {
    storeArchiveDefaultKeyText(keyTexts.archiveDefaultKey);
    setKitArchiveHooks(&hooks);
}
