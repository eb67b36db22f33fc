/*
 * Bounded copying, formatting and conversion of CP932 text. Each copy or format measures with
 * cp932PrefixLength, so a cut falls between characters and never just after a lead byte, and the
 * result is NUL-terminated. Conversions go through IconvConverter, and writeCp932Line feeds
 * cp932ToUtf8 in pieces sized for its buffer.
 */
#include "platform/sys/text.h"

#include "platform/sys/iconv_converter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// A lead byte counts only when its trail lies inside the limit and before the NUL. With limit 2,
// "A" followed by a double-byte character gives 1; with limit 3 it gives 3.
std::size_t cp932PrefixLength(const char* text, std::size_t limit) {
    std::size_t i = 0;
    while (i < limit && text[i] != '\0') {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (isCp932LeadByte(c)) {
            if (i + 1 >= limit || text[i + 1] == '\0') break;
            i += 2;
        } else {
            i += 1;
        }
    }
    return i;
}

// The trail byte of a double-byte character is stepped over, so a trail byte equal to "\" is never
// taken as a separator; "a\b" gives 2.
std::size_t cp932FolderLength(const char* path) {
    std::size_t cut = 0;
    for (std::size_t i = 0; path[i] != '\0'; ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (isCp932LeadByte(c)) {
            if (path[i + 1] == '\0') break;
            ++i;
        } else if (c == '\\' || c == '/') {
            cut = i + 1;
        }
    }
    return cut;
}

std::size_t copyText(char* dst, std::size_t dstSize, const char* src) {
    if (dstSize == 0) return 0;
    const std::size_t n = cp932PrefixLength(src, dstSize - 1);
    std::memmove(dst, src, n);
    dst[n] = '\0';
    return n;
}

std::size_t copyField(char* dst, std::size_t dstSize, const char* field, std::size_t fieldSize) {
    if (dstSize == 0) return 0;
    const std::size_t limit = fieldSize < dstSize - 1 ? fieldSize : dstSize - 1;
    const std::size_t n = cp932PrefixLength(field, limit);
    std::memmove(dst, field, n);
    dst[n] = '\0';
    return n;
}

std::size_t appendText(char* dst, std::size_t dstSize, const char* src) {
    if (dstSize == 0) return 0;
    // strnlen stops at dstSize - 1, so a dst that lacks its NUL leaves room for one byte, and only
    // a terminator is written there.
    const std::size_t used = strnlen(dst, dstSize - 1);
    return used + copyText(dst + used, dstSize - used, src);
}

std::size_t formatTextV(char* dst, std::size_t dstSize, const char* format, va_list args) {
    if (dstSize == 0) return 0;
    const int n = std::vsnprintf(dst, dstSize, format, args);
    if (n < 0) {
        dst[0] = '\0';
        return 0;
    }
    // vsnprintf may cut a double-byte character in half at the end of dst; measuring again drops
    // its lone lead byte.
    const std::size_t len = cp932PrefixLength(dst, dstSize - 1);
    dst[len] = '\0';
    return len;
}

std::size_t formatText(char* dst, std::size_t dstSize, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::size_t n = formatTextV(dst, dstSize, format, args);
    va_end(args);
    return n;
}

std::size_t cp932ToUtf8(const char* src, char* dst, std::size_t dstSize) {
    if (dstSize == 0) return 0;
    IconvConverter conv("UTF-8", "CP932");
    std::size_t inLeft = std::strlen(src);
    char* in = const_cast<char*>(src);
    char* out = dst;
    std::size_t outLeft = dstSize - 1;
    while (inLeft > 0 && outLeft > 0) {
        // The loop ends when iconv converts all that is left or when output space runs out
        // (E2BIG). If the converter did not open, every byte becomes "?".
        if (conv.ok() && iconv(conv.get(), &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (conv.ok() && errno == E2BIG) break;
        // Unconvertible or cut character: replace one byte and go on.
        *out++ = '?';
        --outLeft;
        ++in;
        --inLeft;
    }
    *out = '\0';
    return static_cast<std::size_t>(out - dst);
}

int writeCp932Line(std::FILE* out, const char* lead, const char* text) {
    bool ok = !lead || std::fputs(lead, out) >= 0;
    // Converted in pieces cut on character boundaries: a CP932 byte becomes
    // at most three UTF-8 bytes.
    constexpr std::size_t piece = 256;
    char converted[piece * 3 + 1];
    const char* at = text ? text : "";
    std::size_t left = std::strlen(at);
    while (left > 0) {
        std::size_t n = cp932PrefixLength(at, piece);
        if (n == 0) n = 1;  // a lone lead byte at the end
        char chunk[piece + 1];
        std::memcpy(chunk, at, n);
        chunk[n] = '\0';
        cp932ToUtf8(chunk, converted, sizeof converted);
        // ok is tested last, so every piece is still written after an earlier write failed.
        ok = std::fputs(converted, out) >= 0 && ok;
        at += n;
        left -= n;
    }
    ok = std::fputc('\n', out) != EOF && ok;
    return ok && std::fflush(out) == 0 ? 0 : -1;
}

// On failure dst is left empty.
long utf8ToCp932(const char* src, char* dst, std::size_t dstSize) {
    if (dstSize == 0) return -1;
    IconvConverter conv("CP932", "UTF-8");
    const long n = conv.run(src, std::strlen(src), dst, dstSize - 1);
    if (n < 0) {
        dst[0] = '\0';
        return -1;
    }
    dst[n] = '\0';
    return n;
}
