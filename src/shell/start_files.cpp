#include "shell/start_files.h"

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

#include <climits>
#include <cstring>

namespace {

constexpr int kindDefaultsVersion = 1320;

struct KindDefault {
    const char* name;
    const char* prefix;
    i8 category;
    i8 colour;
};

const KindDefault kindDefaults[trainKindCount] = {
    {"普通", "普", 2, 0},     {"快速", "快", 1, 2},     {"急行", "急", 0, 1}, {"特急", "特", 0, 1},
    {"回送", "回", 3, 0},     {"試運転", "試", 3, 0},   {"単行", "単", 2, 0}, {"貨物", "貨", 2, 0},
    {"区間快速", "区", 1, 2}, {"附属", "附", -1, 0},    {"臨時", "臨", 2, 0}, {"特別快速", "速", 1, 1},
    {"", "", -1, 0},          {"", "", -1, 0},          {"", "", -1, 0},      {"", "", -1, 0},
};

// Position words come from the data: add them without overflowing.
i32 offsetPosition(i32 origin, long long delta) {
    const long long v = origin + delta;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<i32>(v);
}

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
    char name[64];
    formatText(name, sizeof name, "%sk.cnf", productCode);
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

void applyKindDefaults() {
    TrainKind* kinds = gD.trainKinds();
    for (int k = 0; k < trainKindCount; ++k) {
        copyText(kinds[k].name, 16, kindDefaults[k].name);
        copyText(kinds[k].prefix, 4, kindDefaults[k].prefix);
        kinds[k].category = kindDefaults[k].category;
        kinds[k].numberColour = kindDefaults[k].colour;
        if (k >= 12) kinds[k].boardStrip = 0;
    }
}

void unpackButtonPositions() {
    const LayoutWords& l = gD.layout;
    bool reset = false;
    for (int row = 0; row < instructionButtonRows; ++row) {
        const i32 v = l.packedButtonPos[row];
        if (v == 0) continue;
        if (!reset) {
            for (InstructionButton& b : instructionButtons) b = {-1, -1, -1, -1, -1, -1, 0, 0};
            reset = true;
        }
        InstructionButton& b = instructionButtons[row];
        b.x = offsetPosition(l.promptPos[0], v / 10000 - 1000);
        b.y = offsetPosition(l.promptPos[1], v % 10000 - 1000);
        b.w = 96;
        b.h = 36;
    }
}

void applyLayoutDefaults() {
    if (gD.dataVersion < kindDefaultsVersion) applyKindDefaults();
    LayoutWords& l = gD.layout;
    if (l.clockBoxPos[0] <= 0) {
        l.clockBoxPos[0] = editionYear >= 2016 ? 280 : 200;
        l.clockBoxPos[1] = 570;
        l.platePos[0] = 480;
        l.platePos[1] = 11;
        l.promptPos[0] = 749;
        l.promptPos[1] = 753;
        l.tickerPanelPos[0] = 1224;
        l.tickerPanelPos[1] = 15;
    }
    gD.destinationNames[124][0] = 0;
    gD.serviceNames[124][0] = 0;
    if (gD.serviceNameCount > 64) gD.serviceNameCount = 64;
    unpackButtonPositions();
}
