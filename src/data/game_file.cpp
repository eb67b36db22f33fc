#include "data/game_file.h"

#include "data/block_io.h"
#include "data/data_worker.h"
#include "data/file_names.h"
#include "data/log.h"
#include "tables/names.h"
#include "data/settings_file.h"
#include "data/staging_block.h"
#include "tables/settings_record.h"
#include "data/start_data.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "tables/global_data_check.h"
#include "tables/train_record_check.h"

#include <cstring>
#include <memory>
#include <new>

i32 tsASlotIndex[tsASlots];
i32 tsACount;
i32 tsBCount;

namespace {

constexpr int recordBytes = sizeof(TrainRecord);
constexpr int gdBytes = sizeof(GlobalData);
constexpr int scheduledPerLineEnd = 20;
// A scheduled record whose nextTime lies above this is held or never acts:
// the save keeps it with the trains under way, not with the timetable.
constexpr int scheduledNextTimeLimit = 19000;
const char saveLabel[] = "セーブ(U)";
const char saveCannotCreate[] = "%sファイル：%s が作成できません。";  // label, file name
const char presetLabel[] = "ユーザゲーム";

bool slotInTable(i32 slot) { return slot >= 0 && slot < trainCountMax; }

// ---- split ----

// Record kinds of the first pass, in the order tsA takes them.
enum class FirstPass { none, underWay, stabled };

FirstPass firstPassKind(const TrainRecord& t) {
    if (t.state > 0 && t.state != stateStabled && t.state != stateNightStabled) return FirstPass::underWay;
    if (t.state > 0 || (t.state == stateScheduled && t.nextTime > scheduledNextTimeLimit)) return FirstPass::stabled;
    return FirstPass::none;
}

bool actsSoon(const TrainRecord& t, int gameClock) {
    return t.nextTime <= gameClock + 1440 || t.nextTime >= nextTimeHeld || t.state == stateNightStabled;
}

struct Split {
    int overflow = 0;
    void toA(int slot) {
        if (tsACount < tsASlots) {
            tsASlotIndex[tsACount++] = slot;
        } else {
            ++overflow;
            toB(slot);
        }
    }
    void toB(int slot) { tsBSlotIndex[tsBCount++] = slot; }
};

// Marks the trains that gD's lists name: the occupancy table, the standing
// list, the approach queues, the panels and the boards. The restored gD names
// them at once, so they cannot wait for the deferred block (a continuing
// service registered in its turnback siding is still a scheduled record).
void markNamedTrains(const GlobalData& g, bool* named, int count) {
    const auto mark = [&](int t) {
        if (t >= 0 && t < count) named[t] = true;
    };
    for (const ZaisenEntry& e : g.zaisen)
        for (int i = 0; i < e.count && i < 4; ++i) mark(e.pairs[i].train);
    for (int k = 0; k < g.standingCount && k < standingMax; ++k) mark(g.standingList[k]);
    for (const ApproachQueue& q : g.approachQueues) mark(q.front), mark(q.back);
    for (const PlatformPanel& p : g.platformPanels) mark(p.front), mark(p.back);
    for (const DepartureBoard& d : g.departureBoards) mark(d.current), mark(d.next), mark(d.third);
}

}  // namespace

void splitTrainTable(const TrainRecord* table, int count, int gameClock, const GlobalData* g) {
    tsACount = 0;
    tsBCount = 0;
    if (count > trainCountMax) count = trainCountMax;
    if (count < 0) count = 0;
    static bool named[trainCountMax];
    std::memset(named, 0, sizeof named);
    if (g) markNamedTrains(*g, named, count);
    Split s;
    for (FirstPass kind : {FirstPass::underWay, FirstPass::stabled}) {
        for (int i = 0; i < count; ++i) {
            const TrainRecord& t = table[i];
            if (t.state < 0 || firstPassKind(t) != kind) continue;
            if (actsSoon(t, gameClock) || named[i])
                s.toA(i);
            else
                s.toB(i);
        }
    }
    int perLineEnd[locationCount] = {};
    for (int i = 0; i < count; ++i) {
        const TrainRecord& t = table[i];
        if (t.state != stateScheduled || t.nextTime > scheduledNextTimeLimit) continue;
        const int entry = t.entryLocation;
        if (named[i]) {
            s.toA(i);
        } else if (entry >= 0 && entry < locationCount && perLineEnd[entry] < scheduledPerLineEnd) {
            ++perLineEnd[entry];
            s.toA(i);
        } else {
            s.toB(i);
        }
    }
    if (s.overflow > 0) logFormatted(true, "セーブデータ tsAに入りきらない %d 件を tsBに回しました。", s.overflow);
}

// ---- writing ----

