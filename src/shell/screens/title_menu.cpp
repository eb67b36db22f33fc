#include "shell/screens/title_menu.h"

#include "data/log.h"
#include "data/slot_lists.h"
#include "data/settings_file.h"
#include "display/display_state.h"
#include "display/sound_loading.h"
#include "display/sprites.h"
#include "display/train_sounds.h"
#include "platform/kit/image.h"
#include "platform/kit/sound.h"
#include "platform/kit/window.h"
#include "platform/sys/clock.h"
#include "input/kit_input.h"
#include "shell/input_menu.h"
#include "play/operation_codes.h"
#include "shell/pass_state.h"
#include "shell/screens/list_pages.h"
#include "shell/screens/menu_resources.h"
#include "shell/screens/music_fade.h"
#include "shell/screens/title_menu_draw.h"
#include "shell/termination_log.h"
#include "tables/global_data.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"

#include <algorithm>

namespace {

void setItem(int id, int on) {
    if (id >= 0 && id < menuItemCount) menuItemFlags[id] = on;
}
int item(int id) { return id >= 0 && id < menuItemCount ? menuItemFlags[id] : 0; }

// A damaged settings file must not move an item out of its group.
void clampMenuSettings() {
    gC.speedSetting = static_cast<i16>(std::clamp<int>(gC.speedSetting, settingMin, settingMax));
    gC.musicVolume = std::clamp(gC.musicVolume, settingMin, settingMax);
    gC.effectsVolume = std::clamp(gC.effectsVolume, settingMin, settingMax);
}

void updateMenuRestriction() { menuRestriction = item(itemDelayRecovery) ? recoveryRestriction : 0; }

void setRadio(int first, int last, int on) {
    for (int id = first; id <= last; ++id) setItem(id, 0);
    setItem(on, 1);
}

void fillItemsFromSettings() {
    switch (gC.runFlg) {
        case runAutomatic1: setItem(itemDefaultStart, 1), setItem(itemAutomatic1, 1); break;
        case runAutomatic2: setItem(itemDefaultStart, 1), setItem(itemAutomatic2, 1); break;
        case runAutomatic2Recovery:
            setItem(firstStartTimeItem, 1), setItem(itemAutomatic2, 1), setItem(itemDelayRecovery, 1);
            break;
        case runManual: setItem(itemDefaultStart, 1); break;
        case runManualRecovery: setItem(firstStartTimeItem, 1), setItem(itemDelayRecovery, 1); break;
        default: break;
    }
    if (gC.amaiFlg != 0) setItem(itemLenient, 1);
    setItem(firstSpeedItem + gC.speedSetting, 1);
    setItem(firstMusicItem + gC.musicVolume, 1);
    setItem(firstEffectsItem + gC.effectsVolume, 1);
    if (gC.muted != 0) setItem(itemMute, 1);
    setItem(itemChimesOff, 1);
    for (int p = 0; p <= menuPlatforms; ++p)
        if (platformExists(p) && gC.platformClosed[p] != 0) setItem(platformItem(p), 1);
    if (gC.rinjiOpt >= 0 && gC.rinjiOpt <= 3) setItem(firstExtraItem + gC.rinjiOpt, 1);
}

// The rules of the run-mode toggles after `id` was switched on.
void runModeCrossRules(int id) {
    if (id == itemAutomatic1) {
        setItem(itemAutomatic2, 0);
        setItem(itemDelayRecovery, 0);
    } else if (id == itemAutomatic2) {
        setItem(itemAutomatic1, 0);
    } else if (id == itemDelayRecovery) {
        if (item(itemAutomatic1)) setItem(itemAutomatic1, 0), setItem(itemAutomatic2, 1);
        for (const StartChoice& s : startChoices)
            if (item(s.item) && hiddenInRecovery(s.item)) setItem(s.item, 0), setItem(s.recoveryItem, 1);
    }
}

void toggleItem(int id) {
    setItem(id, item(id) ? 0 : 1);
    if (item(id)) runModeCrossRules(id);
    if (id == itemMute) {
        gC.muted = static_cast<i16>(item(itemMute));
        applyTitleMusicVolume();
    }
}

void setSpeed(int v) {
    gC.speedSetting = static_cast<i16>(std::clamp(v, settingMin, settingMax));
    setRadio(firstSpeedItem + settingMin, firstSpeedItem + settingMax, firstSpeedItem + gC.speedSetting);
}
void setMusic(int v) {
    gC.musicVolume = std::clamp(v, settingMin, settingMax);
    setRadio(firstMusicItem + settingMin, firstMusicItem + settingMax, firstMusicItem + gC.musicVolume);
    applyTitleMusicVolume();
}
void setEffects(int v) {
    gC.effectsVolume = std::clamp(v, settingMin, settingMax);
    setRadio(firstEffectsItem + settingMin, firstEffectsItem + settingMax, firstEffectsItem + gC.effectsVolume);
}

// The start choices a delay-recovery run hides are out of reach while it is chosen.
bool restrictedStart(int id) { return item(itemDelayRecovery) && hiddenInRecovery(id); }

// The keys of the extra-train radio: "-", Q, A and Z.
struct KeyItem {
    int code, item;
};
constexpr KeyItem extraTrainKeys[] = {
    {menuKeyMinus, firstExtraItem},
    {menuKeyQ, firstExtraItem + 1},
    {menuKeyA, firstExtraItem + 2},
    {menuKeyZ, lastExtraItem},
};

void mainPageKey(int code) {
    switch (code) {
        case opMute: toggleItem(itemMute); break;
        case menuKeyE: toggleItem(itemLenient); break;
        case opSpeedUp: setSpeed(gC.speedSetting + 1); break;
        case opSpeedDown: setSpeed(gC.speedSetting - 1); break;
        case opMusicUp: setMusic(gC.musicVolume + 1); break;
        case opMusicDown: setMusic(gC.musicVolume - 1); break;
        case opEffectsUp: setEffects(gC.effectsVolume + 1); break;
        case opEffectsDown: setEffects(gC.effectsVolume - 1); break;
        case opNextItem: {
            TitleMenuState& m = titleMenu;
            m.focusShown = 1;
            if (m.menuFocus == -1 || m.menuFocus == itemQuit) m.menuFocus = itemStart;
            else if (m.menuFocus == itemStart) m.menuFocus = itemSaveList;
            else if (m.menuFocus == itemSaveList) m.menuFocus = itemLogList;
            else if (m.menuFocus == itemLogList) m.menuFocus = itemQuit;
            break;
        }
        case opEscape:
            if (IsSoundPlaying(soundHandle[titleMusicSlot]) == 0) titleMenu.quitChosen = 1;
            break;
        default:
            for (const KeyItem& k : extraTrainKeys)
                if (code == k.code) actOnItem(k.item);
            // A digit is the item of its number.
            if (code >= itemDefaultStart && code <= itemDelayRecovery && !restrictedStart(code)) actOnItem(code);
            break;
    }
}

}  // namespace

