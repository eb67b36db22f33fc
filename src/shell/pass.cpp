// The start-up steps of a game pass.
#include "data/debug_config.h"
#include "data/file_names.h"
#include "data/game_file.h"
#include "data/slot_lists.h"
#include "display/kit_sound_sink.h"
#include "display/sound_sink.h"
#include "data/log.h"
#include "data/settings_file.h"
#include "data/start_data.h"
#include "tables/names.h"
#include "tables/settings_record.h"
#include "display/display_state.h"
#include "platform/kit/window.h"
#include "platform/sys/environment.h"
#include "tables/table_locks.h"
#include "platform/sys/text.h"
#include "play/day_layout.h"
#include "play/input_keys.h"
#include "play/input_pairing.h"
#include "shell/archive_install.h"
#include "shell/game_loop.h"
#include "shell/game_setup.h"
#include "shell/pass_state.h"
#include "shell/screens/menu_resources.h"
#include "shell/screens/title_menu.h"
#include "shell/window_setup.h"
#include "shell/start_files.h"
#include "shell/startup.h"
#include "tables/global_data.h"

#include <cstring>

namespace {

// Resets the settings, the replay, notice and event-minute state and the sound-worker flag, and
// starts the single-line counters at -5 and minute 0.
void applyPassDefaults() {
    applySettingDefaults(&gC);
    replayState = 0;
    replayCursor = 0;
    noticeTimer = 0;
    lastEventMinute = 0;
    soundWorkerBusy = 1;
    gD.singleLineCount = -5;
    gD.singleLineNextMinute = 0;
    gD.singleLineDirection = 0;
}

}  // namespace

// Runs at the start of each pass. It counts the pass, rebuilds the caption and the version text,
// logs the start and points TEMP and TMP at the temp folder. It then reads the debug config and
// clears the layout, the slot lists, the input pairing and the operation log.
void prepareGlobals() {
    ++passCount;
    gC.sdataFlg = 0;
    trainCapacity = trainTableSlots;
    platformCount = defaultPlatformCount;

    formatText(windowCaption, sizeof windowCaption, "【%s】 霧浜駅%d", filePrefix, editionYear);
    appendText(windowCaption, sizeof windowCaption, " 《ユーザ》");
    copyText(versionText, sizeof versionText, "Ver.1.52a");
    programDataVersion = programDataVersionValue;

    char message[250];
    formatText(message, sizeof message, "プログラムの実行を開始しました。(%s)", versionText);
    logAlways(message);

    SetEnvironmentVariableA("TEMP", tempFolder);
    SetEnvironmentVariableA("TMP", tempFolder);

    gC.logLevel = 0;
    // Cleared before the debug config is loaded, so values from an earlier pass do not carry over.
    dbgspd = 0;
    loadDebugConfig();

    applyPassDefaults();

    // One call clears layout, reserved and dataVersion. The three must stay adjacent and in this
    // order in gD for this to hold.
    std::memset(&gD.layout, 0, sizeof gD.layout + sizeof gD.reserved + sizeof gD.dataVersion);

    gC.chienTime = defaultChienTime;
    resetDeferredData();
    std::memset(saveSlotInfo, 0, sizeof saveSlotInfo);
    std::memset(saveSlotThumbnails, 0, sizeof saveSlotThumbnails);
    chosenSaveSlot = -1;
    chosenLogSlot = -1;
    resetInputPairing();
    saveListLoaded = 0;
    logListLoaded = 0;
    // Slot scans pump the window's messages while they run.
    setSlotScanHook([] { PumpMessages(); });
    gD.onTimeStreak = 0;
    gD.recoveryTime = 0;
    optionSummary[0] = '\0';

    gD.opLogCount = 0;
    std::memset(gD.opLog, 0, sizeof gD.opLog);

    gameLoop = ClockLoopState{};
    programPhase = phaseMenu;
}

void createTableMutexes() {
    createTableLocks();
    pendingTdB = Buffer();
}

// The start-up steps run in a fixed order, and any failing step ends the pass with -1. After that,
// the title menu and the game set-up alternate until a day is set up and the game loop's result is
// returned, or until the menu ends the pass through passResult.
int runGamePass() {
    prepareGlobals();
    createTableMutexes();
    // The keys in force: the data key and every other key text of the files.
    if (loadKeys() != 0) return -1;
    if (loadStartFiles() != 0) return -1;
    applyLayoutDefaults();
    installArchiveLayer();
    setSoundSink(&kitSoundSink());
    chooseRunMonitor();
    if (setUpWindow() != 0) return -1;
    if (loadMenuResources() != 0) return -1;
    ScreenOutcome menu = runTitleMenu();
    for (;;) {
        if (menu != ScreenOutcome::startGame) return passResult(menu);
        const int setUp = setUpGame();
        // A refused slot shows the title menu again inside this pass, and the globals and
        // resources already loaded are kept.
        if (setUp == gameSetUpBackToMenu) {
            menu = runTitleMenuAgain();
            continue;
        }
        if (setUp != gameSetUpDone) return -1;
        return runGameLoop();
    }
}
