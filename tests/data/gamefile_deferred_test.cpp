// Saves made before the start data's deferred block is merged, a save killed
// while it writes, and the worker running on its own thread.
#include "data/block_io.h"
#include "data/data_worker.h"
#include "data/game_file.h"
#include "tables/settings_record.h"
#include "data/start_data.h"
#include "game_file_fixture.h"
#include "tables/table_locks.h"
#include "start_data_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

Buffer tdBBlock(const std::vector<TrainRecord>& records) {
    const std::string plain = recordBytes(records);
    BlockLayers layers{};
    blockLayers(tagTdB, &layers);
    return encipherBlock(layers, reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
}

int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

Buffer copyOf(const Buffer& b) {
    Buffer c = makeBuffer(b.size, b.size + 1);
    std::memcpy(c.data(), b.data(), static_cast<std::size_t>(b.size));
    return c;
}

class DeferredSaveTest : public GameFileTest {
protected:
    void SetUp() override {
        GameFileTest::SetUp();
        std::vector<TrainRecord> r;
        for (int i = 0; i < 3; ++i) {
            r.push_back(makeTrain(stateScheduled, 500 + i));
            r.back().nextTime = static_cast<i16>(800 + i);
            r.back().entryLocation = 28;
        }
        r[1].extraClass = 9;  // does not run: freed by the merge
        tdB = tdBBlock(r);
        pendingTdB = copyOf(tdB);
    }
    // Restores slot "05" and runs its worker; returns the table it gives.
    std::string restored() {
        scrambleTables();
        EXPECT_EQ(loadGameFile("05"), 0);
        EXPECT_EQ(startDataWorker(), 0);
        waitForDataWorker();
        finishDataWorker();
        return liveTable();
    }
    Buffer tdB;
};

TEST_F(DeferredSaveTest, SaveBeforeTheWorkerStartsKeepsTheDeferredTrains) {
    const std::string liveBefore = snapshot();
    ASSERT_EQ(saveGameFile("05", "", false), 0);
    EXPECT_EQ(snapshot(), liveBefore);  // the running game is not changed
    EXPECT_EQ(pendingTdB.size, tdB.size);

    // The live game merges at its worker minute.
    ASSERT_EQ(startDataWorker(), 0);
    waitForDataWorker();
    finishDataWorker();
    EXPECT_EQ(gD.trainCount, 43);
    EXPECT_EQ(TrainDB[40].trainNo, 500);
    EXPECT_EQ(TrainDB[41].state, stateFree);
    const std::string merged = liveTable();
    const i16 mergedCount = gD.trainCount;

    pendingTdB = copyOf(tdB);  // the next pass reads the start data again
    EXPECT_EQ(restored(), merged);
    EXPECT_EQ(gD.trainCount, mergedCount);
    EXPECT_EQ(pendingTdB.size, 0);  // the restored game drops it
}

// A save made before the merge, restored, gives the trains of the day that
// merged first: in every run mode, with a train of class 9 already in the
// table, and with a block of no records, whose merge still frees that train.
// The save decodes the pending block itself, or waits for the worker's.
TEST_F(DeferredSaveTest, SaveBeforeTheMergeGivesTheTrainsOfTheMergedDay) {
    struct Case {
        int runFlg;
        bool emptyBlock;
        bool whileDecoding;
    };
    const Case cases[] = {{0, false, false}, {1, false, true}, {2, false, false}, {3, false, false},
                          {4, false, true},  {1, true, false}, {1, true, true},   {2, true, false}};
    std::vector<TrainRecord> records;
    for (const i32 extraClass : {0, 3, 9, 10003, 10009}) {
        records.push_back(makeTrain(stateScheduled, 600 + static_cast<int>(records.size())));
        records.back().nextTime = static_cast<i16>(820 + records.size());
        records.back().entryLocation = 29;
        records.back().extraClass = extraClass;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "runFlg " << c.runFlg << (c.emptyBlock ? ", no records" : "")
                                        << (c.whileDecoding ? ", while the worker decodes" : ""));
        resetDeferredData();
        makeGame();
        gC.runFlg = static_cast<i16>(c.runFlg);
        TrainDB[36].extraClass = 9;
        const Buffer block = tdBBlock(c.emptyBlock ? std::vector<TrainRecord>{} : records);
        pendingTdB = copyOf(block);
        if (c.whileDecoding) {
            setDataWorkerInline(false);
            ASSERT_EQ(startDataWorker(), 0);
        }
        ASSERT_EQ(saveGameFile("05", "", false), 0);
        if (!c.whileDecoding) {
            ASSERT_EQ(startDataWorker(), 0);
        }
        waitForDataWorker();
        finishDataWorker();
        setDataWorkerInline(true);
        EXPECT_EQ(TrainDB[36].state, stateFree);
        EXPECT_EQ(gD.trainCount, c.emptyBlock ? 40 : 45);
        const std::string merged = liveTable();

        pendingTdB = copyOf(block);  // the next pass reads the start data again
        EXPECT_EQ(restored(), merged);
        EXPECT_EQ(gD.trainCount, c.emptyBlock ? 40 : 45);
    }
}

TEST_F(DeferredSaveTest, SaveWhileTheWorkerDecodesWaitsForIt) {
    setDataWorkerInline(false);
    ASSERT_EQ(startDataWorker(), 0);
    EXPECT_EQ(pendingTdB.size, 0);  // handed to the worker
    ASSERT_EQ(saveGameFile("05", "", false), 0);
    EXPECT_EQ(gD.trainCount, 40);
    EXPECT_EQ(waitForDataWorker(), 0);
    finishDataWorker();
    const std::string merged = liveTable();
    setDataWorkerInline(true);
    EXPECT_EQ(restored(), merged);
}

