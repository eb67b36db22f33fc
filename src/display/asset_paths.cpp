/*
 * Builds the names of asset files with formatText into the caller's buffer. Archive paths come
 * from productCode and archiveFolder, and user paths from userFolder and filePrefix.
 */
#include "display/asset_paths.h"

#include "data/file_names.h"
#include "platform/sys/text.h"
#include "tables/names.h"

const char archiveFolder[] = "a-u";
const char assetArchiveExtension[] = "bin";

void assetArchiveFileName(char* out, std::size_t size) {
    formatText(out, size, "%s%s.%s", productCode, archiveFolder, assetArchiveExtension);
}

void archiveAssetPath(char* out, std::size_t size, const char* name) {
    // The product code appears twice: once in the folder name and once before the file's own name.
    formatText(out, size, "%s%s\\%s%s", productCode, archiveFolder, productCode, name);
}

void blendMaskPath(char* out, std::size_t size) {
    formatText(out, size, "%s%s\\BlendGraphT.bmp", productCode, archiveFolder);
}

void userAssetPath(char* out, std::size_t size, const char* name) {
    formatText(out, size, "%s\\%s%s", userFolder, filePrefix, name);
}