void applyTitleMusicVolume() { SetSoundVolume(titleMusicVolume(), soundHandle[titleMusicSlot]); }

void openTitleMenu() {
    clampMenuSettings();
    fillItemsFromSettings();
    updateMenuRestriction();
    titleMenu = TitleMenuState{};
    titleMenu.menuPage = pageMain;
    titleMenu.menuFocus = itemStart;
    titleMenu.focusShown = 1;
    titleMenu.titleMusicDelay = 10;
}

void reopenTitleMenu() {
    const TitleMenuState before = titleMenu;
    clearMenuItemFlags();
    chosenSaveSlot = -1;
    chosenLogSlot = -1;
    forgetSlotLists();
    openTitleMenu();
    // What runs once a pass has run: the title music (started in the tenth
    // frame, or still counting down to it), the sound worker with its log
    // line (the first frame); the backdrop scrolls on from where it was.
    titleMenu.titleMusicDelay = before.titleMusicDelay;
    titleMenu.frame = before.frame;
    titleMenu.backdropScroll = before.backdropScroll;
}

void actOnItem(int id) {
    TitleMenuState& m = titleMenu;
    if (m.menuPage != pageMain) {
        listPageAction(id);
        return;
    }
    if (isStartItem(id)) {
        if (!restrictedStart(id)) setRadio(itemDefaultStart, lastStartItem, id);
    } else if (id >= firstExtraItem && id <= lastExtraItem) {
        setRadio(firstExtraItem, lastExtraItem, id);
    } else if ((id >= itemAutomatic1 && id <= itemDelayRecovery) ||
               (id >= firstPlatformItem && id <= lastPlatformItem) || id == itemMute || id == itemLenient) {
        toggleItem(id);
    } else if (id >= firstSpeedItem + settingMin && id <= firstSpeedItem + settingMax) {
        setSpeed(id - firstSpeedItem);
    } else if (id >= firstMusicItem + settingMin && id <= firstMusicItem + settingMax) {
        setMusic(id - firstMusicItem);
    } else if (id >= firstEffectsItem + settingMin && id <= firstEffectsItem + settingMax) {
        setEffects(id - firstEffectsItem);
    } else if (id == itemStart) {
        chosenSaveSlot = -1;
        chosenLogSlot = -1;
        m.startChosen = 1;
    } else if (id == itemSaveList) {
        m.menuPage = pageSaveList;
    } else if (id == itemLogList) {
        m.menuPage = pageLogList;
    } else if (id == itemInformation) {
        m.menuPage = pageInformation;
    } else if (id == itemQuit) {
        m.quitChosen = 1;
    }
}

