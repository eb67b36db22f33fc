/*
 * Saves and loads operation-log slot files. A save builds the file image in memory (magic, a
 * game-file header with the clock, run mode and title, the enciphered header gL, gD.opLog as a
 * tagged section, an end header) and hands it to writeSlotFile with the slot's names and messages.
 * A load reads the same parts in that order. It deciphers gL into a local copy, reads the entries
 * into a heap buffer and runs the range checks. gL and replayLog are replaced only after every
 * check has passed.
 */
#include "data/operation_log_file.h"

#include "data/block_io.h"
#include "data/file_names.h"
#include "data/game_file.h"
#include "data/log.h"
#include "data/slot_write.h"
#include "tables/menu_items.h"
#include "tables/names.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <cstdarg>
#include <cstring>
#include <memory>
#include <new>

// The header of the last loaded log; saveOperationLog enciphers it as it stands.
OperationLogHeader gL;
OperationLogEntry replayLog[opLogSlots];

namespace {

const char opLogLabel[] = "操作ログ(U)";
const char opLogCannotCreate[] = "%sファイル：%sが作成できません。";  // label, file name

// The operation log's file image: gL enciphered, then the log entries of gD.
int buildOperationLogImage(const char* title, FileImage* image) {
    BlockLayers layers{};
    blockLayers(tagOpLogFile, &layers);
    const Buffer header = encipherBlock(layers, reinterpret_cast<const unsigned char*>(&gL), sizeof gL);
    if (!header) return -1;
    GameFileHeader h{};
    h.tag = tagOpLogFile;
    h.length = header.size;
    h.gameClock = gD.gameClock;
    h.runFlg = gC.runFlg;
    // A null title is written as an empty one.
    copyText(h.title, sizeof h.title, title ? title : "");
    image->appendMagic();
    image->append(&h, sizeof h);
    image->append(header.data(), static_cast<std::size_t>(header.size));
    image->appendSection(tagOpLog, gD.opLog, opLogBytes);
    image->appendEndHeader();
    return 0;
}

}  // namespace

int saveOperationLog(const char* slot, const char* title) {
    char fileName[dataFileNameBytes], bmpName[dataFileNameBytes];
    operationLogFileName(fileName, sizeof fileName, slot);
    operationLogThumbnailName(bmpName, sizeof bmpName, slot);
    // writeSlotFile calls the builder and logs its own failures, so here only success is logged,
    // at levels 2 and 3.
    if (writeSlotFile({opLogLabel, fileName, bmpName, opLogCannotCreate, title}, buildOperationLogImage) != 0)
        return -1;
    logFormatted(false, "%sファイル：%sを作成しました。", opLogLabel, fileName);
    return 0;
}

// Every field is tested, but only the first failing one is kept, because the lambda records a name
// only while bad is still null. Example: chienTime 2000 and rinjiOpt 5 together report
// "chienTime".
int checkOperationLogHeader(const OperationLogHeader& header, const char** failed) {
    const char* bad = nullptr;
    auto require = [&](bool ok, const char* field) {
        if (!ok && !bad) bad = field;
    };
    require(validSdataFlg(header.sdataFlg), "sdataFlg");
    require(header.chienTime >= 0 && header.chienTime <= 1800, "chienTime");
    require(validRunMode(header.runFlg), "runFlg");
    for (i16 closed : header.platformClosed) require(closed == 0 || closed == 1, "platformClosed");
    require(header.rinjiOpt >= 0 && header.rinjiOpt <= 3, "rinjiOpt");
    // XopCnt may equal opLogMax; checkOperationLog still reads at most opLogSlots entries.
    require(header.XopCnt >= 0 && header.XopCnt <= opLogMax, "XopCnt");
    if (failed) *failed = bad;
    return bad ? -3 : 0;
}

