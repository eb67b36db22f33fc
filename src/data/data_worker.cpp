#include "data/data_worker.h"

#include "data/deferred_block.h"
#include "data/log.h"
#include "data/start_data.h"
#include "platform/sys/text.h"
#include "platform/sys/thread.h"

#include <cstring>

namespace {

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

int waitForDataWorker() {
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
    // A block of no records is merged too: the merge still frees the trains
    // that do not run.
    if (job.cipher.size > 0 && job.decodeResult == 0) *plain = &job.plain;
    return 0;
}
