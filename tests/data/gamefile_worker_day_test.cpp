// A whole day with the deferred-data worker on its own thread while the step
// runs: the merge lands on the same tick as with the worker run inline, so
// every minute's state is the same. Restored games run the same way with
// their tsB block.
#include "data_worker_day.h"
#include "step_day_station.h"
#include "data/data_worker.h"
#include "data/game_file.h"
#include "data/key_file.h"
#include "tables/names.h"
#include "tables/settings_record.h"
#include "data/start_data.h"
#include "platform/sys/clock.h"
#include "tables/table_locks.h"
#include "platform/sys/paths.h"
#include "sim/game_clock.h"
#include "sim/step.h"
#include "play/day_run.h"
#include "sim/train_table.h"
#include "start_data_fixture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Minutes {
    std::vector<std::uint64_t> hashes;
    int saveAt = -1;
};

void collect(void* c, int minute) {
    auto* m = static_cast<Minutes*>(c);
    m->hashes.push_back(simulationStateHash());
    if (minute == m->saveAt) {
        EXPECT_EQ(saveGameFile("04", "", false), 0);
    }
}

class WorkerDayTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::strcpy(filePrefix, "TestUser");
        gC = SettingsRecord{};
        platformCount = defaultPlatformCount;
        closedPlatformCount = 0;
        extraTicksPerMinute = 3;
        createTableLocks();
        makeFolder("SaveData");
        setClockHooks(ClockHooks{nullptr, [](int) {}});
        resetTrainTable();
        writeWorkerDayStartData(WorkerDayPlan{48, 20, 2, 11});
        installDataWorker();
    }
    void TearDown() override {
        removeDataWorker();
        setClockHooks(ClockHooks{nullptr, nullptr});
        gC = SettingsRecord{};
    }
    // One day from the start data, or from save slot "04".
    Minutes runDayFrom(bool inlineWorker, bool restore, int saveAt = -1) {
        Minutes m;
        m.saveAt = saveAt;
        loadWorkerDay(restore);
        setDataWorkerInline(inlineWorker);
        runWorkerDay(restore ? gD.gameClock + 55 : 230, &m, collect);
        EXPECT_EQ(dataWorkerDone.load(), 1);
        EXPECT_EQ(pendingTdB.size, 0);
        EXPECT_EQ(pendingTsB.size, 0);
        return m;
    }
    TempDir dir;
};

TEST_F(WorkerDayTest, ThreadedWorkerGivesTheSameDayAsTheInlineOne) {
    const Minutes inlineRun = runDayFrom(true, false, 400);
    EXPECT_GT(tsBCount, 0);  // the restored days below have a tsB block
    EXPECT_EQ(runDayFrom(false, false).hashes, inlineRun.hashes);

    const Minutes restoredInline = runDayFrom(true, true);
    const Minutes restoredThread = runDayFrom(false, true);
    EXPECT_EQ(restoredThread.hashes, restoredInline.hashes);
}

}  // namespace
