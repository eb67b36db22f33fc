#include "data/debug_config.h"

#include "data/file_names.h"
#include "data/log.h"
#include "tables/settings_record.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <cstdio>
#include <cstring>

int dbgspd;
int winflg;

namespace {

// A line is read with at most 127 characters, as fgets with a 128-byte buffer.
constexpr std::size_t lineBytes = 128;
// The most of the file that is read: three settings need three short lines;
// 128 lines of the longest length read, with their line ends, leave room for
// any comments around them. The rest of a larger file is never read.
constexpr std::size_t debugConfigMaxBytes = 128 * lineBytes;

bool loggingOn() { return gC.logLevel == 2 || gC.logLevel == 3; }

// The next line of `text` from `at`, as fgets would read it into `line`: up
// to and with its line break, at most lineBytes - 1 characters. Returns the
// characters taken (0 at the end).
std::size_t nextLine(const char* text, std::size_t size, std::size_t at, char* line) {
    std::size_t n = 0;
    while (at + n < size && n + 1 < lineBytes) {
        const char c = text[at + n];
        line[n++] = c;
        if (c == '\n') break;
    }
    line[n] = '\0';
    return n;
}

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
    char name[dataFileNameBytes];
    debugConfigFileName(name, sizeof name);
    FileHandle f(openFile(name, "rt"));
    if (!f) {
        if (loggingOn()) {
            char message[256];
            formatText(message, sizeof message, "環境ファイル：%sがオープンできません。", name);
            logAlways(message);
        }
        return -1;
    }
    char head[debugConfigMaxBytes];
    const std::size_t size = std::fread(head, 1, sizeof head, f.get());
    if (size == sizeof head && std::fgetc(f.get()) != EOF) {
        char message[256];
        formatText(message, sizeof message, "環境ファイル：%sが大きすぎるので、先頭の%dバイトだけを入力しました。", name,
                   static_cast<int>(sizeof head));
        logAlways(message);
    }
    f.close();
    char line[lineBytes];
    char out[160];
    std::size_t taken = 0;
    for (std::size_t at = 0; (taken = nextLine(head, size, at, line)) > 0; at += taken) {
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
