/*
 * Prepares a pass over a game folder. resetPassState puts the shared globals back to their
 * defaults, and loadPassFiles reads the key file, the environment and the start data.
 * openGameFolder runs both after choosing the edition's names, setting the log level in between so
 * that it survives the reset and the settings load.
 */
#include "play/pass_start.h"

#include "data/file_names.h"
#include "data/game_file.h"
#include "data/key_file.h"
#include "data/settings_file.h"
#include "data/start_data.h"
#include "display/display_state.h"
#include "platform/sys/text.h"
#include "play/day_layout.h"
#include "play/input_keys.h"
#include "play/input_pairing.h"
#include "play/play_state.h"
#include "sim/train_table.h"
#include "tables/global_data.h"
#include "tables/names.h"
#include "tables/settings_record.h"
#include "tables/table_locks.h"

void resetPassState() {
    gC.sdataFlg = 0;
    platformCount = defaultPlatformCount;
    programDataVersion = programDataVersionValue;
    applySettingDefaults(&gC);
    // chienTime is set after the defaults, so the defaults cannot override it.
    gC.chienTime = defaultChienTime;
    replayState = 0;
    replayCursor = 0;
    lastEventMinute = 0;
    resetDeferredData();
    resetInputPairing();
    gameLoop = ClockLoopState{};
    programPhase = phaseMenu;
}

int loadPassFiles(const char* caption, char* error, std::size_t errorSize) {
    if (errorSize > 0) error[0] = '\0';
    createTableLocks();
    pendingTdB = Buffer();
    char name[dataFileNameBytes];
    keyFileName(name, sizeof name);
    // A bad key file stops the load before the train table is reset.
    if (loadKeyFile(name, &keyTexts, error, errorSize) != 0) return passKeysBad;

    resetTrainTable();
    // The log level in force (the game's debug configuration, a tool's
    // option) decides the log, whatever the settings file says.
    const i16 level = gC.logLevel;
    loadEnvironment();
    gC.logLevel = level;
    if (loadStartData(caption) < 0) {
        formatText(error, errorSize, "the start data of the game folder cannot be read");
        return passStartDataBad;
    }
    applyLayoutDefaults();
    return 0;
}

int openGameFolder(const char* caption, int edition, int logLevel, char* error, std::size_t errorSize) {
    useEditionNames(edition);
    resetPassState();
    gC.logLevel = static_cast<i16>(logLevel);
    // Any loader failure becomes -1; its text is left in error.
    return loadPassFiles(caption, error, errorSize) == 0 ? 0 : -1;
}
