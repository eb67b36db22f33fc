/*
 * Walks archive texts one character at a time in the code page recorded for them, and converts
 * them to and from UTF-16 through iconv. Each code page maps through codePages to a form and an
 * iconv name. readArchiveChar branches on that form, and the length, upper-casing and conversion
 * functions build on it. Converters come from a per-thread cache that resets a descriptor's shift
 * state before handing it out. System paths are code page 932 bytes; bytes that fail to convert
 * travel through UTF-16 as units 0xDC00 | byte.
 */
#include "archive/code_page.h"

#include "platform/sys/text.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

enum class Form { single, doubleByte, utf8, utf16le, utf16be, utf32le, utf32be };

struct CodePageForm {
    int codePage;
    Form form;
    const char* iconvName;
};

// A code page outside this list is taken as 932.
constexpr CodePageForm codePages[] = {
    {932, Form::doubleByte, "CP932"},     {936, Form::doubleByte, "CP936"},
    {949, Form::doubleByte, "CP949"},     {950, Form::doubleByte, "CP950"},
    {1200, Form::utf16le, "UTF-16LE"},    {1201, Form::utf16be, "UTF-16BE"},
    {1252, Form::single, "CP1252"},       {32764, Form::single, "ISO-8859-1"},
    {32766, Form::utf32le, "UTF-32LE"},   {32767, Form::utf32be, "UTF-32BE"},
    {65001, Form::utf8, "UTF-8"},
};

// Unknown code pages get the first entry, the 932 one, so every caller still receives a form and
// an iconv name.
const CodePageForm& formOf(int codePage) {
    for (const CodePageForm& c : codePages)
        if (c.codePage == codePage) return c;
    return codePages[0];
}

// For code pages other than 932, any byte from 0x81 to 0xFE starts a two-byte character.
bool isLeadByte(int codePage, unsigned char c) {
    if (codePage == 932) return isCp932LeadByte(c);
    return c >= 0x81 && c <= 0xFE;
}

// Byte count of a UTF-8 sequence from its first byte: 0xC0 to 0xDF gives 2, 0xE0 to 0xEF gives 3
// and 0xF0 to 0xF7 gives 4. Continuation bytes and 0xF8 to 0xFF count as one byte.
std::size_t utf8Length(unsigned char c) {
    if (c >= 0xF0 && c <= 0xF7) return 4;
    if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

// Packs the bytes first-byte-most-significant, so 0x81 0x40 becomes 0x8140, and a two-byte
// character with a nonzero first byte lands above 0xFF.
std::uint32_t packBytes(const unsigned char* p, std::size_t n) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// One iconv descriptor per direction and code page, kept per thread.
class IconvCache {
public:
    ~IconvCache() {
        for (Entry& e : entries_)
            if (e.to) iconv_close(e.cd);
    }
    // Entries match on the name pointers, not their text, so two equal literals at different
    // addresses take separate slots. A hit is reset to its initial shift state so nothing from an
    // earlier conversion carries over.
    iconv_t get(const char* to, const char* from) {
        for (Entry& e : entries_) {
            if (e.to == to && e.from == from) {
                iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
                return e.cd;
            }
        }
        // A failed open is returned as (iconv_t)-1 and is not cached, so the next call tries
        // again.
        iconv_t cd = iconv_open(to, from);
        if (cd == reinterpret_cast<iconv_t>(-1)) return cd;
        // Slots are reused round-robin: the ninth new pair closes and replaces the first.
        Entry& slot = entries_[next_++ % entryCount];
        if (slot.to) iconv_close(slot.cd);
        slot = Entry{to, from, cd};
        return cd;
    }

private:
    struct Entry {
        const char* to = nullptr;
        const char* from = nullptr;
        iconv_t cd{};
    };
    static constexpr std::size_t entryCount = 8;
    Entry entries_[entryCount];
    std::size_t next_ = 0;
};

// Being thread_local, no two threads share a descriptor or the slot counter.
thread_local IconvCache iconvCache;
constexpr const char* utf16Name = "UTF-16LE";
const iconv_t noConverter = reinterpret_cast<iconv_t>(-1);

}  // namespace

// Compares against the listed code pages: for example, 65001 stays 65001, while an unlisted 1250
// becomes 932.
int effectiveCodePage(std::uint32_t stored) {
    for (const CodePageForm& c : codePages)
        if (static_cast<std::uint32_t>(c.codePage) == stored) return c.codePage;
    return 932;
}

// Also the width of a terminator, which isTerminator compares with a character's read length.
std::size_t codeUnitSize(int codePage) {
    switch (formOf(codePage).form) {
        case Form::utf16le:
        case Form::utf16be: return 2;
        case Form::utf32le:
        case Form::utf32be: return 4;
        default: return 1;
    }
}

