/*
 * Reads, checks and writes the settings record gC, and removes stale temporary files.
 * loadEnvironment reads the magic and one enciphered section, deciphers it and requires exactly
 * one SettingsRecord. It then clamps every field against the current gC and only after that
 * replaces gC; each failure leaves gC as it is and logs why. saveEnvironment writes gC back as
 * magic, section and end header. It refuses while the last load found the file present but
 * unreadable, so defaults are not saved over the player's file.
 */
#include "data/settings_file.h"

#include "data/block_io.h"
#include "data/file_names.h"
#include "data/log.h"
#include "tables/menu_items.h"
#include "tables/names.h"
#include "tables/run_mode.h"
#include "tables/settings_record.h"
#include "platform/sys/file_search.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <cstring>

namespace {

// Replaces a value outside lo..hi (both inclusive) with the fallback and keeps values inside.
// Example: logLevel 5 against 0..3 becomes the fallback's logLevel.
template <typename T>
void keepWithin(T* field, int lo, int hi, T fallback) {
    if (*field < lo || *field > hi) *field = fallback;
}

// Set when the settings file exists but could not be read (no permission,
// not a regular file): the player's settings are still there, and a save of
// the defaults must not replace them.
bool settingsUnreadable = false;

// Always returns -1 and logs at every level; the flag it sets blocks saveEnvironment until a later
// load clears it.
int refuseUnreadable(const char* name) {
    settingsUnreadable = true;
    char message[256];
    formatText(message, sizeof message, "環境ファイル：%sが読めないので、初期値で起動します。", name);
    logAlways(message);
    return -1;
}

}  // namespace

// Fields it does not name, such as logLevel, sdataFlg and chienTime, keep the values they hold.
void applySettingDefaults(SettingsRecord* s) {
    s->runFlg = runManual;
    s->amaiFlg = 0;
    s->speedSetting = 5;
    s->musicVolume = 7;
    s->effectsVolume = 7;
    s->muted = 0;
    s->chimeOff = 0;
    for (i16& closed : s->platformClosed) closed = 0;
    s->rinjiOpt = 1;
}

// Each field is tested on its own, so one bad field does not reject the record. Fields without a
// range are forced: reserved and spare become zero, and summaryCopy is made to end in a NUL so it
// can be read as a string.
void clampSettings(SettingsRecord* s, const SettingsRecord& d) {
    keepWithin(&s->musicVolume, settingMin, settingMax, d.musicVolume);
    keepWithin(&s->effectsVolume, settingMin, settingMax, d.effectsVolume);
    keepWithin(&s->muted, 0, 1, d.muted);
    keepWithin(&s->chimeOff, 0, 1, d.chimeOff);
    std::memset(s->reserved, 0, sizeof s->reserved);
    keepWithin(&s->speedSetting, settingMin, settingMax, d.speedSetting);
    keepWithin(&s->logLevel, 0, 3, d.logLevel);
    keepWithin(&s->runFlg, runModeFirst, runModeLast, d.runFlg);
    keepWithin(&s->amaiFlg, 0, 1, d.amaiFlg);
    for (int i = 0; i < 12; ++i) keepWithin(&s->platformClosed[i], 0, 1, d.platformClosed[i]);
    keepWithin(&s->rinjiOpt, 0, 3, d.rinjiOpt);
    s->summaryCopy[sizeof s->summaryCopy - 1] = '\0';
    if (!validSdataFlg(s->sdataFlg)) s->sdataFlg = d.sdataFlg;
    keepWithin(&s->chienTime, 0, 1740, d.chienTime);
    keepWithin(&s->runFlgCopy, runModeFirst, runModeLast, d.runFlgCopy);
    s->spare = 0;
}

int loadEnvironment() {
    char name[dataFileNameBytes];
    settingsFileName(name, sizeof name);
    char message[256];
    // Cleared on each load, so a later load that does read the file lets saves through again.
    settingsUnreadable = false;
    FileHandle f(openFile(name, "rb"));
    // A failed open of a name that exists is a read problem, not a missing file, so the flag is
    // set and the defaults are not saved over it.
    if (!f && entryExists(name)) return refuseUnreadable(name);
    if (!f) {
        formatText(message, sizeof message, "環境ファイル：%sがないので、初期値で起動します。", name);
        logAlways(message);
        return -1;
    }
    int got = 0;
    const bool magic = readFileMagic(f.get(), &got);
    // A stream error while reading the magic is handled like a file that cannot be opened; a magic
    // that is merely wrong is not.
    if (std::ferror(f.get())) return refuseUnreadable(name);
    if (!magic) {
        f.close();
        formatText(message, sizeof message, "環境ファイル：%sが不正なので、初期値で起動します(ID)。%d", name, got);
        logAlways(message);
        return -1;
    }
    SectionHeader h;
    Buffer cipher;
    if (readSection(f.get(), tagGC, &h, &cipher) != 0) {
        f.close();
        formatText(message, sizeof message, "環境ファイル：%sが不正なので、初期値で起動します　1-(%d)。%d", name, h.tag,
                   h.length);
        logAlways(message);
        return -2;
    }
    // The file is closed before deciphering because nothing more is read from it.
    f.close();
    BlockLayers layers{};
    blockLayers(tagGC, &layers);
    Buffer plain;
    const int r = decipherBlock(layers, cipher.data(), cipher.size, &plain);
    // plainSize is 0 when deciphering failed, so the log line shows the expected size against 0.
    const int plainSize = r == 0 ? plain.size : 0;
    if (r != 0 || plainSize != static_cast<int>(sizeof(SettingsRecord))) {
        formatText(message, sizeof message, "環境設定 gC(z)が不正なので、初期値で起動します : %d - %d",
                   static_cast<int>(sizeof(SettingsRecord)), plainSize);
        logAlways(message);
        return -2;
    }
    SettingsRecord loaded;
    std::memcpy(&loaded, plain.data(), sizeof loaded);
    // The fallbacks come from the current gC, so a bad field keeps the value gC held before the
    // load.
    clampSettings(&loaded, gC);
    gC = loaded;
    formatText(message, sizeof message, "環境設定 gC(z)を回復しました : %d", static_cast<int>(sizeof(SettingsRecord)));
    logInfo(message);
    return 0;
}

// Refuses while the last load found an unreadable file. Success is logged at levels 2 and 3,
// failures at every level.
int saveEnvironment() {
    char name[dataFileNameBytes];
    settingsFileName(name, sizeof name);
    FileImage image;
    image.appendMagic();
    image.appendSection(tagGC, &gC, sizeof gC);
    image.appendEndHeader();
    char message[256];
    if (settingsUnreadable) {
        formatText(message, sizeof message, "環境ファイル：%sが読めなかったので、上書きしません。", name);
        logAlways(message);
        return -1;
    }
    if (image.write(name) != 0) {
        formatText(message, sizeof message, "環境ファイル：%sが作成できません。", name);
        logAlways(message);
        return -1;
    }
    formatText(message, sizeof message, "環境ファイル：%sを作成しました。", name);
    logInfo(message);
    return 0;
}

// Matches tmp*.tmp in tempFolder and removes every match that is not a directory; the result of
// removeFile is not checked, so a file that cannot be removed is left and the loop goes on.
void purgeTempFiles() {
    FileSearch search;
    FindData found;
    char pattern[32];
    formatText(pattern, sizeof pattern, "%s\\tmp*.tmp", tempFolder);
    for (bool more = search.first(pattern, &found); more; more = search.next(&found)) {
        if (found.attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        char path[256];
        formatText(path, sizeof path, "%s\\%s", tempFolder, found.name);
        removeFile(path);
    }
}
