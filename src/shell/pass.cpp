// The start-up steps of a game pass.
#include "data/debug_config.h"
#include "data/file_names.h"
#include "data/slot_lists.h"
#include "display/kit_sound_sink.h"
#include "display/sound_sink.h"
#include "data/log.h"
#include "tables/names.h"
#include "tables/settings_record.h"
#include "display/display_state.h"
#include "platform/kit/window.h"
#include "platform/sys/environment.h"
#include "platform/sys/text.h"
#include "play/pass_start.h"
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

void prepareGlobals() {
    ++passCount;
    trainCapacity = trainTableSlots;

    formatText(windowCaption, sizeof windowCaption, "【%s】 霧浜駅%d", filePrefix, editionYear);
    appendText(windowCaption, sizeof windowCaption, " 《ユーザ》");
    copyText(versionText, sizeof versionText, "Ver.1.52a");

    char message[250];
    formatText(message, sizeof message, "プログラムの実行を開始しました。(%s)", versionText);
    logAlways(message);

    SetEnvironmentVariableA("TEMP", tempFolder);
    SetEnvironmentVariableA("TMP", tempFolder);

    gC.logLevel = 0;
    dbgspd = 0;
    loadDebugConfig();

    resetPassState();
    noticeTimer = 0;
    soundWorkerBusy = 1;
    std::memset(saveSlotInfo, 0, sizeof saveSlotInfo);
    std::memset(saveSlotThumbnails, 0, sizeof saveSlotThumbnails);
    chosenSaveSlot = -1;
    chosenLogSlot = -1;
    saveListLoaded = 0;
    logListLoaded = 0;
    setSlotScanHook([] { PumpMessages(); });
    optionSummary[0] = '\0';
}

int runGamePass() {
    prepareGlobals();
    if (loadStartFiles() != 0) return -1;
    installArchiveLayer();
    setSoundSink(&kitSoundSink());
    chooseRunMonitor();
    if (setUpWindow() != 0) return -1;
    if (loadMenuResources() != 0) return -1;
    ScreenOutcome menu = runTitleMenu();
    for (;;) {
        if (menu != ScreenOutcome::startGame) return passResult(menu);
        const int setUp = setUpGame();
        if (setUp == gameSetUpBackToMenu) {
            menu = runTitleMenuAgain();
            continue;
        }
        if (setUp != gameSetUpDone) return -1;
        return runGameLoop();
    }
}
