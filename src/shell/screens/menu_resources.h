// The pictures of the title menu and the pass: splash, backdrop, title
// picture, menu sheets and the pieces cut from them, screen grab and
// thumbnail target (the thumbnail buffer thumbnailImage is the save
// writer's), the blend mask, the kept backgrounds of the title menu; loaded
// with the sprites, fonts and the title music once the window is open. -1
// marks a picture that did not load. The screens load their own pictures
// through the two loaders below.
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

// The pictures that keep the title menu's background between frames (drawn
// by title_menu_draw): the one shown and the one drawn in stages for the
// next backdrop position, each with the backdrop position it holds and the
// stages drawn so far.
struct KeptBackground {
    int image = -1;
    int scroll = 0;
    int stage = 0;
};
extern KeptBackground shownBackground;
extern KeptBackground nextBackground;

// The archive's picture <name> ("<product>a-u\<product><name>"), or -1.
int loadArchivePicture(const char* name);
// The player's picture <name> under user\ ("user\<file prefix><name>"), or -1.
int loadUserPicture(const char* name);

// The title music's volume: musicVolume x 255 / 9, 0 while muted.
int titleMusicVolume();

// Loads everything the menus draw with. 0, or -1 when the splash picture is
// missing (endPassWithError).
int loadMenuResources();
// Deletes the pictures only the title menu draws with (pieces, sheets,
// information page), when the day starts.
void releaseMenuPictures();
// Deletes the kept backgrounds and forgets what they held.
void releaseMenuBackground();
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
