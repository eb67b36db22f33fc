/*
 * Turns key-file text into a KeyTexts record, and a record back into text, both driven by one
 * table of field names, offsets, lengths and alphabets. parseKeyText matches each "name=value"
 * line to a table entry and checks the value's length and characters. It fills a local record and
 * copies it to `out` only when every field has been given exactly once and is valid; the local
 * record is zeroed before it returns. loadKeyFile checks the path, reads the file up to a size
 * cap, parses the bytes, then zeroes its buffer. formatKeyText writes the fields in table order.
 */
#include "data/key_file.h"

#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <cstdio>
#include <cstring>
#include <vector>

KeyTexts keyTexts;

namespace {

enum class Alphabet { base64, capitals };

struct KeyField {
    const char* name;
    std::size_t offset;
    std::size_t length;
    Alphabet alphabet;
};

// The length is the array size minus one, which leaves room for the terminator: dataKey[37] takes
// exactly 36 characters.
#define KEY_FIELD(f, alpha) {#f, offsetof(KeyTexts, f), sizeof(KeyTexts::f) - 1, alpha}
const KeyField keyFields[] = {
    KEY_FIELD(dataKey, Alphabet::base64),    KEY_FIELD(defaultXor, Alphabet::base64),
    KEY_FIELD(tdAXor1, Alphabet::base64),    KEY_FIELD(tdAAes, Alphabet::base64),
    KEY_FIELD(tdAXor2, Alphabet::base64),    KEY_FIELD(tdBXor2, Alphabet::base64),
    KEY_FIELD(startGDAes, Alphabet::base64), KEY_FIELD(gCXor, Alphabet::base64),
    KEY_FIELD(gCAes, Alphabet::base64),      KEY_FIELD(tsAXor, Alphabet::base64),
    KEY_FIELD(tsAAes, Alphabet::base64),     KEY_FIELD(tsBXor, Alphabet::base64),
    KEY_FIELD(gameGDXor, Alphabet::base64),  KEY_FIELD(gameGDAes, Alphabet::base64),
    KEY_FIELD(gLXor, Alphabet::base64),      KEY_FIELD(gLAes, Alphabet::base64),
    KEY_FIELD(opLogXor, Alphabet::base64),   KEY_FIELD(opLogAes, Alphabet::base64),
    KEY_FIELD(archiveKey, Alphabet::base64), KEY_FIELD(archiveDefaultKey, Alphabet::capitals),
};
#undef KEY_FIELD
constexpr std::size_t keyFieldCount = sizeof keyFields / sizeof keyFields[0];

// Capital letters pass in both alphabets; base64 also takes lowercase letters, digits, '+' and
// '/', so a '=' pad character is refused.
bool inAlphabet(char c, Alphabet a) {
    if (c >= 'A' && c <= 'Z') return true;
    if (a == Alphabet::capitals) return false;
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

char* fieldOf(KeyTexts* keys, const KeyField& f) { return reinterpret_cast<char*>(keys) + f.offset; }
const char* fieldOf(const KeyTexts& keys, const KeyField& f) { return reinterpret_cast<const char*>(&keys) + f.offset; }

}  // namespace

// The writes go through a volatile pointer, so the compiler cannot drop them as dead stores before
// the record goes out of scope.
void clearKeyTexts(KeyTexts* keys) {
    volatile unsigned char* p = reinterpret_cast<volatile unsigned char*>(keys);
    for (std::size_t i = 0; i < sizeof *keys; ++i) p[i] = 0;
}

// On failure `out` is not touched and `error` holds the first problem found; on success `error` is
// not written.
int parseKeyText(const char* text, std::size_t size, KeyTexts* out, char* error, std::size_t errorSize) {
    KeyTexts keys{};
    bool seen[keyFieldCount] = {};
    std::size_t pos = 0;
    // A byte-order mark that editors put before UTF-8 text is not part of the first line.
    if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) pos = 3;
    int lineNo = 0;
    int result = 0;
    while (pos < size && result == 0) {
        std::size_t end = pos;
        while (end < size && text[end] != '\n') ++end;
        ++lineNo;
        std::size_t len = end - pos;
        const char* line = text + pos;
        // The newline is skipped here; a last line with no newline gives end == size, so pos
        // passes size and the loop ends.
        pos = end + 1;
        while (len > 0 && (line[len - 1] == '\r' || line[len - 1] == ' ' || line[len - 1] == '\t')) --len;
        if (len == 0 || line[0] == '#') continue;
        const char* eq = static_cast<const char*>(std::memchr(line, '=', len));
        if (!eq) {
            formatText(error, errorSize, "キーファイルの%d行目に「=」がありません。", lineNo);
            result = -1;
            break;
        }
        const std::size_t nameLen = static_cast<std::size_t>(eq - line);
        const char* value = eq + 1;
        // The name runs to the first '='. Any later '=' stays in the value, where the alphabet
        // check refuses it.
        const std::size_t valueLen = len - nameLen - 1;
        std::size_t k = 0;
        // A name must match a table name in full length, so a prefix such as "tdA" matches no
        // entry.
        while (k < keyFieldCount && !(std::strlen(keyFields[k].name) == nameLen &&
                                      std::memcmp(keyFields[k].name, line, nameLen) == 0))
            ++k;
        if (k == keyFieldCount) {
            formatText(error, errorSize, "キーファイルの%d行目のキー名が不明です。", lineNo);
            result = -1;
            break;
        }
        const KeyField& f = keyFields[k];
        if (seen[k]) {
            formatText(error, errorSize, "キーファイルの%d行目の%sは既に指定されています。", lineNo, f.name);
            result = -1;
            break;
        }
        bool ok = valueLen == f.length;
        for (std::size_t i = 0; ok && i < valueLen; ++i) ok = inAlphabet(value[i], f.alphabet);
        if (!ok) {
            // The message gives the key name, the expected length and the alphabet, never the
            // value read.
            formatText(error, errorSize, "キーファイルの%sの値が不正です（%zu文字の%s）。", f.name, f.length,
                       f.alphabet == Alphabet::capitals ? "英大文字" : "base64文字");
            result = -1;
            break;
        }
        std::memcpy(fieldOf(&keys, f), value, valueLen);
        fieldOf(&keys, f)[valueLen] = '\0';
        seen[k] = true;
    }
    // Only the first missing key, in table order, is reported.
    for (std::size_t k = 0; result == 0 && k < keyFieldCount; ++k) {
        if (!seen[k]) {
            formatText(error, errorSize, "キーファイルに%sがありません。", keyFields[k].name);
            result = -1;
        }
    }
    if (result == 0) *out = keys;
    clearKeyTexts(&keys);
    return result;
}

