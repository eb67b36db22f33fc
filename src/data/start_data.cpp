#include "data/start_data.h"

#include "data/block_io.h"
#include "data/file_names.h"
#include "data/log.h"
#include "tables/extra_class.h"
#include "tables/names.h"
#include "tables/settings_record.h"
#include "platform/sys/message_box.h"
#include "tables/table_locks.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "tables/global_data_check.h"
#include "tables/train_record_check.h"

#include <cstring>
#include <new>

Buffer pendingTdB;

namespace {

constexpr int recordBytes = sizeof(TrainRecord);
constexpr int gdBytes = sizeof(GlobalData);

void blockMessage(char* message, std::size_t size, int block, const SectionHeader& h) {
    formatText(message, size, "必須ファイル：%sb.binが不正です　%d-(%d)。%d", productCode, block, h.tag, h.length);
}

// The block did not decipher: the keys of the key file are not the file's,
// or its last cipher block is damaged.
void keyMessage(char* message, std::size_t size, int block, const SectionHeader& h) {
    formatText(message, size, "必須ファイル：%sb.binをキーファイルのキーで復号できません　%d-(%d)。%d", productCode,
               block, h.tag, h.length);
}

void logCount(const char* format, int value) {
    char line[256];
    formatText(line, sizeof line, format, value);
    logInfo(line);
}

// Deciphers a record block: -3 when it does not decipher, -2 when its plain
// size is not whole records.
int decodeRecords(i32 tag, const Buffer& cipher, Buffer* plain) {
    BlockLayers layers{};
    blockLayers(tag, &layers);
    const int r = decipherBlock(layers, cipher.data(), cipher.size, plain);
    if (r == -2 && cipher.size % 16 == 0) return -3;
    if (r != 0) return r;
    return plain->size % recordBytes == 0 ? 0 : -2;
}

// Checks the records of a plain block placed from slot `first` on. Returns
// 0, or -2 after logging the slot and the field.
int checkRecords(const char* block, const Buffer& plain, int first) {
    const int n = plain.size / recordBytes;
    for (int i = 0; i < n; ++i) {
        TrainRecord t;
        std::memcpy(&t, plain.data() + static_cast<std::size_t>(i) * recordBytes, recordBytes);
        const char* failed = nullptr;
        if (checkTrainRecord(t, &failed) != 0) {
            char line[256];
            formatText(line, sizeof line, "初期設定ファイル(%s)のスロット%dの%sが範囲外です。", block, first + i, failed);
            logAlways(line);
            return -2;
        }
    }
    return 0;
}

}  // namespace

int readStartData(const char* path, StartData* out, char* message, std::size_t messageSize, bool* boxFirst) {
    *boxFirst = false;
    FileHandle f(openFile(path, "rb"));
    if (!f) {
        formatText(message, messageSize, "必須ファイル：%sb.binがオープンできません。", productCode);
        return -1;
    }
    int got = 0;
    if (!readFileMagic(f.get(), &got)) {
        formatText(message, messageSize, "必須ファイル：%sb.binが不正です(ID)。%d", productCode, got);
        *boxFirst = true;
        return -1;
    }
    // A block that does not decipher, or holds a record out of range, refuses
    // the whole file with that block's message.
    auto refuse = [&](int block, const SectionHeader& h, int r) {
        if (r == -3)
            keyMessage(message, messageSize, block, h);
        else
            blockMessage(message, messageSize, block, h);
        return -2;
    };

    SectionHeader h;
    Buffer cipher;
    int r = readSection(f.get(), tagTdA, &h, &cipher);
    if (r == 0) r = decodeRecords(tagTdA, cipher, &out->tdA);
    if (r == 0 && out->tdA.size / recordBytes > trainCountMax) r = -2;
    if (r == 0) r = checkRecords("tdA", out->tdA, 0);
    if (r != 0) return refuse(1, h, r);
    out->tdACount = out->tdA.size / recordBytes;
    logCount("初期設定ファイル(tdA)の入力が正常終了しました : %d", out->tdACount);

    // tdB stays enciphered for the worker; it is deciphered once now so that
    // a damaged block refuses the file instead of losing its trains later.
    // Both blocks together must leave the template slot free.
    Buffer tdBPlain;
    r = readSection(f.get(), tagTdB, &h, &out->tdB);
    if (r == 0) r = decodeRecords(tagTdB, out->tdB, &tdBPlain);
    if (r == 0 && out->tdACount + tdBPlain.size / recordBytes > trainCountMax) r = -2;
    if (r == 0) r = checkRecords("tdB", tdBPlain, out->tdACount);
    if (r != 0) return refuse(2, h, r);
    logCount("初期設定ファイル(tdB)を入力しました : %d", h.length);

    out->gd = takeStagingGlobalData();
    if (!out->gd) return refuse(3, h, -1);
    r = readSectionInto(f.get(), tagStartGD, &h, out->gd.get(), gdBytes);
    if (r != 0) return refuse(3, h, r);
    out->gdPlainSize = gdBytes;
    out->gd->trainCount = static_cast<i16>(out->tdACount);
    const char* failed = nullptr;
    char line[256];
    if (checkGlobalData(*out->gd, &failed) != 0) {
        formatText(line, sizeof line, "初期設定ファイル(gD)の%sが範囲外です。", failed);
        logAlways(line);
        return refuse(3, h, -2);
    }
    logCount("初期設定ファイル(gD)の入力が正常終了しました : %d", out->gdPlainSize);
    return 0;
}

