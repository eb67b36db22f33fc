/*
 * Loads the station display's atlases and full-screen layers into the global handle arrays, then
 * walks the shared cut table and derives each sprite from its atlas into spriteHandles. Atlases A
 * to D and the three layers are loaded up front. The user atlas and the train atlas are loaded
 * only when the first cut from them comes up, so the cut table's order decides when they are read.
 * releaseSprites undoes the loading: tables go back to 0, and layers and display atlases go back
 * to -1.
 */
#include "display/sprites.h"

#include "display/asset_paths.h"
#include "platform/kit/image.h"
#include "tables/names.h"

// One -1 for each of the fifteen CutPicture values, meaning "not loaded"; the menu and ending
// pictures are never loaded here, so they keep it.
int atlasHandles[cutPictureCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int layerHandles[displayLayerCount] = {-1, -1, -1};
// Static storage starts at zero, so every entry that is never cut reads 0.
int spriteHandles[spriteTableCount][spriteTableEntries];

namespace {

bool isDisplayAtlas(int picture) {
    switch (picture) {
        case pictureAtlasA:
        case pictureAtlasB:
        case pictureAtlasC:
        case pictureAtlasD:
        case pictureAtlasUser:
        case pictureAtlasT: return true;
        default: return false;
    }
}

// The user file "user\<prefix><name>" when it loads, else the archive's
// "<product>a-u\<product><name>"; `userOnly` has no default file.
int loadUserFirst(const char* name, bool userFirst, bool userOnly) {
    char path[256];
    int handle = -1;
    if (userFirst || userOnly) {
        userAssetPath(path, sizeof path, name);
        handle = LoadImageFile(path, 0);
        // A user-only picture returns here even on -1, because it has no archive file to fall back
        // to.
        if (handle != -1 || userOnly) return handle;
    }
    archiveAssetPath(path, sizeof path, name);
    return LoadImageFile(path, 0);
}

void loadAtlas(int picture, bool userFirst) {
    const CutPictureInfo& info = cutPictureInfo(picture);
    // A picture with no archive copy is loaded as user-only.
    atlasHandles[picture] = loadUserFirst(info.fileName, userFirst, !info.inArchive);
}

// The train cells: the user's "PngDataT" first, else the archive's "T-all".
void loadTrainAtlas() {
    char path[256];
    // The user file has a fixed name, while the archive fallback uses the name in the picture
    // info, so loadUserFirst cannot serve both.
    userAssetPath(path, sizeof path, "PngDataT.png");
    atlasHandles[pictureAtlasT] = LoadImageFile(path, 0);
    if (atlasHandles[pictureAtlasT] != -1) return;
    archiveAssetPath(path, sizeof path, cutPictureInfo(pictureAtlasT).fileName);
    atlasHandles[pictureAtlasT] = LoadImageFile(path, 0);
}

// Layers always try the user file first and fall back to the archive.
int loadLayer(const char* name) { return loadUserFirst(name, true, false); }

}  // namespace

int sprite(int table, int entry) {
    // An out-of-range request gives 0, the same value as an entry that is never cut.
    if (table < 0 || table >= spriteTableCount || entry < 0 || entry >= spriteTableEntries) return 0;
    return spriteHandles[table][entry];
}

int cutSprite(const SpriteCut& cut, int sheet) { return DeriveImage(cut.x, cut.y, cut.w, cut.h, sheet); }

int cutSprite(int table, int entry, int sheet) {
    const SpriteCut* c = findSpriteCut(table, entry);
    // Gives -1 when the table has no cut for this entry.
    return c ? cutSprite(*c, sheet) : -1;
}

void releasePicture(int* handle) {
    // Only positive handles are deleted; 0 and -1 are just set to -1.
    if (*handle > 0) DeleteImage(*handle);
    *handle = -1;
}

bool cutBySpriteLoading(const SpriteCut& cut) {
    // Result digits and the pause menu are cut later by their own screens, from these same
    // atlases.
    return isDisplayAtlas(cut.picture) && cut.table != tableResultDigit && cut.table != tablePauseMenu;
}

int loadSprites() {
    // Atlases A and D come only from the archive; B, C and the layers prefer the user's files.
    loadAtlas(pictureAtlasA, false);
    layerHandles[layerAfter] = loadLayer("B-After.png");
    layerHandles[layerLast] = loadLayer("B-LastN.png");
    loadAtlas(pictureAtlasB, true);
    loadAtlas(pictureAtlasC, true);
    layerHandles[layerBefore] = loadLayer("B-Before.png");
    loadAtlas(pictureAtlasD, false);
    // The cut table lists the cuts in loading order; the user atlas is read
    // after the board cells, the train cells after the panels.
    bool userLoaded = false, trainLoaded = false;
    const SpriteCut* cuts = spriteCuts();
    for (int i = 0; i < spriteCutCount(); ++i) {
        const SpriteCut& c = cuts[i];
        if (!cutBySpriteLoading(c)) continue;
        // Each flag makes its atlas load exactly once, just before its first cut.
        if (c.picture == pictureAtlasUser && !userLoaded) {
            loadAtlas(pictureAtlasUser, true);
            userLoaded = true;
        }
        if (c.picture == pictureAtlasT && !trainLoaded) {
            loadTrainAtlas();
            trainLoaded = true;
        }
        spriteHandles[c.table][c.entry] = cutSprite(c, atlasHandles[c.picture]);
    }
    return 0;
}

void releaseSprites() {
    for (auto& table : spriteHandles)
        for (int& h : table) {
            // Any handle other than 0 or -1 was made by cutting, so it is deleted. Each entry then
            // returns to the never-cut value.
            if (h != 0 && h != -1) DeleteImage(h);
            h = 0;
        }
    for (int& h : layerHandles) releasePicture(&h);
    for (int picture = 0; picture < cutPictureCount; ++picture)
        if (isDisplayAtlas(picture)) releasePicture(&atlasHandles[picture]);
}
