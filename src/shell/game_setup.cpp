#include "shell/game_setup.h"

#include "data/block_io.h"
#include "data/file_names.h"
#include "data/log.h"
#include "data/settings_file.h"
#include "display/asset_paths.h"
#include "display/sprites.h"
#include "display/sound_loading.h"
#include "display/sound_sink.h"
#include "display/train_sounds.h"
#include "platform/kit/image.h"
#include "platform/kit/sound.h"
#include "platform/kit/window.h"
#include "platform/sys/clock.h"
#include "platform/sys/message_box.h"
#include "platform/sys/text.h"
#include "play/day_setup.h"
#include "play/input_keys.h"
#include "play/play_state.h"
#include "shell/game_loop.h"
#include "shell/game_screen.h"
#include "play/input_mouse.h"
#include "shell/pass_state.h"
#include "shell/screens/menu_resources.h"
#include "shell/screens/title_menu.h"
#include "shell/window_title.h"
#include "tables/global_data.h"
#include "tables/names.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"

namespace {

bool item(int n) { return menuItemFlags[n] == 1; }

int runFlgFromMenu() {
    int r = item(itemAutomatic1) ? runAutomatic1 : runManual;
    if (item(itemAutomatic2)) r = item(itemDelayRecovery) ? runAutomatic2Recovery : runAutomatic2;
    else if (item(itemDelayRecovery)) r = runManualRecovery;
    return r;
}

// The day's choices from the menu items; the sound settings go to gC.
DayChoice choiceFromMenu() {
    DayChoice c;
    c.runFlg = runFlgFromMenu();
    c.amaiFlg = item(itemLenient) ? 1 : 0;
    gC.muted = item(itemMute) ? 1 : 0;
    gC.chimeOff = 1;
    for (int p = 1; p <= menuPlatforms; ++p) c.closed[p] = item(platformItem(p));
    c.rinjiOpt = gC.rinjiOpt;
    for (int n = firstExtraItem; n <= firstExtraItem + 3; ++n)
        if (item(n)) c.rinjiOpt = n - firstExtraItem;
    c.chienTime = gC.chienTime;
    c.preset = 0;
    const bool recovery = recoveryRun(c.runFlg);
    for (int n = firstStartTimeItem; n <= lastStartItem; ++n) {
        const StartChoice& s = startChoices[n];
        if (!item(s.item)) continue;
        if (!recovery) c.preset = s.item;
        else if (!hiddenInRecovery(s.item)) c.chienTime = s.minute;
    }
    return c;
}

void refuse(const char* message) {
    logAlways(message);
    MessageBoxA(nullptr, message, windowCaption, MB_ICONINFORMATION);
}

// A chosen slot whose file is missing or lacks the magic is refused while
// the menu is still shown, before anything changes: a replay would have no
// log, and a save would leave the day to go on from the start data, looking
// like the save that was chosen. Only the magic is read here; the file
// itself is read once, when the day is chosen or loaded.
int checkSlotFile(void (*fileName)(char*, std::size_t, const char*), const char* slot, const char* refusalFormat) {
    char path[dataFileNameBytes];
    fileName(path, sizeof path, slot);
    if (fileStartsWithMagic(path)) return gameSetUpDone;
    char message[200];
    formatText(message, sizeof message, refusalFormat, slot);
    refuse(message);
    return gameSetUpBackToMenu;
}

int checkReplayLog(const char* slot) {
    return checkSlotFile(operationLogFileName, slot, "操作ログ %s がないか操作ログではないため、再現できません。");
}

constexpr char missingSave[] = "セーブデータ %s がないかセーブデータではないため、続きから始められません。";

int checkSaveSlot(const char* slot) { return checkSlotFile(saveFileName, slot, missingSave); }

int loadLoadingPicture() {
    char path[256];
    archiveAssetPath(path, sizeof path, "M99.png");
    return LoadImageFile(path, 0);
}

// The menu dissolves into the loading picture in 16 frames.
void showLoadingScreen() {
    int picture = loadLoadingPicture();
    CopyScreenToImage(0, 0, kitScreenWidth, kitScreenHeight, screenGrabImage);
    for (int border = 0; border < 256; border += 16) {
        DrawImage(0, 0, picture, 0);
        DrawImageThroughMask(0, 0, screenGrabImage, 0, blendMask, border, 255);
        FlipScreen();
    }
    releasePicture(&picture);
}

// B-01..B-05: the user's pictures when the first one loads, else the archive's.
void loadBackgrounds() {
    for (int& h : backgroundPictures) releasePicture(&h);
    char path[256];
    userAssetPath(path, sizeof path, "B-01.png");
    backgroundPictures[0] = LoadImageFile(path, 0);
    const bool user = backgroundPictures[0] != -1;
    for (int k = user ? 1 : 0; k < backgroundPictureCount; ++k) {
        char name[32];
        formatText(name, sizeof name, "B-%02d.png", k + 1);
        if (user)
            userAssetPath(path, sizeof path, name);
        else
            archiveAssetPath(path, sizeof path, name);
        backgroundPictures[k] = LoadImageFile(path, 0);
    }
}

// The title music fades out in 30 steps of 20 ms; the period music of the
// hour starts.
void startPeriodMusic() {
    const int title = soundHandle[titleMusicSlot];
    if (IsSoundPlaying(title) == 1) {
        for (int s = 29; s >= 0; --s) {
            SetSoundVolume(gC.muted != 0 ? 0 : gC.musicVolume * s * 255 / 300, title);
            WaitMilliseconds(20);
        }
    }
    StopSoundHandle(title);
    soundSink().setVolume(periodMusic.slot, musicVolumeLevel());
    soundSink().play(periodMusic.slot);
}

void logStart() {
    char line[400];
    formatText(line, sizeof line, "ゲームを開始しました。%s start:%02d:%02d  ", optionSummary, gD.gameClock / 60,
               gD.gameClock % 60);
    appendModeMarks(line, sizeof line);
    logAlways(line);
}

// The choice of the day and the log of a replay. The menu is still shown.
int chooseTheDay(const DayChoice& choice) {
    char error[256];
    if (chooseDay(choice, &gameLoop, error, sizeof error) == 0) return gameSetUpDone;
    endPassWithError(error);
    return gameSetUpFatal;
}

// The save or the start preset, once the sound worker has ended.
int loadTheDay(const DayChoice& choice) {
    char error[256];
    const int r = loadDay(choice, &gameLoop, error, sizeof error);
    if (r == setUpMissingSave) {
        // Checked when the menu was left; gone since then. The day cannot go
        // on as the save that was chosen, and the menu is already released.
        char message[200];
        formatText(message, sizeof message, missingSave, choice.save);
        endPassWithError(message);
        return gameSetUpFatal;
    }
    if (r < 0) {
        endPassWithError(error);
        return gameSetUpFatal;
    }
    return gameSetUpDone;
}

// The option summary when the menu is left, and again once the day is
// loaded: a restored game names its day as it was saved (one saved without a
// summary gets it from its settings); the first preset sets the day anew.
void nameTheDay(const DayChoice& choice, bool loaded) {
    char startText[32];
    startTextOf(startText, sizeof startText);
    if (loaded && choice.save) copyField(optionSummary, sizeof optionSummary, gC.summaryCopy, sizeof gC.summaryCopy);
    if (!loaded || !choice.save || optionSummary[0] == '\0')
        buildOptionSummary(optionSummary, sizeof optionSummary, startText);
    copyText(gC.summaryCopy, sizeof gC.summaryCopy, optionSummary);
}

}  // namespace

