// Code page 932 text helpers: bounded copies and formats that never split a
// double-byte character, and conversion to UTF-8 for the platform edge.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdio>

// True for a byte that starts a double-byte character (0x81-0x9F, 0xE0-0xFC).
inline bool isCp932LeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Length of the folder part of a path: through its last "\\" or "/" that is
// not the trail byte of a double-byte character, 0 when it has none.
std::size_t cp932FolderLength(const char* path);

// Length in bytes of the longest prefix of `text` (at most `limit` bytes) that
// ends on a character boundary.
std::size_t cp932PrefixLength(const char* text, std::size_t limit);

// Copies `src` into `dst` of `dstSize` bytes, cut on a character boundary and
// always NUL-terminated. Returns the number of bytes copied.
std::size_t copyText(char* dst, std::size_t dstSize, const char* src);

// Copies a fixed-size text field that may lack its NUL (at most `fieldSize`
// bytes), bounded like copyText.
std::size_t copyField(char* dst, std::size_t dstSize, const char* field, std::size_t fieldSize);

// Appends `src` to the text in `dst`, bounded like copyText.
std::size_t appendText(char* dst, std::size_t dstSize, const char* src);

// snprintf into `dst`, then cut on a character boundary. Returns the length.
std::size_t formatText(char* dst, std::size_t dstSize, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
std::size_t formatTextV(char* dst, std::size_t dstSize, const char* format, va_list args);

// Converts CP932 text to UTF-8. Bytes that do not convert become "?".
// Returns the length written (always NUL-terminated when dstSize > 0).
std::size_t cp932ToUtf8(const char* src, char* dst, std::size_t dstSize);

// Writes a message line to a terminal or pipe: `lead` as it stands (ASCII
// or UTF-8, e.g. the program's name), then CP932 `text` as UTF-8 (of any
// length), then a newline. Returns 0, or -1 when a write failed.
int writeCp932Line(std::FILE* out, const char* lead, const char* text);

// Converts UTF-8 text to CP932 (for tools and tests that take UTF-8 input).
// Returns the length, or -1 when a character has no CP932 form or dst is short.
long utf8ToCp932(const char* src, char* dst, std::size_t dstSize);
