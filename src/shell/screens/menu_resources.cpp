/*
 * Loads and frees the pictures, fonts, sprites and title music that the menus draw with, and ends
 * the kit when a pass is over. loadMenuResources needs the splash picture first: without it the
 * pass ends with an error message. With it, the splash is flipped on screen while everything else
 * loads. releasePassResources deletes every pass handle, and endKitForPass stops the workers
 * before calling it and ending the kit.
 */
#include "shell/screens/menu_resources.h"

#include "archive/archived_file_ops.h"
#include "data/data_worker.h"
#include "data/log.h"
#include "data/game_file.h"
#include "data/slot_lists.h"
#include "data/settings_file.h"
#include "display/asset_paths.h"
#include "display/display_fonts.h"
#include "display/display_state.h"
#include "display/sound_loading.h"
#include "display/sprite_cuts.h"
#include "display/sprites.h"
#include "display/train_sounds.h"
#include "platform/kit/image.h"
#include "platform/kit/sound.h"
#include "platform/kit/text_draw.h"
#include "platform/kit/window.h"
#include "platform/sys/message_box.h"
#include "platform/sys/text.h"
#include "shell/pass_state.h"
#include "shell/screens/title_menu_state.h"
#include "tables/names.h"
#include "tables/settings_record.h"

#include <initializer_list>

// Each handle is -1 until loaded or after release; slot 2 of menuSheets is never loaded.
int splashImage = -1;
int screenGrabImage = -1;