void startTextOf(char* out, int size) {
    int minute = startChoices[itemDefaultStart].minute;
    if (recoveryRun())
        minute = gC.chienTime;
    else
        for (const StartChoice& s : startChoices)
            if (gC.sdataFlg == presetSdataFlg + s.item) minute = s.minute;
    formatStartTime(out, static_cast<std::size_t>(size), minute);
}

void buildOptionSummary(char* out, int size, const char* startText) {
    static const char* const extraLevels[4] = {"最大，番線：[", "多，番線：[", "中，番線：[", "少，番線：["};
    const std::size_t n = static_cast<std::size_t>(size);
    copyText(out, n, recoveryRun() ? "（遅延回復，" : "（通常実行，");
    appendText(out, n, startText);
    appendText(out, n, "開始，臨時列車：");
    if (gC.rinjiOpt >= 0 && gC.rinjiOpt <= 3) appendText(out, n, extraLevels[gC.rinjiOpt]);
    for (int p = 1; p <= 11; ++p) {
        if (!platformExists(p)) appendText(out, n, "－");
        else appendText(out, n, gC.platformClosed[p] != 0 ? "×" : "○");
    }
    appendText(out, n, "]）  ");
}

int setUpGame() {
    const DayChoice base = choiceFromMenu();
    DayChoice choice = base;
    char logSlot[8] = "", saveSlot[8] = "";
    if (chosenLogSlot >= 1 && chosenLogSlot <= 10) {
        formatText(logSlot, sizeof logSlot, "%02d", chosenLogSlot);
        const int r = checkReplayLog(logSlot);
        if (r != gameSetUpDone) return r;
        choice.replay = logSlot;
    } else if (chosenSaveSlot >= 1 && chosenSaveSlot <= 11) {
        formatText(saveSlot, sizeof saveSlot, "%02d", chosenSaveSlot);
        const int r = checkSaveSlot(saveSlot);
        if (r != gameSetUpDone) return r;
        choice.save = saveSlot;
    }
    const int chosen = chooseTheDay(choice);
    if (chosen != gameSetUpDone) return chosen;

    saveEnvironment();
    logInfo("メニュー画面の表示を終了しました。");
    showLoadingScreen();
    nameTheDay(choice, false);
    programPhase = phaseGame;
    releaseMenuPictures();
    loadBackgrounds();
    titleMenu.menuPage = pageMain;
    finishSoundWorker(&soundWorker);
    logInfo("ゲーム本体の準備を完了しました。");

    const int loaded = loadTheDay(choice);
    if (loaded != gameSetUpDone) return loaded;
    nameTheDay(choice, true);
    handOverToLoop(&gameLoop);
    noticeTimer = 0;
    for (int& h : trackHover) h = 0;
    gamePacing = Pacing{};
    startBackground(gD.gameClock);
    startPeriodMusic();
    refreshWindowTitle(false);
    logStart();
    finishDaySetUp();
    return gameSetUpDone;
}
