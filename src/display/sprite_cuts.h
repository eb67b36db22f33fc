// Where every sprite and menu piece lies in its picture: one table of cuts,
// read by the sprite loading of the game and by the asset generator, so that
// the generated pictures always fit the cuts the game makes.
#pragma once
#include "tables/button_words.h"

// The pictures that are cut into pieces.
enum CutPicture : int {
    pictureAtlasA,
    pictureAtlasB,
    pictureAtlasC,
    pictureAtlasD,
    pictureAtlasUser,
    pictureAtlasT,
    pictureMenuData0,
    pictureMenuData1,  // option panel of normal runs ("MenuData1u")
    pictureMenuData3,  // option panel of delay-recovery runs ("MenuData3u")
    pictureMenuData4,
    pictureMenuData5,
    pictureMenuData6,
    pictureMenuData7,
    pictureEnd01,
    pictureEnd02,
    cutPictureCount
};

struct CutPictureInfo {
    const char* fileName;  // after the product code, e.g. "PngDataA.png"; user-only files name the user file
    bool inArchive;        // false: only a user file under "user\" exists (pictureAtlasUser)
    int width;             // size of the generated picture
    int height;
};
const CutPictureInfo& cutPictureInfo(int picture);

// The tables that hold cut handles.
enum SpriteTable : int {
    tableDestPlate,       // 0..115
    tableBoardPlate,      // 0..115
    tableBoardStrip,      // 0..115
    tableBoardDigit1,     // 0..9
    tableBoardDigit2,     // 0..9
    tableBoardDigit0,     // 0..10 (10: separator)
    tableBoardNumberMark, // 0..2 (colour 1, 2, 0)
    tableBigDigit,        // 0..10
    tableSmallDigit,      // 11 s + d: style s 0..2, digit d 0..10
    tableResultDigit,     // 11 s + d: the 24 x 24 cells the results cut into the small-digit handles
    tableTrackPlate,      // 1..39
    tableStatusPlateA,    // 0..29
    tableStatusPlateB,    // 0..29
    tableStatusPlateC,    // 0..29
    tableKindIcon,        // 0..15
    tableButtonImage,     // 0..15
    tableButtonHover,     // 0..10
    tableMarkImage,       // 0..3
    tablePanelImage,      // 0..11, panelImage entries below
    tableTrainImage,      // 0..158
    tableCarImage,        // 0..12: head marks 0..7, closed-platform labels 8..12
    tablePauseMenu,       // 0..3 heading, three buttons (atlasC)
    tableMenuParts,       // 0..15
    tableMenuPartStrip,   // 15: the bottom strip cut instead when the user's title picture loaded
    tablePausePages,      // pauseDimmer.. below (MenuData5, MenuData6)
    tableEndingPieces,    // endingSaveButton.. below (MenuData0, MenuData6)
    tableResults,         // resultsTable.. below (End01)
    tableComment,         // 0..27 (End02)
    spriteTableCount
};

// panelImage entries.
enum PanelImageEntry : int {
    panelTicker,
    panelApproach,
    panelSideTrack,
    panelPrompt,
    panelStatistics,
    panelCorner,
    panelStatisticsRecovery,
    panelRecoveryBadge,
    panelStrip1,
    panelStrip2,
    panelStrip3,
    panelTickerContinuation,
    panelImageCount
};

// buttonImage entries (buttonHover has the first eleven): the buttons of the
// siding rows first, entry = row, then these.
enum ButtonImageEntry : int {
    buttonCancel = 8,     // the prompt's no
    buttonHold,           // its yes while the train's departure is not held
    buttonRelease,        // its yes while the departure is held
    buttonTurnbackPanel,  // a turnback siding's panel background
    buttonPromptHeader,   // the instruction panel's header
    buttonMutedMark = 15  // over the mute button while muted
};
static_assert(buttonCancel == sidingButtonRows, "the siding rows' buttons come first, one a row");

// Pieces of the pause menu's list pages.
enum PausePageEntry : int {
    pauseDimmer,
    pauseSavePanel,
    pauseLogPanel,
    pauseBackHighlight,
    pauseEmptyLabel,
    pauseBand1,
    pauseBand2,
    pauseBand3,
    pausePageCount
};

// Pieces of the ending screen.
enum EndingEntry : int {
    endingSaveButton,
    endingBackButton,
    endingQuitButton,
    endingDimmer,
    endingBackHighlight,
    endingLogPanel,
    endingEmptyLabel,
    endingBand1,
    endingBand2,
    endingBand3,
    endingPieceCount
};

// Pictures of the results layer.
enum ResultsEntry : int { resultsTable, resultsNormalBoard, resultsRecoveryBoard, resultsBackdrop, resultsCount };

// Sizes of the tables (one past the highest entry).
constexpr int destPlateEntries = 116;         // the boards' plates and strips as well
constexpr int trackPlateEntries = 40;
constexpr int statusPlateTableEntries = 30;  // each of the three status plate tables
constexpr int kindIconEntries = 16;
constexpr int buttonImageEntries = 16;
constexpr int buttonHoverEntries = 11;
constexpr int markImageEntries = 4;
constexpr int trainImageEntries = 159;
constexpr int carImageEntries = 13;
constexpr int menuPartEntries = 16;
constexpr int commentEntries = 28;
constexpr int digitStyles = 3;
constexpr int digitsPerStyle = 11;

struct SpriteCut {
    short table;
    short entry;
    short picture;
    short x;
    short y;
    short w;
    short h;
};

// Every cut, in the order the sprite loading makes them.
int spriteCutCount();
const SpriteCut* spriteCuts();
// The cut of a table entry, or nullptr when the entry is never cut.
const SpriteCut* findSpriteCut(int table, int entry);
// A short name of a table, for tools and messages.
const char* spriteTableName(int table);
