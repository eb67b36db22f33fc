#include "data/data_worker.h"

#include "data/block_io.h"
#include "data/game_file.h"
#include "data/log.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"
#include "data/start_data.h"
#include "tables/table_locks.h"
#include "platform/sys/text.h"
#include "platform/sys/thread.h"
#include "tables/global_data.h"

#include <cstring>

namespace {

constexpr int recordBytes = sizeof(TrainRecord);
constexpr int tsBMergeMinLength = 40;  // shorter tsB blocks hold no record

// What the worker decodes: handed over at start, read back after the join.
struct Job {
    int state = 0;          // deferredBlockState at the start
    bool mergeTsB = false;  // the tsB block is long enough to hold records
    Buffer cipher;          // the pending block, taken over at the start
    i32 slotIndex[tsBSlots] = {};
    Buffer plain;           // the worker's result
    int decodeResult = 0;
};

Job job;
WorkerThread worker;
bool workerStarted = false;  // main thread only
bool runInline = false;

void logTimedLine(const char* format, int value) {
    char line[256];
    formatText(line, sizeof line, format, value);
    logTimed(line);
}

void logInfoLine(const char* format, int value) {
    char line[256];
    formatText(line, sizeof line, format, value);
    logInfo(line);
}

bool slotOk(i32 slot) { return slot >= 0 && slot < trainCountMax; }

// Destination text of a train ending here, as older data wrote it.
bool oldTerminatingText(const char* dest) {
    static const char here[] = "霧浜";
    static const char stop[] = "止";
    // In code page 932 "霧浜" is 4 bytes and "止" 2; the text compared is
    // "霧浜", one character, then "止" at bytes 6 and 7.
    return std::memcmp(dest, here, sizeof here - 1) == 0 && std::memcmp(dest + 6, stop, sizeof stop - 1) == 0;
}

int finishTdB() {
    if (job.cipher.size == 0) {
        logInfo("初期設定ファイル(tdB)の入力がスキップされました : -2");
        return -1;
    }
    if (job.decodeResult != 0) {
        char line[256];
        formatText(line, sizeof line, "初期設定ファイル(tdB)に異常を検出しました : %d-%d-%d", 0, -1, job.decodeResult);
        logAlways(line);
        return -1;
    }
    return applyTdB(job.plain);
}

void finishTsB() {
    if (job.mergeTsB) {
        int rc = -1;
        if (job.decodeResult == 0)
            rc = applyTsB(job.plain, job.slotIndex);
        else
            logFormatted(true, "初期設定ファイル(tsB)に異常を検出しました : %d", job.decodeResult);
        logTimedLine("ゲームデータの更新処理(Step6)が進行しました(s)。rc=%d", rc);
    } else {
        logTimedLine("ゲームデータの更新処理(Step6)が進行しました(s)。(f)rc=%d", 0);
    }
    // The restored game replaces the start data's deferred records.
    pendingTdB = Buffer();
    logTimedLine("ゲームデータの更新処理(Step6)が進行しました(+)。(f)rc=%d", 0);
}

}  // namespace

unsigned gameDataUpdateThread(void* arg) {
    Job& j = *static_cast<Job*>(arg);
    if (j.state == 0 && j.cipher.size > 0)
        j.decodeResult = decodeTdB(j.cipher.data(), j.cipher.size, &j.plain);
    else if (j.state == 2 && j.mergeTsB)
        j.decodeResult = decodeTsB(j.cipher.data(), j.cipher.size, j.slotIndex, &j.plain);
    return 0;
}

int startDataWorker() {
    if (workerStarted) return -1;
    job = Job();
    job.state = deferredBlockState.load();
    if (job.state == 2) {
        job.mergeTsB = pendingTsB.size > tsBMergeMinLength;
        job.cipher = std::move(pendingTsB);
        pendingTsB = Buffer();
        std::memcpy(job.slotIndex, tsBSlotIndex, sizeof job.slotIndex);
    } else {
        job.cipher = std::move(pendingTdB);
        pendingTdB = Buffer();
    }
    if (runInline) {
        gameDataUpdateThread(&job);
    } else if (!worker.start(gameDataUpdateThread, &job)) {
        return -1;
    }
    workerStarted = true;
    return 0;
}