namespace {

void quitMenu() {
    // The program ends: the sounds not loaded yet would never play, so the
    // worker stops after the sound it is loading instead of loading them all
    // first, and quitting does not wait for them. It is still waited for
    // (finishSoundWorker below, endKitForPass) before the kit ends, so the
    // kit is never ended under it.
    stopSoundWorker();
    saveEnvironment();
    releasePicture(&splashImage);
    const int copy = CreateBlankImage(kitScreenWidth, kitScreenHeight);
    CopyScreenToImage(0, 0, kitScreenWidth, kitScreenHeight, copy);
    DrawImage(0, 0, copy, 0);
    releasePicture(&titlePicture);
    const int farewell = loadArchivePicture("M97.png");
    fadeOutMusic(soundHandle[titleMusicSlot], copy, farewell, FadeGround::opaque);
    DeleteImage(copy);
    DeleteImage(farewell);
    finishSoundWorker(&soundWorker);
    logAlways("プログラムを終了しました。(メニュー)");
    WaitMilliseconds(50);
    endKitForPass();
}

void windowClosed() {
    logTerminationSignal();
    // As on quitting: no further sound is loaded, and endKitForPass waits
    // for the worker before it ends the kit.
    stopSoundWorker();
    saveEnvironment();
    logAlways("メニュー画面が閉じられました。");
    endKitForPass();
    logAlways("プログラムを強制終了しました。");
}

// About 15 ms a frame: 1 ms, then 14 ms less the frame's work.
FramePacer pacer = {MenuPacing::sinceFrameStart, 14, 0};

// The quit chosen by a key or an item ends the menu at once.
ScreenOutcome leaveWhenQuitChosen() {
    if (!titleMenu.quitChosen) return ScreenOutcome::goesOn;
    quitMenu();
    return ScreenOutcome::quit;
}

void drawFrame() {
    TitleMenuState& m = titleMenu;
    if (m.titleMusicDelay >= 0 && --m.titleMusicDelay == 0) {
        PlaySoundHandle(soundHandle[titleMusicSlot], playTypeBack, 1);
        m.titleMusicDelay = -1;
    }
    if (noticeTimer > 0) --noticeTimer;
    drawMainPage();
    // The restriction of this frame's pointer, from the items as the option
    // panel shows them (the page's hover above still showed the last one).
    updateMenuRestriction();
    if (m.menuPage != pageMain) drawListPage();
}

ScreenOutcome onKey(int code) {
    if (titleMenu.menuPage != pageMain) listPageKey(code);
    else mainPageKey(code);
    return leaveWhenQuitChosen();
}

ScreenOutcome onItem(int item) {
    actOnItem(item);
    return leaveWhenQuitChosen();
}

// The page's report; on the main page of a delay-recovery run the start
// choices it hides report nothing.
int pointerReport() {
    const int r = getMenuSelection(titleMenu.menuPage);
    const int item = r >= wholeClickOffset ? r - wholeClickOffset : r;
    if (titleMenu.menuPage == pageMain && menuRestriction == recoveryRestriction && hiddenInRecovery(item)) return -1;
    return r;
}

void beforePresent() {
    TitleMenuState& m = titleMenu;
    if (m.frame == 0) {
        logInfo("サウンドファイルのセットアップを開始します。");
        startSoundWorker(&soundWorker);
    }
    ++m.frame;
    if (m.frame % 5 == 0) m.backdropScroll = std::max(m.backdropScroll - 1, -kitScreenWidth);
}

ScreenOutcome presented() { return titleMenu.startChosen ? ScreenOutcome::startGame : ScreenOutcome::goesOn; }

ScreenOutcome closed() {
    windowClosed();
    return ScreenOutcome::windowClosed;
}

MenuScreen titleScreen() {
    MenuScreen s;
    s.input = &titleMenu;
    s.pacer = &pacer;
    s.keyMode = keyModeTitle;
    s.latch = KeyLatch::afterRelease;
    s.draw = drawFrame;
    s.key = onKey;
    s.act = onItem;
    s.pointer = pointerReport;
    s.beforePresent = beforePresent;
    s.presented = presented;
    s.closed = closed;
    return s;
}

}  // namespace

ScreenOutcome titleMenuFrame() { return menuFrame(titleScreen()); }

namespace {

// The pictures of the opening and the main page, decoded side by side while
// the opening draws the first of them.
void prefetchMenuPictures() {
    const int sheet = item(itemDelayRecovery) ? 3 : 1;
    int pictures[menuPartCount + 8] = {backdropImage, titlePicture, splashImage, blendMask, menuSheets[sheet],
                                       sprite(tableBigDigit, 1), sprite(tableTrainImage, 22),
                                       sprite(tableTrainImage, 92)};
    for (int i = 0; i < menuPartCount; ++i) pictures[8 + i] = menuParts[i];
    PrefetchImagePixels(pictures, menuPartCount + 8);
}

}  // namespace

ScreenOutcome runTitleMenu() {
    openTitleMenu();
    prefetchMenuPictures();
    dissolveIntoMenu();
    return runMenuScreen(titleScreen());
}

ScreenOutcome runTitleMenuAgain() {
    // The menu is still on the screen: no dissolve from the splash picture.
    reopenTitleMenu();
    return runMenuScreen(titleScreen());
}