int loadKeyFile(const char* path, KeyTexts* out, char* error, std::size_t errorSize) {
    if (folderExists(path)) {
        formatText(error, errorSize, "キーファイル：%sはファイルではありません。", path);
        return -1;
    }
    FileHandle f(openFile(path, "rb"));
    if (!f) {
        // A file that is there but cannot be opened (no permission, not a
        // regular file) is not missing.
        formatText(error, errorSize, entryExists(path) ? "キーファイル：%sが読めません。" : "キーファイル：%sがありません。",
                   path);
        return -1;
    }
    // One byte more than the cap is read, so n > maxSize shows the file is too large without
    // reading all of it.
    constexpr std::size_t maxSize = 16384;
    std::vector<char> buf(maxSize + 1);
    const std::size_t n = std::fread(buf.data(), 1, buf.size(), f.get());
    int r = -1;
    if (std::ferror(f.get())) formatText(error, errorSize, "キーファイル：%sが読めません。", path);
    else if (n > maxSize) formatText(error, errorSize, "キーファイル：%sが大きすぎます。", path);
    else r = parseKeyText(buf.data(), n, out, error, errorSize);
    // Whatever was read of the keys does not outlive the call.
    volatile char* p = buf.data();
    // Only the n bytes actually read can hold key text.
    for (std::size_t i = 0; i < n; ++i) p[i] = 0;
    return r;
}

long formatKeyText(const KeyTexts& keys, char* out, std::size_t outSize) {
    std::size_t used = 0;
    for (const KeyField& f : keyFields) {
        const int n = std::snprintf(out + used, outSize - used, "%s=%s\n", f.name, fieldOf(keys, f));
        // snprintf returns the full length it wanted, so used + n >= outSize means the text was
        // cut, or would fill the buffer up to its last byte. The length returned leaves out the
        // terminator.
        if (n < 0 || used + static_cast<std::size_t>(n) >= outSize) return -1;
        used += static_cast<std::size_t>(n);
    }
    return static_cast<long>(used);
}
