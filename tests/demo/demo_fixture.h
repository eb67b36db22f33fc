// The demo station and timetable as data/demo has them, loaded once per test
// program; each test starts from a copy of the loaded game-data block.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "play/play_state.h"
#include "tables/names.h"
#include "tables/settings_record.h"
#include "demo_compiler.h"
#include "demo_presets.h"
#include "tables/table_locks.h"
#include "tables/global_data.h"
#include "sim/train_table.h"
#include "temp_dir.h"

struct LoadedDemo {
    int faults = -1;
    Messages messages;
    DemoData data;
    std::unique_ptr<GlobalData> station = std::make_unique<GlobalData>();
};

inline LoadedDemo& loadedDemo() {
    static LoadedDemo demo;
    if (demo.faults < 0) {
        demo.faults = loadDemoSources(KH_DEMO_DIR, &demo.data, demo.messages);
        std::memcpy(demo.station.get(), &gD, sizeof gD);
    }
    return demo;
}

// One game folder for the whole program: writing it runs most of a day.
struct GameFolder {
    std::string path;
    int result = -1;
    Messages messages;
};

inline GameFolder& gameFolder() {
    static GameFolder folder;
    if (folder.path.empty()) {
        char name[] = "/tmp/demo_presets_XXXXXX";
        folder.path = mkdtemp(name) ? name : "";
        // Removed when the program ends: every test of the program shares it.
        std::atexit([] { std::system(("rm -rf " + gameFolder().path).c_str()); });
        LoadedDemo& demo = loadedDemo();
        if (!folder.path.empty() && demo.faults == 0) {
            std::memcpy(&gD, demo.station.get(), sizeof gD);
            folder.result = writeStartDataFolder(KH_DEMO_DIR, folder.path, demo.data, folder.messages);
            if (folder.result == 0) folder.result = writePresets(folder.path, folder.messages);
        }
    }
    return folder;
}

inline std::string joined(const Messages& messages) {
    std::string all;
    for (const std::string& m : messages) all += m + "\n";
    return all;
}

class DemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(buttonsBefore, instructionButtons, sizeof buttonsBefore);
        std::strcpy(filePrefix, "TestUser");
        editionYear = editionYearDefault;
        gC = SettingsRecord{};
        gC.logLevel = 0;
        platformCount = defaultPlatformCount;
        createTableLocks();
        LoadedDemo& demo = loadedDemo();
        ASSERT_EQ(demo.faults, 0) << joined(demo.messages);
        restoreStation();
    }
    // A day set up from the demo data unpacks the station's own buttons.
    void TearDown() override { std::memcpy(instructionButtons, buttonsBefore, sizeof buttonsBefore); }
    // The empty station as loaded, with an empty train table.
    void restoreStation() {
        std::memcpy(&gD, loadedDemo().station.get(), sizeof gD);
        resetTrainTable();
        gD.trainCount = 0;
    }
    // Copies the compiled game folder into this test's own folder.
    void useGameFolder() {
        ASSERT_EQ(gameFolder().result, 0) << joined(gameFolder().messages);
        ASSERT_EQ(std::system(("cp -r " + gameFolder().path + "/. .").c_str()), 0);
    }
    TempDir dir;
    InstructionButton buttonsBefore[instructionButtonRows];
};
