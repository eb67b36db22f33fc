// Save at minute k, load, run on: the live state equals that of a straight run
// of the same day, for saves before and after the deferred block's merge.
#include "step_fixture.h"

#include <cstdint>
#include <algorithm>
#include <map>
#include <vector>

#include "data_worker_day.h"
#include "data/data_worker.h"
#include "data/game_file.h"
#include "data/start_data.h"
#include "platform/sys/paths.h"
#include "play/day_run.h"
#include "sim/train_table.h"
#include "start_data_fixture.h"
#include "step_day_station.h"

namespace {

std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// The game-data block and the records in use; free slots count only as free.
std::uint64_t liveStateHash() {
    std::uint64_t h = fnv(14695981039346656037ull, &gD, sizeof gD);
    for (int t = 0; t < gD.trainCount && t < trainTableSlots; ++t) {
        if (TrainDB[t].state < 0) {
            h = fnv(h, "free", 4);
        } else {
            h = fnv(h, &TrainDB[t], sizeof(TrainRecord));
        }
    }
    return h;
}

struct DayRun {
    int saveAt = -1;
    bool saved = false;
    int savedTsB = 0;  // records the save put into tsB
    std::map<int, std::uint64_t> hashes;
};

void onMinute(void* c, int minute) {
    auto* run = static_cast<DayRun*>(c);
    run->hashes[minute] = liveStateHash();
    if (!run->saved && run->saveAt >= 0 && minute >= run->saveAt) {
        run->saved = true;
        EXPECT_EQ(saveGameFile("04", "", false), 0);
        run->savedTsB = tsBCount;
    }
}

class SaveContinueTest : public StepTest {
protected:
    void SetUp() override {
        StepTest::SetUp();
        makeFolder("SaveData");
        writeWorkerDayStartData(WorkerDayPlan{60, 15, 1, 7});  // 30 a line end: the later ones go to tsB
        setDataWorkerInline(true);
        installDataWorker();
    }
    void TearDown() override {
        removeDataWorker();
        StepTest::TearDown();
    }
    // One day from the start data, or from slot "04" when `restore`.
    DayRun runDayFrom(bool restore, int saveAt) {
        DayRun run;
        run.saveAt = saveAt;
        loadWorkerDay(restore);
        const int workerMinute = deferredBlockState.load() != 0 ? gD.gameClock + 55 : 230;
        runWorkerDay(workerMinute, &run, onMinute);
        return run;
    }
};

// The restored game gets its tsB records from its own worker 55 minutes after
// the restored clock, and the straight run its deferred start-data records at
// 03:50; from the later of the two merges on the states are the same.
TEST_F(SaveContinueTest, RestoredDayMatchesTheStraightRun) {
    const DayRun straight = runDayFrom(false, -1);
    ASSERT_FALSE(straight.hashes.empty());
    constexpr int straightMerge = 230;
    for (int k : {210, 420, 700, 1000}) {
        SCOPED_TRACE(k);
        const DayRun saving = runDayFrom(false, k);
        ASSERT_TRUE(saving.saved);
        if (k < 700) {
            EXPECT_GT(saving.savedTsB, 0);
        }
        EXPECT_EQ(saving.hashes, straight.hashes);  // saving changes nothing
        const DayRun restored = runDayFrom(true, -1);
        const int from = std::max(k + 56, straightMerge + 1);
        int compared = 0, differing = 0, first = -1;
        for (const auto& [minute, hash] : restored.hashes) {
            if (minute < from) continue;
            auto it = straight.hashes.find(minute);
            if (it == straight.hashes.end()) continue;
            ++compared;
            if (it->second != hash) {
                ++differing;
                if (first < 0) first = minute;
            }
        }
        EXPECT_EQ(differing, 0) << "compared " << compared << ", first difference at " << first << ", restored from "
                                << restored.hashes.begin()->first << " to " << restored.hashes.rbegin()->first
                                << ", straight to " << straight.hashes.rbegin()->first;
    }
}

}  // namespace
