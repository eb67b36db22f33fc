#include "shell/start_files.h"

#include "data/key_file.h"
#include "data/log.h"
#include "tables/names.h"
#include "data/settings_file.h"
#include "tables/settings_record.h"
#include "data/start_data.h"
#include "platform/sys/message_box.h"
#include "platform/sys/text.h"
#include "play/data_conversions.h"
#include "shell/pass_state.h"
#include "tables/global_data.h"
#include "sim/train_table.h"

#include <climits>
#include <cstring>

namespace {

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

namespace {

// The clock box, plate, prompt and ticker positions of data without a layout.
void writeLayoutDefaults() {
    LayoutWords& l = gD.layout;
    l.clockBoxPos[0] = editionYear >= 2016 ? 280 : 200;
    l.clockBoxPos[1] = 570;
    l.platePos[0] = 480;
    l.platePos[1] = 11;
    l.promptPos[0] = 749;
    l.promptPos[1] = 753;
    l.tickerPanelPos[0] = 1224;
    l.tickerPanelPos[1] = 15;
}

}  // namespace

void applyLayoutDefaults() {
    if (gD.dataVersion < kindDefaultsVersion) applyKindDefaults();
    if (gD.layout.clockBoxPos[0] <= 0) writeLayoutDefaults();
    gD.destinationNames[124][0] = 0;
    gD.serviceNames[124][0] = 0;
    if (gD.serviceNameCount > 64) gD.serviceNameCount = 64;
    unpackButtonPositions();
}

void packButtonPositions() {
    LayoutWords& l = gD.layout;
    for (int row = 0; row < instructionButtonRows; ++row) {
        const InstructionButton& b = instructionButtons[row];
        if (b.x <= 0) continue;
        const long long v = (static_cast<long long>(b.x) - l.promptPos[0]) * 10000 + (b.y - l.promptPos[1]) + 10001000;
        l.packedButtonPos[row] = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<i32>(v));
    }
}

void setUpButtonPositions() {
    unpackButtonPositions();
    if (gD.layout.clockBoxPos[0] > 0) return;
    writeLayoutDefaults();
    packButtonPositions();
}
