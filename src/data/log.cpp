/*
 * Writes the program's text log: every writer ends in appendLogLine, which stamps the line with
 * the local date and time and appends it to the log file in one write under a mutex. The level
 * writers check gC.logLevel before formatting (level 2 writes info and debug lines, level 3 info
 * only), and the timed and train writers put the game clock first as clock/60, clock%60, the raw
 * clock and the sub-tick. A process-wide atomic flag turns all writing off, and a failed append
 * goes to stderr instead.
 */
#include "data/log.h"

#include "data/file_names.h"
#include "tables/settings_record.h"
#include "platform/sys/clock.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "tables/global_data.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

// Keeps lines of different threads apart even if a write were split.
std::mutex logWriteMutex;
// Starts true, so lines are written until setLogWriting(false); it is atomic because appendLogLine
// reads it on any thread.
std::atomic<bool> logWriting{true};

// Levels 2 and 3 write info lines and level 2 alone writes debug lines; at other levels only
// logAlways and logFormatted(true, ...) lines are written.
bool levelWritesInfo() { return gC.logLevel == 2 || gC.logLevel == 3; }
bool levelWritesDebug() { return gC.logLevel == 2; }

// Example: gameClock 125, subTick 3 and message "x" give "02:05(125-3): x", and appendLogLine then
// puts the date and time before it.
int writeTimedLine(const char* message) {
    char line[logLineBytes];
    const int clock = gD.gameClock;
    formatText(line, sizeof line, "%02d:%02d(%d-%d): %s", clock / 60, clock % 60, clock, gD.subTick, message);
    return appendLogLine(line);
}

}  // namespace

void setLogWriting(bool on) { logWriting.store(on); }

// Opening the log name for writing in text mode empties it; nothing is written.
void truncateLog() {
    char name[250];
    logFileName(name, sizeof name);
    FileHandle f(openFile(name, "wt"));
}

int appendLogLine(const char* message) {
    // While writing is off nothing is touched, not even stderr, and the call reports 0.
    if (!logWriting.load()) return 0;
    LocalDateTime now;
    GetLocalDateTime(&now);
    char copy[logMessageBytes];
    // Only as much of the message as fits in logMessageBytes reaches the line.
    copyText(copy, sizeof copy, message);
    char name[250];
    logFileName(name, sizeof name);
    char resolved[sysPathMax];
    // A name that cannot be resolved returns -1 without the stderr copy.
    if (resolvePath(name, resolved, sizeof resolved) != 0) return -1;

    char line[logMessageBytes + 32];
    // The year is written as two digits (year % 100), and CR LF ends the line; the stderr fallback
    // strips the CR LF again.
    const std::size_t len = formatText(line, sizeof line, "%02d/%02d/%02d %02d:%02d:%02d %s\r\n", now.year % 100,
                                       now.month, now.day, now.hour, now.minute, now.second, copy);

    // One append of the whole line, so lines of two threads never mix.
    std::lock_guard<std::mutex> guard(logWriteMutex);
    // The file is opened per call with O_APPEND, so each write lands at the current end of the
    // file.
    const int fd = openRegularFile(resolved, O_WRONLY | O_CREAT | O_APPEND);
    bool written = false;
    if (fd >= 0) {
        // A short write counts as a failure, and so does a failing close.
        written = ::write(fd, line, len) == static_cast<ssize_t>(len);
        if (::close(fd) != 0) written = false;
    }
    if (written) return 0;
    // The log cannot take it (read-only or full folder, not a file): the line
    // goes to the terminal, so that no failure passes unheard.
    line[len >= 2 ? len - 2 : 0] = '\0';
    char lead[sizeof name + 2];
    formatText(lead, sizeof lead, "%s: ", name);
    writeCp932Line(stderr, lead, line);
    return -1;
}

// Writes at every level. The result of appendLogLine is dropped, so the caller always gets 0.
int logAlways(const char* message) {
    char line[logLineBytes];
    formatText(line, sizeof line, "%s", message);
    appendLogLine(line);
    return 0;
}

// With always false the message is written only at levels 2 and 3; in both cases it is formatted
// into 256 bytes before logAlways.
int logFormatted(bool always, const char* format, ...) {
    if (!always && !levelWritesInfo()) return 0;
    char line[256];
    va_list args;
    va_start(args, format);
    formatTextV(line, sizeof line, format, args);
    va_end(args);
    return logAlways(line);
}

int logInfo(const char* message) {
    if (levelWritesInfo()) logAlways(message);
    return 0;
}

int logTimed(const char* message) {
    if (levelWritesInfo()) writeTimedLine(message);
    return 0;
}

int logTimedDebug(const char* message) {
    if (levelWritesDebug()) writeTimedLine(message);
    return 0;
}

// Level 2 only; an index outside 0..trainTableSlots-1 writes nothing. The line gives the game-time
// prefix, the index and state, the train number with its arrival service (prefix, number, suffix,
// service and destination names), then location, destination and the message.
int logTrainLine(int trainIndex, const char* message) {
    if (!levelWritesDebug()) return 0;
    if (trainIndex < 0 || trainIndex >= trainTableSlots) return 0;
    const TrainRecord& t = TrainDB[trainIndex];
    const ServiceIdentity& s = t.arrivalService;
    // Stored text fields may lack their NUL: read each within its field.
    char prefix[sizeof s.prefix + 1], suffix[sizeof s.suffix + 1];
    char service[sizeof s.serviceName + 1], dest[sizeof s.destName + 1];
    copyField(prefix, sizeof prefix, s.prefix, sizeof s.prefix);
    copyField(suffix, sizeof suffix, s.suffix, sizeof s.suffix);
    copyField(service, sizeof service, s.serviceName, sizeof s.serviceName);
    copyField(dest, sizeof dest, s.destName, sizeof s.destName);
    char line[logLineBytes];
    const int clock = gD.gameClock;
    formatText(line, sizeof line, "%02d:%02d(%d-%d): %d(%d) %d(%s%d%s,%s,%s) %d-%d %s", clock / 60, clock % 60, clock,
               gD.subTick, trainIndex, t.state, static_cast<int>(t.trainNo), prefix, static_cast<int>(s.number),
               suffix, service, dest, t.location, t.destination, message);
    appendLogLine(line);
    return 0;
}