int dataWorkerExitCode() {
    if (!workerStarted) return -1;
    worker.join();
    return 0;
}

bool dataWorkerRunning() {
    unsigned long code = 0;
    return workerStarted && worker.exitCode(&code) && code == STILL_ACTIVE;
}

void finishDataWorker() {
    if (!workerStarted) return;
    worker.join();
    if (job.state == 2) {
        finishTsB();
    } else {
        const int rc = finishTdB();
        logTimedLine("ゲームデータの更新処理(Step6)が進行しました。rc=%d", rc);
    }
    job = Job();
    workerStarted = false;
    dataWorkerDone.store(1);
}

void stopDataWorker() {
    worker.join();
    job = Job();
    workerStarted = false;
}

void setDataWorkerInline(bool inlineRun) { runInline = inlineRun; }

int dataWorkerTdBResult(const Buffer** plain) {
    *plain = nullptr;
    if (!workerStarted || job.state != 0) return -1;
    worker.join();
    if (job.decodeResult == 0 && job.plain.size > 0) *plain = &job.plain;
    return 0;
}

int decodeTsB(const unsigned char* cipher, int length, const i32* slotIndex, Buffer* plain) {
    BlockLayers layers{};
    blockLayers(tagTsB, &layers);
    const int r = decipherBlock(layers, cipher, length, plain);
    if (r != 0) return -2;
    if (plain->size % recordBytes != 0 || plain->size / recordBytes > trainCountMax) return -2;
    const int n = plain->size / recordBytes;
    for (int i = 0; i < n; ++i)
        if (!slotOk(slotIndex[i])) return -2;
    return 0;
}

int applyTsB(const Buffer& plain, const i32* slotIndex) {
    const int n = plain.size / recordBytes;
    for (int i = 0; i < n; ++i)
        if (!slotOk(slotIndex[i])) return -1;
    int converted = 0;
    {
        NamedMutexLock lock(mutexTrainDB);
        for (int i = 0; i < n; ++i)
            std::memcpy(&TrainDB[slotIndex[i]], plain.data() + static_cast<std::size_t>(i) * recordBytes, recordBytes);
        logInfoLine("初期設定ファイル(tsB)を回復しました : %d", n);
        for (TrainRecord& t : TrainDB) {
            if (t.state < -1 || t.state > 256) {
                t.state = stateFree;
                t.nextTime = nextTimeNever;
            }
        }
        const int count = gD.trainCount < trainTableSlots ? gD.trainCount : trainTableSlots;
        for (int i = 0; i < count; ++i) {
            TrainRecord& t = TrainDB[i];
            if (t.extraClass == 3 || t.extraClass == 10003) t.state = stateFree;
            if (recoveryRun() && t.extraClass == 9) t.state = stateFree;
            char* dest = t.arrivalService.destName;
            if (oldTerminatingText(dest)) {
                copyText(dest, sizeof t.arrivalService.destName, "当駅止まり");
                ++converted;
            }
        }
    }
    if (converted > 0) {
        char line[256];
        formatText(line, sizeof line, "旧形式のデータを %d / %d 件 正常に変換しました。(%d)", converted, gD.trainCount,
                   gD.dataVersion);
        logAlways(line);
    }
    return 0;
}

int mergeTsB() {
    if (pendingTsB.size == 0) {
        logInfo("初期設定ファイル(tsB)の回復がスキップされました : -2");
        return -1;
    }
    Buffer plain;
    const int r = decodeTsB(pendingTsB.data(), pendingTsB.size, tsBSlotIndex, &plain);
    pendingTsB = Buffer();
    if (r != 0) {
        logFormatted(true, "初期設定ファイル(tsB)に異常を検出しました : %d", r);
        return -1;
    }
    return applyTsB(plain, tsBSlotIndex);
}
