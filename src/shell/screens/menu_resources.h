// The pictures of the title menu and the pass: splash, backdrop, title
// picture, menu sheets and the pieces cut from them, screen grab and
// thumbnail target (the thumbnail buffer thumbnailImage is the save writer's), the blend mask; loaded with the sprites, fonts and the
// title music once the window is open. -1 marks a picture that did not load.
#pragma once

constexpr int menuSheetCount = 5;   // entries 0, 1, 3, 4 (2 holds none)
constexpr int menuPartCount = 16;
constexpr int titleMusicSlot = 1;   // soundHandle slot of the title music

extern int splashImage;
extern int screenGrabImage;
extern int thumbnailTarget;
extern int blendMask;
extern int menuSheets[menuSheetCount];
extern int backdropImage;
extern int titlePicture;
extern int menuSheet7;
extern int infoPicture;
extern int userSavePicture1;
extern int userSavePicture2;
extern int menuParts[menuPartCount];

// The title music's volume: musicVolume x 255 / 9, 0 while muted.
int titleMusicVolume();

// Loads everything the menus draw with. 0, or -1 when the splash picture is
// missing (endPassWithError).
int loadMenuResources();
// Deletes the pictures only the title menu draws with (pieces, sheets,
// information page), when the day starts.
void releaseMenuPictures();
// Deletes every handle of the pass (menu pictures, sprites, fonts, sounds)
// and sets them to -1, so that a later pass starts clean.
void releasePassResources();
// The end of the kit on every way out of a pass: waits for and joins the
// sound worker and the deferred-data worker, releases the pass's handles,
// ends the kit, purges the temporary files.
void endKitForPass();
// The way out of a pass after a fatal error once the kit runs: the message
// logged once, the kit ended as above, then shown with the error icon.
void endPassWithError(const char* message);