namespace {

// The train table and gD as the save stores them: the live ones, or copies
// with the start data's deferred records merged in.
struct SaveSource {
    const TrainRecord* table = TrainDB;
    const GlobalData* gd = &gD;
    std::unique_ptr<TrainRecord[]> tableCopy;
    std::unique_ptr<GlobalData> gdCopy;
};

// A save before the start data's deferred block is merged: waits for the
// worker's decoding (or decodes a copy of the pending block) and stores the
// table as the merge will leave it.
int prepareSource(SaveSource* src) {
    if (deferredBlockState.load() != 0 || dataWorkerDone.load() != 0) return 0;
    Buffer own;
    const Buffer* plain = nullptr;
    if (dataWorkerTdBResult(&plain) != 0) {
        plain = nullptr;
        if (pendingTdB.size > 0 && decodeTdB(pendingTdB.data(), pendingTdB.size, &own) == 0) plain = &own;
    }
    if (!plain) return 0;  // nothing pending, or a block the merge refuses: the table stays
    src->tableCopy.reset(new (std::nothrow) TrainRecord[trainTableSlots]);
    src->gdCopy.reset(new (std::nothrow) GlobalData);
    if (!src->tableCopy || !src->gdCopy) return -1;
    std::memcpy(src->tableCopy.get(), TrainDB, sizeof TrainDB);
    std::memcpy(src->gdCopy.get(), &gD, sizeof gD);
    TdBFault fault;  // the copies are left as the merge leaves the tables, whatever its result
    mergeTdBRecords(src->tableCopy.get(), src->gdCopy.get(), *plain, &fault);
    src->table = src->tableCopy.get();
    src->gd = src->gdCopy.get();
    return 0;
}

// Gathers the records of one block in index order.
Buffer gatherRecords(const TrainRecord* table, const i32* index, int count) {
    Buffer b = makeBuffer(count * recordBytes, count * recordBytes + 1);
    if (b)
        for (int i = 0; i < count; ++i)
            std::memcpy(b.data() + static_cast<std::size_t>(i) * recordBytes, &table[index[i]], recordBytes);
    return b;
}

// A save slot, or with `preset` a start preset (its own tag, no settings record).
int appendSaveImage(const SaveSource& src, const char* title, FileImage* image, bool preset) {
    const i32 tag = preset ? tagStartPreset : tagSaveFile;
    BlockLayers layers{};
    blockLayers(tag, &layers);
    const Buffer a = gatherRecords(src.table, tsASlotIndex, tsACount);
    const Buffer b = gatherRecords(src.table, tsBSlotIndex, tsBCount);
    if (!a || !b) return -1;
    const Buffer aCipher = encipherBlock(layers, a.data(), a.size);
    blockLayers(tagTsB, &layers);
    const Buffer bCipher = encipherBlock(layers, b.data(), b.size);
    if (!aCipher || !bCipher || !lengthWithinLimit(bCipher.size, recordBlockLimit)) return -1;

    GameFileHeader h{};
    h.tag = tag;
    h.length = aCipher.size;
    h.gameClock = src.gd->gameClock;
    h.runFlg = gC.runFlg;
    copyText(h.title, sizeof h.title, title ? title : "");
    image->appendMagic();
    image->append(&h, sizeof h);
    image->append(tsASlotIndex, sizeof tsASlotIndex);
    image->append(aCipher.data(), static_cast<std::size_t>(aCipher.size));
    image->appendHeader(tagTsB, bCipher.size);
    image->append(tsBSlotIndex, sizeof tsBSlotIndex);
    image->append(bCipher.data(), static_cast<std::size_t>(bCipher.size));
    image->appendSection(tagGameGD, src.gd, gdBytes);
    if (!preset) image->appendSection(tagGC, &gC, sizeof gC);
    image->appendEndHeader();
    return image->failed ? -1 : 0;
}

// The image of a save, or with `preset` a start preset, of the game as the
// save stores it. Returns 0, or -1 (logged when tsB outgrows its block).
int buildSaveImage(const char* title, FileImage* image, bool preset) {
    SaveSource src;
    if (prepareSource(&src) != 0) return -1;
    splitTrainTable(src.table, src.gd->trainCount, src.gd->gameClock, src.gd);
    if (tsBCount > tsBRecordMax) {
        logFormatted(true, "セーブデータ tsBが %d 件を超えました : %d", tsBRecordMax, tsBCount);
        return -1;
    }
    return appendSaveImage(src, title, image, preset);
}

int buildSlotSave(const char* title, FileImage* image) { return buildSaveImage(title, image, false); }

// One save to the slot. `afterMerge`: the caller has just had the deferred
// data merged for it; its line then names the file at every level.
int writeSave(const char* slot, const char* title, bool afterMerge) {
    char bmpName[dataFileNameBytes], fileName[dataFileNameBytes];
    saveThumbnailName(bmpName, sizeof bmpName, slot);
    saveFileName(fileName, sizeof fileName, slot);
    if (writeSlotFile({saveLabel, fileName, bmpName, saveCannotCreate, title}, buildSlotSave) != 0) return -1;
    if (afterMerge)
        logFormatted(true, "%sファイル：%sを、保留中の列車データ(tsB)を統合してから作成しました。", saveLabel, fileName);
    else
        logFormatted(false, "%sファイル：%sを作成しました。", saveLabel, fileName);
    return 0;
}

// Refuses a save during a replay, and while a restored game's tsB still
// waits for its merge: logged, nothing written.
bool saveRefused(bool replaying) {
    if (!replaying && (deferredBlockState.load() == 0 || dataWorkerDone.load() != 0)) return false;
    logAlways("セーブ処理を通過しました。");
    return true;
}

}  // namespace