TEST_F(DeferredSaveTest, SaveAfterTheMergeStoresTheLiveTable) {
    ASSERT_EQ(startDataWorker(), 0);
    finishDataWorker();
    const std::string merged = liveTable();
    ASSERT_EQ(saveGameFile("05", "", false), 0);
    EXPECT_EQ(restored(), merged);
}

// A writer that leaves half a temporary file and then kills the process.
int dieHalfway(const char* path, const void* data, std::size_t size) {
    char temp[256];
    std::snprintf(temp, sizeof temp, "%s.partial", path);
    for (char* p = temp; *p; ++p)
        if (*p == '\\') *p = '/';
    const int fd = ::open(temp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t w = ::write(fd, data, size / 2);
        ::close(fd);
    }
    std::raise(SIGKILL);
    return -1;
}

TEST_F(DeferredSaveTest, KilledSaveLeavesThePreviousSaveLoadable) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    pendingTdB = Buffer();
    ASSERT_EQ(saveGameFile("05", "", false), 0);
    const std::string before = dir->read("SaveData/Re2022UsersU05.bin");
    const std::string table = liveTable();
    TrainDB[0].trainNo = 4321;
    EXPECT_EXIT(
        {
            setGameFileWriter(dieHalfway);
            saveGameFile("05", "", false);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(dir->read("SaveData/Re2022UsersU05.bin"), before);
    TrainDB[0].trainNo = 1000;
    EXPECT_EQ(restored(), table);
}

TEST_F(DeferredSaveTest, FailedWriteReturnsMinusOneAndKeepsTheSlot) {
    pendingTdB = Buffer();
    ASSERT_EQ(saveGameFile("05", "", false), 0);
    const std::string before = dir->read("SaveData/Re2022UsersU05.bin");
    const std::string bmp = dir->read("SaveData/Re2022UsersU05.bmp");
    setGameFileWriter([](const char*, const void*, std::size_t) { return -1; });
    EXPECT_EQ(saveGameFile("05", "", false), -1);
    EXPECT_EQ(dir->read("SaveData/Re2022UsersU05.bin"), before);
    EXPECT_EQ(dir->read("SaveData/Re2022UsersU05.bmp"), bmp);
}

// Saves and start presets share the image and its refusal, logged for both.
TEST_F(DeferredSaveTest, TsBTooLargeForItsBlockIsRefused) {
    pendingTdB = Buffer();
    freeAllSlots();
    gD.trainCount = 1000;
    for (int i = 0; i < 1000; ++i) {
        TrainDB[i] = makeTrain(stateScheduled, i);
        TrainDB[i].nextTime = 900;
        TrainDB[i].entryLocation = 20;  // 20 to tsA, 980 to tsB
    }
    const std::string refusal = cp932(u8"セーブデータ tsBが 895 件を超えました : ");
    EXPECT_EQ(saveGameFile("06", "", false), -1);
    EXPECT_FALSE(dir->exists("SaveData/Re2022UsersU06.bin"));
    EXPECT_EQ(occurrences(dir->read("Re2022Userx.log"), refusal), 1);
    EXPECT_EQ(saveStartPreset("U2", ""), -1);
    EXPECT_FALSE(dir->exists("user/Re2022UserU2.bin"));
    EXPECT_EQ(occurrences(dir->read("Re2022Userx.log"), refusal), 2);
    gD.trainCount = 20 + tsBRecordMax;
    EXPECT_EQ(saveGameFile("06", "", false), 0);
    EXPECT_EQ(saveStartPreset("U2", ""), 0);
}

// The worker on its own thread while the main thread works the table the way
// the step does: record edits without the lock, allocations under it.
TEST_F(DeferredSaveTest, WorkerThreadRunsBesideTheMainThread) {
    pendingTdB = Buffer();
    ASSERT_EQ(saveGameFile("07", "", false), 0);
    const std::string table = liveTable();
    scrambleTables();
    ASSERT_EQ(loadGameFile("07"), 0);
    setDataWorkerInline(false);
    ASSERT_EQ(startDataWorker(), 0);
    EXPECT_EQ(startDataWorker(), -1);  // at most one
    for (int pass = 0; pass < 200; ++pass) {
        TrainDB[0].progress = static_cast<i16>(pass);
        NamedMutexLock lock(mutexTrainDB);
        TrainDB[1000].trainNo = static_cast<u16>(pass);
    }
    TrainDB[0].progress = 0;
    TrainDB[1000] = TrainRecord{};
    TrainDB[1000].state = stateFree;
    EXPECT_EQ(waitForDataWorker(), 0);
    EXPECT_FALSE(dataWorkerRunning());
    finishDataWorker();
    EXPECT_EQ(liveTable(), table);
}

TEST_F(DeferredSaveTest, LeavingAGameJoinsTheWorkerAndDropsItsResult) {
    pendingTdB = copyOf(tdB);
    setDataWorkerInline(false);
    ASSERT_EQ(startDataWorker(), 0);
    stopDataWorker();
    EXPECT_FALSE(dataWorkerRunning());
    EXPECT_EQ(gD.trainCount, 40);
    EXPECT_EQ(dataWorkerDone.load(), 0);
    EXPECT_EQ(startDataWorker(), 0);  // a new game may start one again
    stopDataWorker();
}

}  // namespace
