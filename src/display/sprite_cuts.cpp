/*
 * Builds, once and on first use, a fixed list of sprite cuts. Each cut names a table entry and the
 * rectangle of a source picture it is cut from. Each add function appends the cuts of one atlas or
 * screen group to a CutList, and allCuts runs them in a fixed order inside a static initialiser.
 * findSpriteCut searches that list linearly. cutPictureInfo and spriteTableName turn indices into
 * picture data and table names, with fallbacks for out-of-range indices.
 */
#include "display/sprite_cuts.h"

#include <array>

namespace {

// Indexed by picture id. Each entry holds a file name, a flag and two sizes.
constexpr CutPictureInfo pictureInfos[cutPictureCount] = {
    {"PngDataA.png", true, 1312, 1024},   {"PngDataB.png", true, 976, 1024},
    {"PngDataC.png", true, 960, 908},     {"PngDataD.png", true, 658, 1024},
    {"PngData.png", false, 1024, 1024},   {"T-all.png", true, 1024, 1024},
    {"MenuData0.png", true, 1024, 1024},  {"MenuData1u.png", true, 1024, 1024},
    {"MenuData3u.png", true, 1024, 1024}, {"MenuData4.png", true, 1024, 1024},
    {"MenuData5.png", true, 1024, 1024},  {"MenuData6.png", true, 1024, 1024},
    {"MenuData7.png", true, 1024, 1024},  {"End01.png", true, 1024, 1024},
    {"End02.png", true, 800, 1008},
};

// Indexed by table id; it is read only by spriteTableName.
constexpr const char* tableNames[spriteTableCount] = {
    "destPlate",   "boardPlate",   "boardStrip",       "boardDigit1",  "boardDigit2",   "boardDigit0",
    "boardNumberMark", "bigDigit", "smallDigit",       "resultDigit",  "trackPlate",    "statusPlateA",
    "statusPlateB", "statusPlateC", "kindIcon",        "buttonImage",  "buttonHover",   "markImage",
    "panelImage",  "trainImage",   "carImage",         "pauseMenu",    "menuParts",     "menuPartStrip",
    "pausePages",  "endingPieces", "results",          "comment",
};

// Capacity of the list. add drops any cut past this count without a signal, and findSpriteCut then
// returns null for it.
constexpr int maxCuts = 1024;

struct CutList {
    std::array<SpriteCut, maxCuts> cuts{};
    int count = 0;
    void add(int table, int entry, int picture, int x, int y, int w, int h) {
        if (count >= maxCuts) return;
        // Every value is narrowed to short; the coordinates used here stay below 1400.
        cuts[count++] = SpriteCut{static_cast<short>(table), static_cast<short>(entry), static_cast<short>(picture),
                                  static_cast<short>(x),     static_cast<short>(y),     static_cast<short>(w),
                                  static_cast<short>(h)};
    }
};

// Departure-board cells: plates, strips, digits and number marks.
void addAtlasD(CutList* l) {
    // Each 32-pixel row r yields four cuts, at x 0, 146, 292 and 512: strip r, plate r, plate 32+r
    // and strip 32+r. For example r = 5 sits at y = 160.
    for (int r = 0; r < 32; ++r) {
        const int y = 32 * r;
        l->add(tableBoardStrip, r, pictureAtlasD, 0, y, 146, 32);
        l->add(tableBoardPlate, r, pictureAtlasD, 146, y, 146, 32);
        l->add(tableBoardPlate, 32 + r, pictureAtlasD, 292, y, 146, 32);
        l->add(tableBoardStrip, 32 + r, pictureAtlasD, 512, y, 146, 32);
    }
    // i runs 0..11, but digit tables 1 and 2 take entries 0..9, digit table 0 takes 0..10, and
    // number marks take 0..2. Digit table 2 sits 320 pixels below table 1, and digit table 0 sits
    // 640 below.
    for (int i = 0; i < 12; ++i) {
        const int y = 32 * i;
        if (i < 10) l->add(tableBoardDigit1, i, pictureAtlasD, 438, y, 32, 32);
        if (i < 10) l->add(tableBoardDigit2, i, pictureAtlasD, 438, y + 320, 32, 32);
        if (i <= 10) l->add(tableBoardDigit0, i, pictureAtlasD, 438, y + 640, 32, 32);
        if (i < 3) l->add(tableBoardNumberMark, i, pictureAtlasD, 470, y, 32, 32);
    }
}

// The user's plates and strips 64..115.
void addAtlasUser(CutList* l) {
    // Every one of the 32 rows yields entries 64..95. Only the first 20 rows also yield entries
    // 96..115 from the right-hand columns.
    for (int r = 0; r < 32; ++r) {
        const int y = 32 * r;
        l->add(tableBoardStrip, 64 + r, pictureAtlasUser, 0, y, 146, 32);
        l->add(tableBoardPlate, 64 + r, pictureAtlasUser, 146, y, 146, 32);
        if (r < 20) {
            l->add(tableBoardStrip, 96 + r, pictureAtlasUser, 292, y, 146, 32);
            l->add(tableBoardPlate, 96 + r, pictureAtlasUser, 438, y, 146, 32);
        }
    }
    for (int n = 64; n < destPlateEntries; ++n) {
        const int k = n - 64;
        // Five columns of 133 pixels from x 359. For example n = 71 gives k = 7, so x = 359 + 266
        // = 625 and y = 672 + 32 = 704.
        l->add(tableDestPlate, n, pictureAtlasUser, 359 + 133 * (k % 5), 672 + 32 * (k / 5), 133, 32);
    }
}

void addAtlasA(CutList* l) {
    // Four plates per 32-pixel row. For example n = 13 gives x = 133 and y = 96.
    for (int n = 0; n < 64; ++n) l->add(tableDestPlate, n, pictureAtlasA, 133 * (n % 4), 32 * (n / 4), 133, 32);
    for (int n = 0; n < digitsPerStyle; ++n) l->add(tableBigDigit, n, pictureAtlasA, 561 + 24 * n, 0, 22, 32);
    // Style s is the row at y = 512 + 16 * s. The entry numbering matches drawDigit in
    // result_board.cpp.
    for (int s = 0; s < digitStyles; ++s)
        for (int n = 0; n < digitsPerStyle; ++n)
            l->add(tableSmallDigit, digitsPerStyle * s + n, pictureAtlasA, 560 + 16 * n, 512 + 16 * s, 16, 16);
}

void addAtlasB(CutList* l) {
    // Each row index has its own y and height. Entry 10 * row + n uses n = 1..10, so entry 0 is
    // never added. For example row 2 with n = 3 gives entry 23 at x 592, y 128 and height 96.
    static constexpr int rowY[4] = {256, 0, 128, 64};
    static constexpr int rowH[4] = {96, 64, 96, 64};
    for (int n = 1; n <= 10; ++n)
        for (int row = 0; row < 4; ++row) {
            const int entry = 10 * row + n;
            if (entry >= trackPlateEntries) continue;
            l->add(tableTrackPlate, entry, pictureAtlasB, 512 + 40 * (n - 1), rowY[row], 40, rowH[row]);
        }
    // Entries 0..28 of each status table are stacked in a column. Entry 29 of each table is cut
    // separately from x 512.
    for (int n = 0; n < 29; ++n) {
        l->add(tableStatusPlateA, n, pictureAtlasB, 896, 24 * n, 80, 24);
        l->add(tableStatusPlateB, n, pictureAtlasB, 256, 32 * n, 192, 32);
        l->add(tableStatusPlateC, n, pictureAtlasB, 0, 32 * n, 192, 32);
    }
    l->add(tableStatusPlateA, 29, pictureAtlasB, 512, 576, 192, 32);
    l->add(tableStatusPlateB, 29, pictureAtlasB, 512, 544, 192, 32);
    l->add(tableStatusPlateC, 29, pictureAtlasB, 512, 512, 192, 32);
}

void addIconsAndPanels(CutList* l) {
    // Kind icons form one row of 28-pixel cells at y 360 in atlas C.
    for (int n = 0; n < kindIconEntries; ++n) l->add(tableKindIcon, n, pictureAtlasC, 512 + 28 * n, 360, 28, 24);
    l->add(tablePanelImage, panelTicker, pictureAtlasA, 0, 768, 500, 136);
    l->add(tablePanelImage, panelApproach, pictureAtlasA, 560, 256, 428, 128);
    l->add(tablePanelImage, panelSideTrack, pictureAtlasA, 560, 384, 428, 72);
    l->add(tablePanelImage, panelPrompt, pictureAtlasA, 0, 912, 680, 72);
    l->add(tablePanelImage, panelStatistics, pictureAtlasA, 0, 640, 496, 123);
    l->add(tablePanelImage, panelCorner, pictureAtlasB, 512, 768, 236, 134);
    l->add(tablePanelImage, panelStatisticsRecovery, pictureAtlasA, 512, 640, 496, 123);
    l->add(tablePanelImage, panelRecoveryBadge, pictureAtlasA, 560, 50, 200, 64);
    l->add(tablePanelImage, panelStrip1, pictureAtlasB, 512, 708, 360, 60);
    l->add(tablePanelImage, panelStrip2, pictureAtlasC, 512, 390, 272, 19);
    l->add(tablePanelImage, panelStrip3, pictureAtlasC, 384, 420, 544, 25);
    l->add(tablePanelImage, panelTickerContinuation, pictureAtlasA, 500, 768, 812, 136);
    l->add(tableButtonImage, 11, pictureAtlasA, 560, 184, 200, 72);
    l->add(tableButtonImage, 12, pictureAtlasA, 0, 986, 240, 38);
    l->add(tableButtonImage, 13, pictureAtlasA, 928, 164, 96, 36);
    l->add(tableButtonImage, 14, pictureAtlasA, 928, 128, 96, 36);
    l->add(tableButtonImage, 15, pictureAtlasA, 998, 0, 26, 26);
    for (int n = 0; n < markImageEntries; ++n) l->add(tableMarkImage, n, pictureAtlasA, 784 + 16 * n, 512, 11, 9);
    // Button entries 0..10 and their hover cells come from atlas C, side by side, while entries
    // 11..15 are cut from atlas A above.
    for (int n = 0; n <= 10; ++n) {
        l->add(tableButtonImage, n, pictureAtlasC, 768, 512 + 36 * n, 96, 36);
        l->add(tableButtonHover, n, pictureAtlasC, 864, 512 + 36 * n, 96, 36);
    }
}

// Car cells, and the head marks and closed-platform labels in the band
// below them, which the train cells leave free.
void addAtlasT(CutList* l) {
    // Train cells form a grid of 16 per row, each 64 by 96 pixels. Car cells form one row at y
    // 960.
    for (int n = 0; n < trainImageEntries; ++n) l->add(tableTrainImage, n, pictureAtlasT, 64 * (n % 16), 96 * (n / 16), 64, 96);
    for (int n = 0; n < carImageEntries; ++n) l->add(tableCarImage, n, pictureAtlasT, 64 * n, 960, 64, 64);
}

void addMenus(CutList* l) {
    struct Part {
        int picture, x, y, w, h;
    };
    static constexpr Part parts[menuPartEntries] = {
        {pictureMenuData0, 0, 0, 384, 80},     {pictureMenuData0, 0, 80, 384, 80},
        {pictureMenuData0, 0, 160, 384, 80},   {pictureMenuData0, 0, 352, 256, 48},
        {pictureMenuData0, 0, 472, 40, 40},    {pictureMenuData0, 384, 128, 640, 128},
        {pictureMenuData0, 384, 256, 640, 128}, {pictureMenuData4, 0, 256, 1024, 768},
        {pictureMenuData4, 0, 100, 1024, 52},  {pictureMenuData4, 0, 152, 1024, 52},
        {pictureMenuData4, 0, 204, 1024, 52},  {pictureMenuData0, 0, 736, 308, 32},
        {pictureMenuData0, 0, 944, 384, 80},   {pictureMenuData7, 0, 256, 1024, 768},
        {pictureMenuData7, 0, 204, 1024, 52},  {pictureMenuData1, 0, 960, 10, 10},
    };
    // The parts array gives entries 0..menuPartEntries-1 in order. Strip entry 15 is added on its
    // own afterwards.
    for (int n = 0; n < menuPartEntries; ++n)
        l->add(tableMenuParts, n, parts[n].picture, parts[n].x, parts[n].y, parts[n].w, parts[n].h);
    l->add(tableMenuPartStrip, 15, pictureMenuData1, 0, 992, 1000, 32);

    l->add(tablePauseMenu, 0, pictureAtlasC, 512, 0, 420, 56);
    l->add(tablePauseMenu, 1, pictureAtlasC, 512, 56, 420, 56);
    l->add(tablePauseMenu, 2, pictureAtlasC, 512, 112, 420, 56);
    l->add(tablePauseMenu, 3, pictureAtlasC, 602, 168, 240, 56);
    l->add(tablePausePages, pauseDimmer, pictureMenuData5, 512, 0, 512, 100);
    l->add(tablePausePages, pauseSavePanel, pictureMenuData5, 0, 256, 1024, 768);
    l->add(tablePausePages, pauseLogPanel, pictureMenuData6, 0, 256, 1024, 768);
    l->add(tablePausePages, pauseBackHighlight, pictureMenuData5, 0, 0, 256, 48);
    l->add(tablePausePages, pauseEmptyLabel, pictureMenuData5, 0, 48, 240, 52);
    l->add(tablePausePages, pauseBand1, pictureMenuData5, 0, 100, 1024, 52);
    l->add(tablePausePages, pauseBand2, pictureMenuData5, 0, 152, 1024, 52);
    l->add(tablePausePages, pauseBand3, pictureMenuData5, 0, 204, 1024, 52);

    l->add(tableEndingPieces, endingSaveButton, pictureMenuData0, 0, 864, 384, 80);
    l->add(tableEndingPieces, endingBackButton, pictureMenuData0, 0, 784, 384, 80);
    l->add(tableEndingPieces, endingQuitButton, pictureMenuData0, 0, 160, 384, 80);
    l->add(tableEndingPieces, endingDimmer, pictureMenuData0, 384, 256, 640, 128);
    l->add(tableEndingPieces, endingBackHighlight, pictureMenuData0, 0, 352, 256, 48);
    l->add(tableEndingPieces, endingLogPanel, pictureMenuData6, 0, 256, 1024, 768);
    l->add(tableEndingPieces, endingEmptyLabel, pictureMenuData6, 0, 48, 240, 52);
    l->add(tableEndingPieces, endingBand1, pictureMenuData6, 0, 100, 1024, 52);
    l->add(tableEndingPieces, endingBand2, pictureMenuData6, 0, 152, 1024, 52);
    l->add(tableEndingPieces, endingBand3, pictureMenuData6, 0, 204, 1024, 52);
}

void addResults(CutList* l) {
    l->add(tableResults, resultsTable, pictureEnd01, 0, 0, 800, 576);
    l->add(tableResults, resultsNormalBoard, pictureEnd01, 0, 600, 800, 198);
    l->add(tableResults, resultsRecoveryBoard, pictureEnd01, 0, 800, 800, 142);
    l->add(tableResults, resultsBackdrop, pictureEnd01, 820, 0, 128, 128);
    // Comment lines are stacked 36 pixels apart in the second ending picture.
    for (int i = 0; i < commentEntries; ++i) l->add(tableComment, i, pictureEnd02, 0, 36 * i, 800, 36);
    // Result digits are 24-pixel cells at y = 560 + 24 * s, numbered like the small digits.
    for (int s = 0; s < digitStyles; ++s)
        for (int d = 0; d < digitsPerStyle; ++d)
            l->add(tableResultDigit, digitsPerStyle * s + d, pictureAtlasA, 560 + 24 * d, 560 + 24 * s, 24, 24);
}

const CutList& allCuts() {
    // A static local is built on the first call only. The add order fixes the list order, and
    // findSpriteCut returns the first match for a table and entry.
    static const CutList list = [] {
        CutList l;
        addAtlasD(&l);
        addAtlasUser(&l);
        addAtlasA(&l);
        addAtlasB(&l);
        addIconsAndPanels(&l);
        addAtlasT(&l);
        addMenus(&l);
        addResults(&l);
        return l;
    }();
    return list;
}

}  // namespace

const CutPictureInfo& cutPictureInfo(int picture) {
    // An out-of-range picture gets entry 0 instead of null.
    if (picture < 0 || picture >= cutPictureCount) return pictureInfos[0];
    return pictureInfos[picture];
}

int spriteCutCount() { return allCuts().count; }
const SpriteCut* spriteCuts() { return allCuts().cuts.data(); }

// A linear scan over every cut on each call; it returns null when no cut matches.
const SpriteCut* findSpriteCut(int table, int entry) {
    const CutList& l = allCuts();
    for (int i = 0; i < l.count; ++i)
        if (l.cuts[i].table == table && l.cuts[i].entry == entry) return &l.cuts[i];
    return nullptr;
}

const char* spriteTableName(int table) {
    // An out-of-range table gives "?" instead of null.
    if (table < 0 || table >= spriteTableCount) return "?";
    return tableNames[table];
}
