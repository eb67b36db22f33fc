#include "shell/start_files.h"

#include "data/file_names.h"
#include "data/key_file.h"
#include "data/log.h"
#include "tables/names.h"
#include "data/settings_file.h"
#include "tables/settings_record.h"
#include "data/start_data.h"
#include "platform/sys/message_box.h"
#include "platform/sys/text.h"
#include "shell/pass_state.h"
#include "tables/global_data.h"
#include "sim/train_table.h"

#include <cstring>

namespace {

void clearOccupancy() {
    for (ZaisenEntry& e : gD.zaisen) {
        e.count = 0;
        e.spare = 0;
        for (ZaisenPair& p : e.pairs) p = {-1, 0};
    }
    for (i16& cars : gD.pullOutCars) cars = 0;
}

}  // namespace

int loadKeys() {
    char name[dataFileNameBytes];
    keyFileName(name, sizeof name);
    char message[256];
    if (loadKeyFile(name, &keyTexts, message, sizeof message) != 0) {
        logAlways(message);
        MessageBoxA(nullptr, message, windowCaption, MB_ICONERROR);
        return -1;
    }
    return 0;
}

int loadStartFiles() {
    resetTrainTable();
    clearOccupancy();
    std::memset(gD.delayStats, 0, sizeof gD.delayStats);
    std::memset(gD.trackStats, 0, sizeof gD.trackStats);
    // The debug configuration, read before, always decides the log level.
    const i16 level = gC.logLevel;
    loadEnvironment();
    gC.logLevel = level;
    pendingTdB = Buffer();
    return loadStartData(windowCaption) < 0 ? -1 : 0;
}

