/*
 * Holds the tsB state that a load fills and the deferred-data worker empties, and both halves of
 * its merge. decodeTsB runs on the worker: it deciphers with the tsB layers and checks the record
 * count and each record's slot, touching no table. applyTsB then runs on the main thread with the
 * same slot index, copying each record into TrainDB at its slot under the TrainDB lock before
 * repairing states and destination text.
 */
#include "data/deferred_block.h"

#include "data/block_io.h"
#include "data/log.h"
#include "platform/sys/text.h"
#include "tables/extra_class.h"
#include "tables/global_data.h"
#include "tables/run_mode.h"
#include "tables/table_locks.h"

#include <cstring>

i32 tsBSlotIndex[tsBSlots];
Buffer pendingTsB;
std::atomic<int> deferredBlockState{0};
std::atomic<int> dataWorkerDone{0};

namespace {

constexpr int recordBytes = sizeof(TrainRecord);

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

}  // namespace

int decodeTsB(const unsigned char* cipher, int length, const i32* slotIndex, Buffer* plain) {
    BlockLayers layers{};
    blockLayers(tagTsB, &layers);
    const int r = decipherBlock(layers, cipher, length, plain);
    if (r != 0) return -2;
    // A decipher failure, a partial record or too many records all give -2; with three records
    // only slotIndex[0..2] are checked.
    if (plain->size % recordBytes != 0 || plain->size / recordBytes > trainCountMax) return -2;
    const int n = plain->size / recordBytes;
    for (int i = 0; i < n; ++i)
        if (!slotOk(slotIndex[i])) return -2;
    return 0;
}

int applyTsB(const Buffer& plain, const i32* slotIndex) {
    const int n = plain.size / recordBytes;
    // The slots are checked again before taking the lock, so a bad index leaves TrainDB untouched.
    for (int i = 0; i < n; ++i)
        if (!slotOk(slotIndex[i])) return -1;
    int converted = 0;
    {
        NamedMutexLock lock(mutexTrainDB);
        for (int i = 0; i < n; ++i)
            std::memcpy(&TrainDB[slotIndex[i]], plain.data() + static_cast<std::size_t>(i) * recordBytes, recordBytes);
        logInfoLine("初期設定ファイル(tsB)を回復しました : %d", n);
        // Damaged states are freed in every slot, not only in the restored ones.
        for (TrainRecord& t : TrainDB) {
            if (damagedTrainState(t.state)) {
                t.state = stateFree;
                t.nextTime = nextTimeNever;
            }
        }
        // Only the first trainCount slots, capped at trainTableSlots, get the run check and the
        // text conversion.
        const int count = gD.trainCount < trainTableSlots ? gD.trainCount : trainTableSlots;
        for (int i = 0; i < count; ++i) {
            TrainRecord& t = TrainDB[i];
            if (trainDoesNotRun(t.extraClass, recoveryRun())) t.state = stateFree;
            char* dest = t.arrivalService.destName;
            if (oldTerminatingText(dest)) {
                copyText(dest, sizeof t.arrivalService.destName, "当駅止まり");
                ++converted;
            }
        }
    }
    // The count is logged after the lock has been released.
    if (converted > 0) {
        char line[256];
        formatText(line, sizeof line, "旧形式のデータを %d / %d 件 正常に変換しました。(%d)", converted, gD.trainCount,
                   gD.dataVersion);
        logAlways(line);
    }
    return 0;
}
