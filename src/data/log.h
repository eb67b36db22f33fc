// The text log "%sx.log" (logFileName): one dated CP932 line per call, CR LF line ends.
#pragma once

constexpr int logLineBytes = 510;     // a level writer's whole line
constexpr int logMessageBytes = 1000; // appendLogLine's copy of the message

// Appends one dated line. Returns 0, or non-zero when the file could not be
// opened or written.
int appendLogLine(const char* message);

int logAlways(const char* message);                 // every level
int logInfo(const char* message);                   // levels 2 and 3
int logTimed(const char* message);                  // levels 2 and 3, game-time prefix
int logTimedDebug(const char* message);             // level 2, game-time prefix
int logTrainLine(int trainIndex, const char* message);  // level 2, train identity

// Formats a message into a 256-byte buffer, as callers compose theirs, and
// writes it at every level (always) or at levels 2 and 3 only.
int logFormatted(bool always, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Empties the log file (start of the program).
void truncateLog();

// Turns the log on (the default) or off for the whole process. While it is
// off no line is written anywhere: a tool that only reads a game folder
// leaves the folder's log as it was.
void setLogWriting(bool on);
