// The items of the menu screens and the pages they lie on, named once for
// the menus, their decoders, game set-up and the tools that click them: the
// title menu's main page (rows 0..71 of menuItemBoxes), its list pages
// (rows 84..113, which the pause menu and the ending use too), the pause
// menu's buttons, and the start choices with their start presets and the
// rule of delay-recovery runs.
#pragma once
#include <cstddef>

#include "platform/sys/text.h"

// The title menu's pages, as menuPage holds them and getMenuSelection takes
// them (the pause menu and the ending number their own pages, but read their
// lists through these).
constexpr int pageMain = 0;
constexpr int pageSaveList = 2;
constexpr int pageInformation = 3;
constexpr int pageLogList = 4;

// Main-page items. A digit key reports its digit, which is the item of the
// same number: the start choices 0..6 and the run modes 7..9.
constexpr int itemDefaultStart = 0;  // the start radio: 0 the default time, 1..6 the start times
constexpr int lastStartItem = 6;
constexpr int itemAutomatic1 = 7;
constexpr int itemAutomatic2 = 8;
constexpr int itemDelayRecovery = 9;
constexpr int firstExtraItem = 10;  // 10..13: rinjiOpt 0..3
constexpr int lastExtraItem = 13;
// The closed-platform toggles, one for each of platforms 1..11: item 14 + p
// closes platform p (1..10), item 14 platform 11 (and it stands for entry 0
// of the settings' closed flags too).
constexpr int firstPlatformItem = 14;
constexpr int lastPlatformItem = 24;
constexpr int menuPlatforms = 11;
constexpr int platformItem(int p) { return p == menuPlatforms ? firstPlatformItem : firstPlatformItem + p; }
static_assert(platformItem(menuPlatforms - 1) == lastPlatformItem);
// Item 25 + speedSetting, 35 + musicVolume, 45 + effectsVolume: the values
// 1..9 (the rows 25, 35 and 45 themselves are no items).
constexpr int firstSpeedItem = 25;
constexpr int firstMusicItem = 35;
constexpr int firstEffectsItem = 45;
constexpr int itemMute = 55;
constexpr int itemChimesOff = 56;  // always on; no hit box
constexpr int itemStart = 58;
constexpr int itemSaveList = 59;
constexpr int itemQuit = 60;
constexpr int itemLenient = 64;
constexpr int itemInformation = 65;
constexpr int itemLogList = 66;

// The list pages' items; a slot's item is its back item + the slot number.
constexpr int itemSaveBack = 84;
constexpr int itemFirstSave = 85;  // save slots 1..11: 85..95
constexpr int itemInfoBack = 98;
constexpr int itemLogBack = 100;
constexpr int itemFirstLog = 101;  // logs 1..10: 101..110 (111 stands for none)
constexpr int saveSlotsListed = 11;
constexpr int logSlotsListed = 10;

// The pause menu's buttons, as getChoiceSelection reports them (rows 0..2 of
// choiceBoxes).
constexpr int choiceSaveAndQuit = 1;
constexpr int choiceQuit = 2;
constexpr int choiceBack = 3;

// The start radio and the start presets. Choice n starts the day from start
// preset Un, which holds the day at the choice's minute; the option summary
// names the start by that minute (formatStartTime). The default time is
// choice 0, 04:20. A delay-recovery run starts at a minute of its own
// (chienTime), which only the 08:00 to 15:00 choices offer.
struct StartChoice {
    int item;
    int minute;         // the start minute of preset U<item>
    bool recovery;      // a delay-recovery run may start at this minute
    int recoveryItem;   // the choice that takes its place when a delay-recovery run is chosen
};
inline constexpr StartChoice startChoices[lastStartItem + 1] = {
    {0, 4 * 60 + 20, false, 1}, {1, 8 * 60, true, 1},   {2, 10 * 60, true, 2}, {3, 12 * 60, true, 3},
    {4, 15 * 60, true, 4},      {5, 18 * 60, false, 4}, {6, 20 * 60, false, 4},
};
constexpr int firstStartTimeItem = 1;

constexpr bool isStartItem(int item) { return item >= itemDefaultStart && item <= lastStartItem; }

// A start minute as the option summary shows it: "hh:mm".
inline void formatStartTime(char* out, std::size_t size, int minute) {
    formatText(out, size, "%02d:%02d", minute / 60, minute % 60);
}

// sdataFlg (of the settings and of an operation log's header) names the
// start preset a day started from: presetSdataFlg + n for Un, 0 for a plain
// start (which loads U0).
constexpr int presetSdataFlg = 10;
constexpr bool validSdataFlg(int flag) {
    return flag == 0 || (flag >= presetSdataFlg && flag <= presetSdataFlg + lastStartItem);
}

// While a delay-recovery run is chosen, the title menu hides the start
// choices it does not offer (0, 5 and 6): their keys and clicks do nothing
// and they are not highlighted.
constexpr bool hiddenInRecovery(int item) { return isStartItem(item) && !startChoices[item].recovery; }
// Its pointer decoder passes over the rows of the start times among them (5
// and 6) only: the default time keeps its row, so that the pointer over it
// still reports a hover, which the menu then drops as a click.
constexpr bool rowSkippedInRecovery(int row) { return hiddenInRecovery(row) && row != itemDefaultStart; }

// menuRestriction while a delay-recovery run is chosen (else 0).
constexpr int recoveryRestriction = 2;
