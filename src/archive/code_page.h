// The code pages of archive names: walking texts character by character,
// upper-casing a to z, and conversion to and from UTF-16.
#pragma once
#include <cstddef>
#include <cstdint>

// The code page used for a stored value: the value itself when listed, else 932.
int effectiveCodePage(std::uint32_t stored);

// Size of one code unit (and of a terminator): 1, 2 or 4 bytes.
std::size_t codeUnitSize(int codePage);

// Reads one character of `avail` bytes at most. Returns its length in bytes
// (0 only when avail is 0) and its code in *code: the code unit for single
// units (so ASCII characters compare as themselves), a packed value above 0xFF
// for multi-unit characters. A character cut by the end is taken whole.
std::size_t readArchiveChar(int codePage, const unsigned char* p, std::size_t avail, std::uint32_t* code);

// True when the character is the terminator (one zero code unit).
inline bool isTerminator(int codePage, std::size_t length, std::uint32_t code) {
    return code == 0 && length == codeUnitSize(codePage);
}

// Upper-cases a to z of the character at p (of `length` bytes) in place.
void upperCaseChar(int codePage, unsigned char* p, std::size_t length, std::uint32_t code);

// Byte length of a text up to its terminator (or `avail`).
std::size_t archiveTextLength(int codePage, const unsigned char* p, std::size_t avail);

// Writes the ASCII text `ascii` in the code page (no terminator); returns its length.
std::size_t encodeAscii(int codePage, const char* ascii, unsigned char* out, std::size_t outSize);

// Converts `srcBytes` bytes of archive text to UTF-16 with a terminator.
// `cut`: a text that does not fit is cut on a character boundary and
// characters that do not convert become "?"; otherwise either returns -1.
long archiveTextToUtf16(int codePage, const unsigned char* src, std::size_t srcBytes, char16_t* dst,
                        std::size_t dstUnits, bool cut);

// Converts UTF-16 text of `srcUnits` units into the code page, followed by a
// terminator. Returns the length without the terminator, or -1 when a
// character has no form there or the result does not fit.
long utf16ToArchiveText(int codePage, const char16_t* src, std::size_t srcUnits, unsigned char* dst,
                        std::size_t dstBytes);

// Paths of the file system as the system sees them: code page 932 bytes.
// Bytes that are not valid code page 932 map to U+DC80..U+DCFF and back. A
// character that code page 932 holds twice comes back in one form only (ED 95
// as FA B1), so a folder's name need not round-trip: its own bytes open it.
// Both return the length or -1 when it does not fit.
long systemPathToUtf16(const char* src, char16_t* dst, std::size_t dstUnits);
long utf16ToSystemPath(const char16_t* src, std::size_t srcUnits, char* dst, std::size_t dstBytes);

std::size_t utf16Length(const char16_t* text);
