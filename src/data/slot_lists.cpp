/*
 * Builds the menus' lists of save slots and operation-log slots. Both lists share one scan, driven
 * by a ListKind that names the file pattern, the header tag, the log texts and the arrays to fill.
 * For each file found, the scan leaves out anything that is not a regular file or lacks a valid
 * magic and header. It then works out the slot from the file name, reloads the thumbnail, and
 * fills the row with the header's clock and run mode, the file's last-write time and two
 * description lines cut from the header title. forgetSlotLists clears both lists so that the next
 * showing scans again.
 */
#include "data/slot_lists.h"

#include "data/block_io.h"
#include "data/file_names.h"
#include "data/game_file.h"
#include "data/log.h"
#include "tables/names.h"
#include "tables/run_mode.h"
#include "platform/kit/files.h"
#include "platform/kit/image.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <cstring>

// Thumbnail handles start at -1 for no image; forgetSlotLists skips both -1 and 0 when deleting
// and leaves them at 0.
SaveSlotInfo saveSlotInfo[slotListRows];
i32 saveSlotThumbnails[slotListRows] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
char saveSlotTexts[slotListRows][slotTextBytes];
i32 saveListLoaded;

SaveSlotInfo logSlotInfo[slotListRows];
i32 logSlotThumbnails[slotListRows] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
char logSlotTexts[slotListRows][slotTextBytes];
i32 logListLoaded;

namespace {

// Called once for each file that passed the header checks; nullptr calls nothing.
void (*eachFileHook)() = nullptr;

// One instance per list; its pointers lead to that list's global arrays, so that both lists run
// through the same scan code.
struct ListKind {
    void (*fileName)(char* out, std::size_t size, const char* slot);  // with "??", the pattern
    i32 tag;
    const char* label;    // file kind in the log lines
    const char* startLine;
    const char* endLine;
    SaveSlotInfo* info;
    i32* thumbnails;
    char (*texts)[slotTextBytes];
    i32* loaded;
};

const ListKind saveKind{saveFileName, tagSaveFile, "セーブファイル", "セーブファイル情報の取得を開始しました。",
                        "セーブファイル情報の取得を終了しました。", saveSlotInfo, saveSlotThumbnails, saveSlotTexts,
                        &saveListLoaded};
const ListKind logKind{operationLogFileName, tagOpLogFile, "操作ログファイル",
                       "操作ログファイル情報の取得を開始しました。", "操作ログファイル情報の取得を終了しました。",
                       logSlotInfo, logSlotThumbnails, logSlotTexts, &logListLoaded};

// Byte offset of the first `needle` in `text` that starts on a character
// boundary, or -1.
int findText(const char* text, const char* needle) {
    const std::size_t n = std::strlen(needle);
    for (std::size_t i = 0; text[i];) {
        if (std::strncmp(text + i, needle, n) == 0) return static_cast<int>(i);
        // Steps over a CP932 double-byte character as a whole, so the needle is never matched from
        // a character's second byte; a lead byte just before the NUL steps by one.
        i += (isCp932LeadByte(static_cast<unsigned char>(text[i])) && text[i + 1]) ? 2 : 1;
    }
    return -1;
}

// Reads the magic and the header of one file. Returns 0, or -1 when it is
// left out of the list (logged at every level: a file that vanishes from its
// list must leave a trace).
int readListHeader(const ListKind& kind, const char* path, GameFileHeader* h) {
    char line[512];
    FileHandle f(openFile(path, "rb"));
    if (!f) {
        formatText(line, sizeof line, "%s：%sがオープンできません。", kind.label, path);
        logAlways(line);
        return -1;
    }
    int got = 0;
    if (!readFileMagic(f.get(), &got)) {
        formatText(line, sizeof line, "%s：%sが不正です(ID)。%d", kind.label, path, got);
        logAlways(line);
        return -1;
    }
    *h = GameFileHeader{};
    // A partial header, the tag of the other list's file kind, or a length beyond recordBlockLimit
    // leaves the file out of the list.
    const bool whole = std::fread(h, 1, sizeof *h, f.get()) == sizeof *h;
    if (!whole || h->tag != kind.tag || !lengthWithinLimit(h->length, recordBlockLimit)) {
        formatText(line, sizeof line, "%s：%sが不正です　1-(%d)。%d", kind.label, path, h->tag, h->length);
        logAlways(line);
        return -1;
    }
    return 0;
}

// Anything but a regular file under a slot file's name (a folder, a link of
// any kind) is left out of the list, as a save to that slot is refused, and
// logged like any other file left out.
bool leftOutAsNotAFile(const ListKind& kind, const KitFindData& found, const char* path) {
    // placeTakenByNonFile is asked only about entries that the search did not report as folders.
    if (!found.directory && !placeTakenByNonFile(path)) return false;
    char line[512];
    formatText(line, sizeof line, "%s：%sはファイルではありません。", kind.label, path);
    logAlways(line);
    return true;
}

void fillRow(const ListKind& kind, const KitFindData& found) {
    char path[512];
    formatText(path, sizeof path, "%s\\%s", saveDataFolder, found.name);
    GameFileHeader h;
    // The non-file test runs first, so a folder or link is never opened.
    if (leftOutAsNotAFile(kind, found, path) || readListHeader(kind, path, &h) != 0) return;
    // The hook runs before the slot is known, so a file whose name gives no slot still calls it.
    if (eachFileHook) eachFileHook();
    char stem[260];
    // Example: "07" after the prefix and its two letters gives slot 7 and a stem ending in those
    // digits, and the bitmap is then looked for as the stem plus ".bmp".
    const int slot = slotFromFileName(found.name, stem, sizeof stem);
    if (slot < 0) return;

    char bmp[512];
    formatText(bmp, sizeof bmp, "%s\\%s.bmp", saveDataFolder, stem);
    // The slot's previous image is deleted before the load, so a rescan does not keep two images
    // for one slot.
    if (kind.thumbnails[slot] != -1) DeleteImage(kind.thumbnails[slot]);
    // Only a thumbnail as the game writes it; anything else leaves -1, and the
    // slot's card shows no picture.
    kind.thumbnails[slot] = LoadThumbnailBmp(bmp, thumbnailWidth, thumbnailHeight);

    i16* row = kind.info[slot].v;
    // The row layout is the one SaveSlotInfo describes: found flag, clock, run mode, then the six
    // parts of the last-write time, each narrowed to i16.
    row[0] = 1;
    row[1] = static_cast<i16>(h.gameClock);
    row[2] = static_cast<i16>(h.runFlg);
    const LocalDateTime& t = found.lastWrite;
    const int parts[6] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
    for (int i = 0; i < 6; ++i) row[3 + i] = static_cast<i16>(parts[i]);
    slotTextsFromTitle(h.title, sizeof h.title, row[2], kind.texts[slot]);
}

int scan(const ListKind& kind) {
    // The start and end lines are written at levels 2 and 3 only; files left out are logged at
    // every level.
    logInfo(kind.startLine);
    char pattern[256];
    kind.fileName(pattern, sizeof pattern, "??");
    KitFindData found;
    const long long search = FindFileFirst(pattern, &found);
    // -1 means that no search handle was returned; the loaded flag is still set and every row
    // stays as it was.
    if (search != -1) {
        do {
            fillRow(kind, found);
        } while (FindFileNext(search, &found) == 0);
        FindFileClose(search);
    }
    *kind.loaded = 1;
    logInfo(kind.endLine);
    return 0;
}

}  // namespace

