// Paths of the game's pictures and sounds: the archive folder of the product
// ("Re2022a-u", served from the asset archive) and the loose user files.
#pragma once
#include <cstddef>

extern const char archiveFolder[];          // "a-u"
extern const char assetArchiveExtension[];  // "bin", the asset archive file's extension

// The asset archive file beside its folder: "<product><folder>.<extension>",
// e.g. "Re2022a-u.bin".
void assetArchiveFileName(char* out, std::size_t size);

// "<product><folder>\<product><name>", e.g. "Re2022a-u\Re2022M99.png".
void archiveAssetPath(char* out, std::size_t size, const char* name);
// "<product><folder>\BlendGraphT.bmp": the screens' fade mask, the one
// picture of the folder without the product's name before its own.
void blendMaskPath(char* out, std::size_t size);
// "user\<file prefix><name>", e.g. "user\Re2022UserOpening.png".
void userAssetPath(char* out, std::size_t size, const char* name);