int checkOperationLog(const OperationLogHeader& header, const OperationLogEntry* entries) {
    int r = checkOperationLogHeader(header, nullptr);
    // The count is capped at opLogSlots so the loop stays within the entries; a negative count
    // runs no loop.
    const int n = header.XopCnt < opLogSlots ? header.XopCnt : opLogSlots;
    for (int i = 0; i < n; ++i) {
        const OperationLogEntry& e = entries[i];
        // Each failing test overwrites r, so the last failing test of the last bad entry decides:
        // an entry with both a bad minute and a bad code gives -6.
        if (e.minute < 0 || e.minute > 1800) r = -4;
        if (e.subTick < 0 || e.subTick > 60) r = -5;
        if (e.code < 0 || e.code > 256) r = -6;
    }
    return r;
}

int loadOperationLog(const char* slot) {
    char fileName[dataFileNameBytes];
    operationLogFileName(fileName, sizeof fileName, slot);
    FileHandle f(openFile(fileName, "rb"));
    if (!f) {
        logFormatted(true, "%sファイル：%sがオープンできません。", opLogLabel, fileName);
        return -1;
    }
    int got = 0;
    // Both failures so far return -1 and are logged at every level, the wrong magic together with
    // the value read.
    if (!readFileMagic(f.get(), &got)) {
        logFormatted(true, "%sファイル：%sが不正です(ID)。%d", opLogLabel, fileName, got);
        return -1;
    }
    // Block 1 is the game-file header and gL, block 2 the entry section; the log line names the
    // block with the tag and length found.
    auto refuse = [&](int block, i32 tag, i32 length) {
        logFormatted(true, "%sファイル：%sが不正です　%d-(%d)。%d", opLogLabel, fileName, block, tag, length);
        return -2;
    };

    GameFileHeader gh{};
    const bool whole = std::fread(&gh, 1, sizeof gh, f.get()) == sizeof gh;
    // A short read, a wrong tag or a length beyond recordBlockLimit stops the load before that
    // many bytes are read.
    if (!whole || gh.tag != tagOpLogFile || !lengthWithinLimit(gh.length, recordBlockLimit))
        return refuse(1, gh.tag, gh.length);
    Buffer cipher, plain;
    BlockLayers layers{};
    blockLayers(tagOpLogFile, &layers);
    // gL must decipher to exactly sizeof(OperationLogHeader) bytes, so a file with another layout
    // is refused.
    if (readBlockBytes(f.get(), gh.length, &cipher) != 0 ||
        decipherBlock(layers, cipher.data(), cipher.size, &plain) != 0 || plain.size != sizeof(OperationLogHeader))
        return refuse(1, gh.tag, gh.length);
    OperationLogHeader header;
    std::memcpy(&header, plain.data(), sizeof header);
    logFormatted(false, "%sデータ gL(s)を回復しました : %d", opLogLabel, plain.size);

    SectionHeader h{};
    // The entries go to a heap buffer, not to replayLog, so a refused file leaves the current
    // replay as it is; a failed allocation is refused like a bad block.
    std::unique_ptr<OperationLogEntry[]> entries(new (std::nothrow) OperationLogEntry[opLogSlots]);
    if (!entries || readSectionInto(f.get(), tagOpLog, &h, entries.get(), opLogBytes) != 0)
        return refuse(2, h.tag, h.length);
    logFormatted(false, "gD.opLog(s)を回復しました : %d", opLogBytes);
    f.close();
    // The header check runs a second time only to name the failing field in the log; the return
    // value comes from checkOperationLog.
    const int r = checkOperationLog(header, entries.get());
    const char* failed = nullptr;
    if (checkOperationLogHeader(header, &failed) != 0)
        logFormatted(true, "%sデータ gLの%sが範囲外です。", opLogLabel, failed);
    if (r != 0) {
        logFormatted(true, "%sファイル：%sの内容が不正です　(%d)。", opLogLabel, fileName, r);
        return r;
    }
    // Reached only when every check has passed.
    gL = header;
    std::memcpy(replayLog, entries.get(), opLogBytes);
    return 0;
}