int saveGameFile(const char* slot, const char* title, bool replaying) {
    return saveRefused(replaying) ? -1 : writeSave(slot, title, false);
}

int saveGameFileAfterMerge(const char* slot, const char* title) {
    return saveRefused(false) ? -1 : writeSave(slot, title, true);
}

int saveStartPreset(const char* name, const char* title) {
    char fileName[dataFileNameBytes];
    startPresetFileName(fileName, sizeof fileName, name);
    FileImage image;
    if (buildSaveImage(title, &image, true) != 0 ||
        writeGameFileBytes(fileName, image.bytes.data(), image.bytes.size()) != 0) {
        logFormatted(true, saveCannotCreate, presetLabel, fileName);
        return -1;
    }
    return 0;
}

// ---- reading ----

namespace {

// Everything a game file holds, read and checked before anything is placed.
struct GameFileStage {
    i32 aIndex[tsASlots] = {};
    Buffer tsA;  // plain records
    int aCount = 0;
    i32 bIndex[tsBSlots] = {};
    Buffer tsB;  // enciphered, as read
    StagingGlobalData gd;
    bool hasGC = false;
    SettingsRecord gc{};
    bool used[trainTableSlots] = {};  // slots that hold a record in use after the load
};

struct Reader {
    const char* label;
    const char* path;
    std::FILE* f;
    bool preset;

    int refuse(int block, const SectionHeader& h) const {
        logFormatted(true, "%sファイル：%sが不正です　%d-(%d)。%d", label, path, block, h.tag, h.length);
        return -2;
    }
    bool readExact(void* out, std::size_t size) const { return std::fread(out, 1, size, f) == size; }

    int readFirst(GameFileStage* st) {
        GameFileHeader gh{};
        const bool whole = readExact(&gh, sizeof gh);
        const SectionHeader h{gh.tag, gh.length, 0, 0};
        const i32 tag = preset ? tagStartPreset : tagSaveFile;
        if (!whole || gh.tag != tag || !lengthWithinLimit(gh.length, recordBlockLimit)) return refuse(1, h);
        Buffer cipher;
        if (!readExact(st->aIndex, sizeof st->aIndex) || readBlockBytes(f, gh.length, &cipher) != 0) return refuse(1, h);
        BlockLayers layers{};
        blockLayers(tag, &layers);
        if (decipherBlock(layers, cipher.data(), cipher.size, &st->tsA) != 0 || st->tsA.size % recordBytes != 0 ||
            st->tsA.size / recordBytes > tsASlots)
            return refuse(1, h);
        st->aCount = st->tsA.size / recordBytes;
        for (int i = 0; i < st->aCount; ++i)
            if (!slotInTable(st->aIndex[i])) return refuse(1, h);
        if (checkRecords("tsA", st->tsA, st->aIndex, st) != 0) return refuse(1, h);
        return 0;
    }

    // Checks each record of a plain block and marks its slot. Records of a
    // damaged state are not checked: the load frees them.
    int checkRecords(const char* block, const Buffer& plain, const i32* index, GameFileStage* st) const {
        const int n = plain.size / recordBytes;
        for (int i = 0; i < n; ++i) {
            TrainRecord t;
            std::memcpy(&t, plain.data() + static_cast<std::size_t>(i) * recordBytes, recordBytes);
            const bool freedOnLoad = damagedTrainState(t.state);
            const char* failed = nullptr;
            if (!freedOnLoad && checkTrainRecord(t, &failed) != 0) {
                logFormatted(true, "%sデータ %sのスロット%dの%sが範囲外です。", label, block, index[i], failed);
                return -2;
            }
            st->used[index[i]] = !freedOnLoad && t.state != stateFree;
        }
        return 0;
    }