std::size_t readArchiveChar(int codePage, const unsigned char* p, std::size_t avail, std::uint32_t* code) {
    if (avail == 0) {
        *code = 0;
        return 0;
    }
    std::size_t n = 1;
    switch (formOf(codePage).form) {
        case Form::single: *code = p[0]; return 1;
        case Form::doubleByte:
            if (!isLeadByte(codePage, p[0])) {
                *code = p[0];
                return 1;
            }
            n = 2;
            break;
        case Form::utf8:
            if (p[0] < 0x80) {
                *code = p[0];
                return 1;
            }
            n = utf8Length(p[0]);
            break;
        case Form::utf16le:
        case Form::utf16be: {
            // With one byte left, the switch exits with n = 1, and the check below then fails on
            // the unit size of 2, giving a cut character.
            if (avail < 2) break;
            const bool le = formOf(codePage).form == Form::utf16le;
            const std::uint32_t u = le ? (p[0] | (p[1] << 8)) : ((p[0] << 8) | p[1]);
            // A high surrogate with two more bytes behind it is packed with the next unit,
            // whatever that unit is: D83D then DE00 gives 0xD83DDE00. A high surrogate at the very
            // end is returned alone as a two-byte character.
            if (u >= 0xD800 && u <= 0xDBFF && avail >= 4) {
                const std::uint32_t lo = le ? (p[2] | (p[3] << 8)) : ((p[2] << 8) | p[3]);
                *code = (u << 16) | lo;
                return 4;
            }
            *code = u;
            return 2;
        }
        case Form::utf32le:
            if (avail < 4) break;
            *code = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
            return 4;
        case Form::utf32be:
            if (avail < 4) break;
            *code = (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
            return 4;
    }
    // Both the character and one code unit must fit. A double-byte lead with one byte left (n 2,
    // avail 1) fails here.
    if (n <= avail && codeUnitSize(codePage) <= avail) {
        *code = packBytes(p, n);  // a lead byte sets bits above 0xFF
        return n;
    }
    // A character cut by the end of the text: taken whole, never read as a
    // letter, separator or terminator.
    *code = 0xFFFFFFFFu;
    return avail;
}

// Changes only the byte that holds the code's low eight bits: the last byte for big-endian UTF-16
// and UTF-32, the first byte otherwise. Because the code must lie in 'a' to 'z', surrogate pairs
// and cut characters are left alone. For example, 'q' in UTF-16BE (00 71) becomes 00 51.
void upperCaseChar(int codePage, unsigned char* p, std::size_t length, std::uint32_t code) {
    if (code < 'a' || code > 'z') return;
    switch (formOf(codePage).form) {
        case Form::utf16be:
            if (length == 2) p[1] = static_cast<unsigned char>(code - 32);
            break;
        case Form::utf32be:
            if (length == 4) p[3] = static_cast<unsigned char>(code - 32);
            break;
        default: p[0] = static_cast<unsigned char>(code - 32); break;
    }
}

// readArchiveChar never returns 0 while bytes remain, so the loop always advances; a cut character
// takes i straight to avail.
std::size_t archiveTextLength(int codePage, const unsigned char* p, std::size_t avail) {
    std::size_t i = 0;
    while (i < avail) {
        std::uint32_t code;
        const std::size_t n = readArchiveChar(codePage, p + i, avail - i, &code);
        if (isTerminator(codePage, n, code)) break;
        i += n;
    }
    return i;
}

// Each character fills one zero-padded code unit, with the ASCII byte at the low end. For example,
// "ab" in UTF-16BE gives 00 61 00 62 and returns 4. Characters that no longer fit whole are
// dropped.
std::size_t encodeAscii(int codePage, const char* ascii, unsigned char* out, std::size_t outSize) {
    const std::size_t unit = codeUnitSize(codePage);
    const Form form = formOf(codePage).form;
    const bool bigEndian = form == Form::utf16be || form == Form::utf32be;
    std::size_t n = 0;
    for (const char* c = ascii; *c && n + unit <= outSize; ++c) {
        std::memset(out + n, 0, unit);
        out[n + (bigEndian ? unit - 1 : 0)] = static_cast<unsigned char>(*c);
        n += unit;
    }
    return n;
}

long archiveTextToUtf16(int codePage, const unsigned char* src, std::size_t srcBytes, char16_t* dst,
                        std::size_t dstUnits, bool cut) {
    if (dstUnits == 0) return -1;
    iconv_t cd = iconvCache.get(utf16Name, formOf(codePage).iconvName);
    if (cd == noConverter) return -1;
    char* in = const_cast<char*>(reinterpret_cast<const char*>(src));
    std::size_t inLeft = srcBytes;
    char* out = reinterpret_cast<char*>(dst);
    // One unit is held back so the terminator always fits after whatever iconv writes.
    std::size_t outLeft = (dstUnits - 1) * sizeof(char16_t);
    while (inLeft > 0) {
        // iconv returns -1 when it stops early. That is E2BIG for a full output; otherwise it is a
        // sequence it cannot convert or one cut off by the end of the input.
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (!cut) return -1;
        // iconv stops before a character that does not fit, so breaking here cuts the text on a
        // character boundary.
        if (errno == E2BIG) break;
        // A character that does not convert becomes "?".
        if (outLeft < sizeof(char16_t)) break;
        std::uint32_t code;
        // Skips the failing character by the code page's own rules; a character cut by the end
        // takes all remaining bytes.
        const std::size_t n = readArchiveChar(codePage, reinterpret_cast<unsigned char*>(in), inLeft, &code);
        in += n;
        inLeft -= n;
        const char16_t q = u'?';
        std::memcpy(out, &q, sizeof q);
        out += sizeof q;
        outLeft -= sizeof q;
        // Resets the shift state left by the error before the rest is converted.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    const std::size_t units = static_cast<std::size_t>(out - reinterpret_cast<char*>(dst)) / sizeof(char16_t);
    dst[units] = u'\0';
    return static_cast<long>(units);
}

long utf16ToArchiveText(int codePage, const char16_t* src, std::size_t srcUnits, unsigned char* dst,
                        std::size_t dstBytes) {
    const std::size_t unit = codeUnitSize(codePage);
    if (dstBytes < unit) return -1;
    iconv_t cd = iconvCache.get(formOf(codePage).iconvName, utf16Name);
    if (cd == noConverter) return -1;
    char* in = const_cast<char*>(reinterpret_cast<const char*>(src));
    std::size_t inLeft = srcUnits * sizeof(char16_t);
    char* out = reinterpret_cast<char*>(dst);
    // Leaves room for a terminator of one whole code unit, zero-filled after the text.
    std::size_t outLeft = dstBytes - unit;
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) return -1;
    // The flush writes any closing shift sequence before the terminator; a failure here, like the
    // one above, returns -1 with no "?" substitution.
    if (iconv(cd, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) return -1;
    const std::size_t n = static_cast<std::size_t>(out - reinterpret_cast<char*>(dst));
    std::memset(dst + n, 0, unit);
    return static_cast<long>(n);
}

long systemPathToUtf16(const char* src, char16_t* dst, std::size_t dstUnits) {
    if (dstUnits == 0) return -1;
    iconv_t cd = iconvCache.get(utf16Name, "CP932");
    if (cd == noConverter) return -1;
    char* in = const_cast<char*>(src);
    std::size_t inLeft = std::strlen(src);
    char* out = reinterpret_cast<char*>(dst);
    std::size_t outLeft = (dstUnits - 1) * sizeof(char16_t);
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
        // Unlike archive text, a path that does not fit is an error, not a cut.
        if (errno == E2BIG || outLeft < sizeof(char16_t)) return -1;
        // A byte that is not code page 932 keeps its value in the escape range.
        const char16_t escaped = static_cast<char16_t>(0xDC00 | static_cast<unsigned char>(*in));
        std::memcpy(out, &escaped, sizeof escaped);
        out += sizeof escaped;
        outLeft -= sizeof escaped;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    const std::size_t units = static_cast<std::size_t>(out - reinterpret_cast<char*>(dst)) / sizeof(char16_t);
    dst[units] = u'\0';
    return static_cast<long>(units);
}

long utf16ToSystemPath(const char16_t* src, std::size_t srcUnits, char* dst, std::size_t dstBytes) {
    if (dstBytes == 0) return -1;
    std::size_t n = 0;
    std::size_t i = 0;
    while (i < srcUnits) {
        // n + 1 < dstBytes keeps one byte free for the final terminator.
        if (src[i] >= 0xDC80 && src[i] <= 0xDCFF) {
            if (n + 1 >= dstBytes) return -1;
            dst[n++] = static_cast<char>(src[i] & 0xFF);
            ++i;
            continue;
        }
        // Runs between escaped units go through utf16ToArchiveText. Its terminator lands where the
        // next output starts and is overwritten, and its returned length excludes it.
        std::size_t run = i;
        while (run < srcUnits && !(src[run] >= 0xDC80 && src[run] <= 0xDCFF)) ++run;
        const long m = utf16ToArchiveText(932, src + i, run - i, reinterpret_cast<unsigned char*>(dst + n),
                                          dstBytes - n);
        if (m < 0) return -1;
        n += static_cast<std::size_t>(m);
        i = run;
    }
    dst[n] = '\0';
    return static_cast<long>(n);
}

std::size_t utf16Length(const char16_t* text) {
    // The text must end in a zero unit; the count excludes it.
    std::size_t n = 0;
    while (text[n]) ++n;
    return n;
}