int slotFromFileName(const char* name, char* stem, std::size_t stemSize) {
    // at is the index just after the prefix and its two letters, where the slot characters begin.
    const std::size_t at = std::strlen(filePrefix) + 2;  // behind the prefix and "sU" / "LU"
    const std::size_t length = std::strlen(name);
    if (length <= at || stemSize == 0) return -1;
    std::size_t cut;
    int slot = 0;
    // A '.' at that index gives slot 11 and a stem of the prefix and letters alone. Otherwise two
    // characters are read and digits are added up until the first non-digit: "07" gives 7, "3x"
    // gives 3 and "x3" gives 0.
    if (name[at] == '.') {
        slot = 11;
        cut = at;
    } else {
        if (length < at + 2) return -1;
        cut = at + 2;
        for (std::size_t i = at; i < cut && name[i] >= '0' && name[i] <= '9'; ++i) slot = slot * 10 + (name[i] - '0');
    }
    // A slot of 12 or more (for example "12") is refused, and cut must leave room for the stem's
    // NUL.
    if (slot < 0 || slot >= slotListRows || cut >= stemSize) return -1;
    std::memcpy(stem, name, cut);
    stem[cut] = '\0';
    return slot;
}

void slotTextsFromTitle(const char* title, std::size_t titleSize, int runFlg, char* texts) {
    char* line1 = texts;
    char* line2 = texts + slotLineBytes;
    line1[0] = '\0';
    char t[slotTextBytes + 1] = {};
    // At most slotTextBytes bytes of the title are copied, and t has one byte more for the NUL.
    copyField(t, sizeof t, title, titleSize < slotTextBytes ? titleSize : slotTextBytes);
    static const char open[] = "（";
    if (std::strncmp(t, open, sizeof open - 1) != 0) return;
    const int start = findText(t, "開始");
    char rest[slotTextBytes + 1] = {};
    bool hasRest = false;
    if (start >= 0) {
        // Line 2 begins behind the one character that follows "開始".
        const char* after = t + start + 4;
        if (*after) {
            after += (isCp932LeadByte(static_cast<unsigned char>(*after)) && after[1]) ? 2 : 1;
            copyText(rest, sizeof rest, after);
        }
        hasRest = true;
        t[start + 4] = '\0';
    }
    copyText(line1, slotLineBytes, t + sizeof open - 1);
    if (!hasRest) return;
    copyText(line2, slotLineBytes, rest);
    const int platforms = findText(line2, "番線");
    if (platforms >= 0) line2[platforms] = '\0';
    appendText(line2, slotLineBytes, runModeWord(runFlg));
}

void setSlotScanHook(void (*eachFile)()) { eachFileHook = eachFile; }

void forgetSlotLists() {
    // A handle of 0 or -1 means no image here; every handle ends at 0.
    for (const ListKind* kind : {&saveKind, &logKind}) {
        for (int slot = 0; slot < slotListRows; ++slot) {
            i32& thumbnail = kind->thumbnails[slot];
            if (thumbnail != 0 && thumbnail != -1) DeleteImage(thumbnail);
            thumbnail = 0;
        }
        // Rows and texts are zeroed and the loaded flag is cleared, so the next showing scans
        // again.
        std::memset(kind->info, 0, sizeof(SaveSlotInfo) * slotListRows);
        std::memset(kind->texts, 0, sizeof(char[slotTextBytes]) * slotListRows);
        *kind->loaded = 0;
    }
}

int scanSaveFiles() { return scan(saveKind); }
int scanOperationLogs() { return scan(logKind); }
