#include "shell/startup.h"

#include "data/file_names.h"
#include "data/leftover_files.h"
#include "data/log.h"
#include "tables/names.h"
#include "platform/sys/instance_lock.h"
#include "platform/sys/message_box.h"
#include "platform/sys/paths.h"
#include "platform/sys/termination_signals.h"
#include "platform/sys/text.h"
#include "shell/pass_state.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* noLockFile = "ロックファイル：%sが作成できません。";
// Held for the program's life, on the game folder and on its lock file
// (instanceLockFileName): the game folder belongs to this game.
InstanceLock instanceLock;

// True when a game started here could change something: the folder or one of
// its working folders takes new files (saves, settings), or the log can be
// written. Where none can, a second game can lose nothing of the first.
bool gameFolderWritable() {
    char log[250];
    logFileName(log, sizeof log);
    return entryWritable(".") || entryWritable(saveDataFolder) || entryWritable(tempFolder) || entryWritable(log);
}

}  // namespace

int WinMain(int argc, char** argv) {
    // Text is handled as CP932 bytes by the program itself; the C locale keeps
    // the runtime from reinterpreting them.
    std::setlocale(LC_CTYPE, "C");
    // A logout, shutdown or kill closes the game as its window's close does.
    catchTerminationSignals();
    makeFolder(saveDataFolder);
    makeFolder(tempFolder);

    char baseName[256];
    editionProgramName(editionYearDefault, baseName, sizeof baseName);
    if (argc > 0 && argv && argv[0]) {
        char found[256];
        if (exeBaseName(argv[0], found, sizeof found) == 0) copyText(baseName, sizeof baseName, found);
    }
    deriveExecutableNames(baseName, filePrefix, filePrefixSize, &editionYear);
    // One game per folder: a second one would truncate the first one's log and
    // take its half-written saves for leftovers.
    char lockName[dataFileNameBytes];
    instanceLockFileName(lockName, sizeof lockName);
    const int lock = instanceLock.acquire(lockName);
    if (lock == InstanceLock::heldElsewhere) {
        MessageBoxA(nullptr, "このフォルダでは、すでにゲームが実行中です。", filePrefix, MB_ICONERROR);
        return -1;
    }
    // Without the lock file's lock nothing may tell whether a game runs here
    // already (where the folder cannot be locked, its lock file may have been
    // replaced under it), so the game does not start while it could write in
    // the folder.
    if (lock == InstanceLock::unavailable && gameFolderWritable()) {
        char message[256];
        formatText(message, sizeof message, noLockFile, lockName);
        appendText(message, sizeof message,
                   "このフォルダで別のゲームが実行中でないことを確かめられないので、ゲームを開始できません。");
        MessageBoxA(nullptr, message, filePrefix, MB_ICONERROR);
        return -1;
    }
    truncateLog();
    if (lock == InstanceLock::acquired) {
        removeLeftoverTempFiles();
    } else {
        logFormatted(true, noLockFile, lockName);
    }
    passCount = 0;

    // The refusal's text names the first edition that runs.
    static_assert(editionYearFirst == 1994);
    if (editionYear < editionYearFirst) {
        char message[256];
        formatText(message, sizeof message, "1994年より前を設定してゲームを実行することはできません。%d", editionYear);
        logAlways(message);
        MessageBoxA(nullptr, message, filePrefix, MB_ICONERROR);
        return -1;
    }
    for (;;) {
        const int r = runGamePass();
        if (r <= 0) return r;
    }
}