int thumbnailTarget = -1;
int blendMask = -1;
int menuSheets[menuSheetCount] = {-1, -1, -1, -1, -1};
int backdropImage = -1;
int titlePicture = -1;
int menuSheet7 = -1;
int infoPicture = -1;
int userSavePicture1 = -1;
int userSavePicture2 = -1;
int menuParts[menuPartCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
KeptBackground shownBackground;
KeptBackground nextBackground;

namespace {

constexpr int bottomStrip = 15;

// The sheet a menu piece is cut from.
int sheetOf(int picture) {
    // Sheets 2, 6 and unknown pictures give -1, so a cut from them is made against -1.
    switch (picture) {
        case pictureMenuData0: return menuSheets[0];
        case pictureMenuData1: return menuSheets[1];
        case pictureMenuData3: return menuSheets[3];
        case pictureMenuData4: return menuSheets[4];
        case pictureMenuData7: return menuSheet7;
        default: return -1;
    }
}

// -1 when the table has no cut for the entry.
int cutPiece(int table, int entry) {
    const SpriteCut* c = findSpriteCut(table, entry);
    return c ? cutSprite(*c, sheetOf(c->picture)) : -1;
}

void loadMenuSheets() {
    char path[256];
    blendMaskPath(path, sizeof path);
    blendMask = LoadBlendMaskImage(path);
    menuSheets[0] = loadArchivePicture("MenuData0.png");
    menuSheets[1] = loadArchivePicture("MenuData1u.png");
    menuSheets[3] = loadArchivePicture("MenuData3u.png");
    menuSheets[4] = loadArchivePicture("MenuData4.png");
    backdropImage = loadArchivePicture("M00b.png");
    // The bottom strip is cut first from the standard table. If the player supplies Opening.png it
    // is cut again from the strip table, and the first cut is deleted.
    menuParts[bottomStrip] = cutPiece(tableMenuParts, bottomStrip);
    titlePicture = loadUserPicture("Opening.png");
    if (titlePicture != -1) {
        DeleteImage(menuParts[bottomStrip]);
        menuParts[bottomStrip] = cutPiece(tableMenuPartStrip, bottomStrip);
    } else {
        titlePicture = loadArchivePicture("M00u.png");
    }
    menuSheet7 = loadArchivePicture("MenuData7.png");
    // Parts 0..14; part 15 was handled above.
    for (int n = 0; n < bottomStrip; ++n) menuParts[n] = cutPiece(tableMenuParts, n);
    infoPicture = loadArchivePicture("Credits.png");
    userSavePicture1 = loadUserPicture("SavePic1.png");
    userSavePicture2 = loadUserPicture("SavePic2.png");
}

// When the game folder's path is too long for the asset archive's path, says
// so: no archive can be read from this folder, however sound it is. Both
// lengths are in the archive's unit (UTF-16: one per character). A space
// parts the added sentence from the message's closing figure, in the box,
// the log and stderr alike.
void appendFolderTooLong(char* message, std::size_t size) {
    // Adds nothing unless the folder's length in UTF-16 units is over the archive's limit.
    char archive[64];
    assetArchiveFileName(archive, sizeof archive);
    std::size_t folderUnits = 0;
    if (!archiveFolderTooLong(archive, &folderUnits)) return;
    char reason[192];
    formatText(reason, sizeof reason,
               " ゲームフォルダのパスが%zu文字あります。アーカイブはパスが%zu文字以下のフォルダからしか読めません。",
               folderUnits, archiveFolderPathMax(archive));
    appendText(message, size, reason);
}

}  // namespace

int loadArchivePicture(const char* name) {
    char path[256];
    archiveAssetPath(path, sizeof path, name);
    return LoadImageFile(path, 0);
}

int loadUserPicture(const char* name) {
    char path[256];
    userAssetPath(path, sizeof path, name);
    return LoadImageFile(path, 0);
}

int titleMusicVolume() { return musicVolumeLevel(); }

int loadMenuResources() {
    SetDrawTarget(drawTargetBackBuffer);
    SetTextureFilter(1);
    splashImage = loadArchivePicture("M99.png");
    // A negative handle means the required picture is missing or unreadable. The code is printed
    // into the message, and the kit ends before the message box appears.
    if (splashImage < 0) {
        char message[256];
        formatText(message, sizeof message, "必須ファイル：%sa.binが存在しないか異常です。%d", productCode, splashImage);
        appendFolderTooLong(message, sizeof message);
        endPassWithError(message);
        return -1;
    }
    DrawImage(0, 0, splashImage, 0);
    FlipScreen();
    screenGrabImage = CreateBlankImage(kitScreenWidth, kitScreenHeight);
    // A software ARGB image and a render target of the thumbnail size are both created.
    thumbnailImage = CreateArgbSoftImage(thumbnailWidth, thumbnailHeight);
    thumbnailTarget = CreateRenderTargetImage(thumbnailWidth, thumbnailHeight, 1);
    SetCursorVisible(1);
    SetDefaultFontSize(16);
    loadMenuSheets();
    loadSprites();
    resetDisplayState();
    createDisplayFonts();
    char path[256];
    archiveAssetPath(path, sizeof path, "tr01u.ogg");
    // The title music is loaded into its soundHandle slot, and its volume is set at once from the
    // settings.
    soundHandle[titleMusicSlot] = LoadSoundFile(path, 3, -1);
    SetSoundVolume(titleMusicVolume(), soundHandle[titleMusicSlot]);
    clearMenuItemFlags();
    return 0;
}

void releaseMenuPictures() {
    for (int& h : menuParts) releasePicture(&h);
    for (int& h : menuSheets) releasePicture(&h);
    releasePicture(&infoPicture);
    releasePicture(&splashImage);
}

void releaseMenuBackground() {
    for (KeptBackground* b : {&shownBackground, &nextBackground}) {
        releasePicture(&b->image);
        *b = KeptBackground{};
    }
}

void releasePassResources() {
    for (int* h : {&splashImage, &screenGrabImage, &thumbnailImage, &thumbnailTarget, &blendMask, &backdropImage,
                   &titlePicture, &infoPicture, &userSavePicture1, &userSavePicture2})
        releasePicture(h);
    for (int& h : menuParts) releasePicture(&h);
    for (int& h : menuSheets) releasePicture(&h);
    releasePicture(&menuSheet7);
    for (i32* lists : {saveSlotThumbnails, logSlotThumbnails})
        for (int slot = 0; slot < slotListRows; ++slot) {
            // Entries holding 0 or -1 hold no image; every entry is left as 0.
            if (lists[slot] != 0 && lists[slot] != -1) DeleteImage(lists[slot]);
            lists[slot] = 0;
        }
    releaseMenuBackground();
    releaseSprites();
    releaseDisplayFonts();
    releaseSounds();
}

void endKitForPass() {
    // Both workers may still be loading through the kit or the tables.
    finishSoundWorker(&soundWorker);
    stopDataWorker();
    releasePassResources();
    EndKit();
    purgeTempFiles();
}

// The kit is ended before the message box, so the box is shown with no kit resources left.
void endPassWithError(const char* message) {
    logAlways(message);
    endKitForPass();
    MessageBoxA(nullptr, message, windowCaption, MB_ICONERROR);
}