    int readSecond(GameFileStage* st) {
        SectionHeader h{};
        const bool whole = readSectionHeader(f, &h) == 0;
        if (!whole || h.tag != tagTsB || !lengthWithinLimit(h.length, recordBlockLimit)) return refuse(2, h);
        if (!readExact(st->bIndex, sizeof st->bIndex) || readBlockBytes(f, h.length, &st->tsB) != 0) return refuse(2, h);
        // The block stays enciphered for the worker; it is checked now so a
        // damaged file is refused before anything changes.
        Buffer plain;
        if (decodeTsB(st->tsB.data(), st->tsB.size, st->bIndex, &plain) != 0) return refuse(2, h);
        if (checkRecords("tsB", plain, st->bIndex, st) != 0) return refuse(2, h);
        return 0;
    }

    int readGD(GameFileStage* st) {
        SectionHeader h{};
        st->gd = takeStagingGlobalData();
        if (!st->gd || readSectionInto(f, tagGameGD, &h, st->gd.get(), gdBytes) != 0) return refuse(3, h);
        const char* failed = nullptr;
        if (checkGlobalData(*st->gd, &failed) != 0) {
            logFormatted(true, "%sデータ gDの%sが範囲外です。", label, failed);
            return refuse(3, h);
        }
        int slot = -1;
        if (checkNamedTrains(*st->gd, st->used, &failed, &slot) != 0) {
            logFormatted(true, "%sデータ gDの%sが列車のないスロット%dを指しています。", label, failed, slot);
            return refuse(3, h);
        }
        return 0;
    }

    int readGC(GameFileStage* st) {
        SectionHeader h{};
        if (readSectionInto(f, tagGC, &h, &st->gc, sizeof st->gc) != 0) return refuse(4, h);
        st->hasGC = true;
        return 0;
    }
};

// Places a checked file: the table, the pending tsB, gD and gC.
void commitStage(GameFileStage& st, const char* label) {
    for (TrainRecord& t : TrainDB) t.state = stateFree;
    for (int i = 0; i < st.aCount; ++i)
        std::memcpy(&TrainDB[st.aIndex[i]], st.tsA.data() + static_cast<std::size_t>(i) * recordBytes, recordBytes);
    logFormatted(false, "%sデータ tsAを回復しました : %d", label, st.aCount);

    std::memcpy(tsBSlotIndex, st.bIndex, sizeof tsBSlotIndex);
    const int bLength = st.tsB.size;
    pendingTsB = std::move(st.tsB);
    logFormatted(false, "%sデータ tsBを入力しました(S) : %d", label, bLength);
    deferredBlockState.store(2);
    dataWorkerDone.store(0);

    int damaged = 0;
    for (TrainRecord& t : TrainDB) {
        if (damagedTrainState(t.state)) {
            t.state = stateFree;
            t.nextTime = nextTimeNever;
            ++damaged;
        }
    }
    logFormatted(false, "%sデータ 異常データチェック : %d", label, damaged);

    gD = *st.gd;
    logFormatted(false, "%sデータ gD(s)を回復しました : %d", label, gdBytes);
    if (st.hasGC) {
        clampSettings(&st.gc, gC);
        gC = st.gc;
        logFormatted(false, "gC(s)を回復しました : %d", static_cast<int>(sizeof(SettingsRecord)));
    }
}

}  // namespace

int loadGameFile(const char* name) {
    const bool preset = name && std::strlen(name) >= 2 && name[0] == 'U';
    char path[dataFileNameBytes];
    if (preset)
        startPresetFileName(path, sizeof path, name);
    else
        saveFileName(path, sizeof path, name);
    const char* label = preset ? presetLabel : saveLabel;

    FileHandle f(openFile(path, "rb"));
    if (!f) {
        logFormatted(true, "%sファイル：%sがオープンできません。", label, path);
        return -1;
    }
    int got = 0;
    if (!readFileMagic(f.get(), &got)) {
        logFormatted(true, "%sファイル：%sが不正です(ID)。%d", label, path, got);
        return -1;
    }
    std::unique_ptr<GameFileStage> st(new (std::nothrow) GameFileStage);
    if (!st) return -2;
    Reader r{label, path, f.get(), preset};
    int rc = r.readFirst(st.get());
    if (rc == 0) rc = r.readSecond(st.get());
    if (rc == 0) rc = r.readGD(st.get());
    if (rc == 0 && !preset) rc = r.readGC(st.get());
    f.close();
    if (rc != 0) return rc;
    commitStage(*st, label);
    return 0;
}

void resetDeferredData() {
    stopDataWorker();
    pendingTsB = Buffer();
    deferredBlockState.store(0);
    dataWorkerDone.store(0);
}