int loadStartData(const char* caption) {
    char name[dataFileNameBytes];
    startDataFileName(name, sizeof name);
    StartData data;
    char message[256];
    bool boxFirst = false;
    const int r = readStartData(name, &data, message, sizeof message, &boxFirst);
    if (r != 0) {
        if (!boxFirst) logAlways(message);
        MessageBoxA(nullptr, message, caption, MB_ICONERROR);
        if (boxFirst) logAlways(message);
        return r;
    }
    if (data.tdA.size > 0) std::memcpy(TrainDB, data.tdA.data(), static_cast<std::size_t>(data.tdA.size));
    gD = *data.gd;
    gD.trainCount = static_cast<i16>(data.tdACount);
    pendingTdB = std::move(data.tdB);
    return 0;
}

int decodeTdB(const unsigned char* cipher, int length, Buffer* plain) {
    BlockLayers layers{};
    blockLayers(tagTdB, &layers);
    const int r = decipherBlock(layers, cipher, length, plain);
    if (r != 0) return r;
    return plain->size % recordBytes == 0 ? 0 : -2;
}

int mergeTdBRecords(TrainRecord* table, GlobalData* g, const Buffer& plain, TdBFault* fault) {
    const int m = plain.size / recordBytes;
    const int start = g->trainCount;
    if (start < 0 || start + m > trainCountMax) return -1;
    if (m > 0) std::memcpy(&table[start], plain.data(), static_cast<std::size_t>(m) * recordBytes);
    const int count = start + m;
    g->trainCount = static_cast<i16>(count);
    for (int i = 0; i < count; ++i) {
        const int state = table[i].state;
        if (damagedTrainState(state)) {
            *fault = TdBFault{i, state};
            for (int k = start; k < count; ++k) {
                table[k].state = stateFree;
                table[k].nextTime = nextTimeNever;
            }
            return -2;
        }
    }
    // The whole table, the records placed earlier too: after this merge no
    // train of a class it frees is left, whatever the run mode.
    for (int i = 0; i < count; ++i)
        if (trainLeavesAtTdBMerge(table[i].extraClass)) table[i].state = stateFree;
    return 0;
}

int applyTdB(const Buffer& plain) {
    const int m = plain.size / recordBytes;
    TdBFault fault;
    int r = 0;
    {
        NamedMutexLock lock(mutexTrainDB);
        const int start = gD.trainCount;
        r = mergeTdBRecords(TrainDB, &gD, plain, &fault);
        if (r == -1) fault = TdBFault{start, -1};  // the first slot they would have taken
    }
    char line[256];
    if (r != 0) {
        formatText(line, sizeof line, "初期設定ファイル(tdB)に異常を検出しました : %d-%d-%d", m, fault.slot, fault.state);
        logAlways(line);
        return -1;
    }
    formatText(line, sizeof line, "初期設定ファイル(tdB)の入力が正常終了しました : %d", m);
    logInfo(line);
    return 0;
}
