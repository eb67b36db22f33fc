#include "data/debug_config.h"

#include "data/log.h"
#include "tables/names.h"
#include "tables/settings_record.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <cstdio>
#include <cstring>

int dbgspd;
int winflg;

namespace {

bool loggingOn() { return gC.logLevel == 2 || gC.logLevel == 3; }

// Applies one key when the line holds it with a value in 0..maxValue.
// Returns true and writes the confirmation into `line` when it did.
template <typename T>
bool applyKey(char* line, std::size_t lineSize, const char* key, int maxValue, T* target) {
    if (std::strncmp(line, key, 7) != 0) return false;
    const int v = line[7] - '0';
    if (v < 0 || v > maxValue) return false;
    *target = static_cast<T>(v);
    char confirmation[160];
    formatText(confirmation, sizeof confirmation, "%s%d を設定しました。", key, v);
    copyText(line, lineSize, confirmation);
    return true;
}

}  // namespace

int loadDebugConfig() {
    char name[64];
    formatText(name, sizeof name, "%sd.cnf", productCode);
    FileHandle f(openFile(name, "rt"));
    if (!f) {
        if (loggingOn()) {
            char message[256];
            formatText(message, sizeof message, "環境ファイル：%sがオープンできません。", name);
            logAlways(message);
        }
        return -1;
    }
    char line[128];
    char out[160];
    while (std::fgets(line, sizeof line, f.get())) {
        if (line[0] == '#') continue;
        std::size_t n = 0;
        while (line[n] != '\0' && static_cast<unsigned char>(line[n]) >= 0x20 && static_cast<unsigned char>(line[n]) <= 0x7E)
            ++n;
        line[n] = '\0';
        if (n < 8) continue;
        copyText(out, sizeof out, line);
        bool known = applyKey(out, sizeof out, "dbgflg=", 3, &gC.logLevel);
        if (!known) known = applyKey(out, sizeof out, "dbgspd=", 1, &dbgspd);
        if (!known) known = applyKey(out, sizeof out, "winflg=", 1, &winflg);
        // A known key with a bad value is skipped without a line.
        const bool knownKey = std::strncmp(line, "dbgflg=", 7) == 0 || std::strncmp(line, "dbgspd=", 7) == 0 ||
                              std::strncmp(line, "winflg=", 7) == 0;
        if (knownKey && !known) continue;
        if (loggingOn()) logAlways(out);
    }
    if (loggingOn()) {
        char message[256];
        formatText(message, sizeof message, "環境ファイル：%sの入力が正常終了しました。", name);
        logAlways(message);
    }
    return 0;
}
