/*
 * Checks `loadKeyFile`, which reads a text file of name=value lines into a KeyTexts struct, and
 * `clearKeyTexts`. A table of variants built from one valid text covers accepted forms (CR LF,
 * comments, blank lines, no final break, a UTF-8 byte-order mark) and refused ones, each with the
 * part of the CP932 message it must produce. On every refusal the message must contain no key
 * value and the output struct must be left all zero. A missing file, a folder and a FIFO each get
 * their own message.
 */
#include "data/key_file.h"
#include "platform/sys/paths.h"

#include "start_data_fixture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Every key value of a key set, to make sure none shows up in a message.
std::vector<std::string> keyValues(const std::string& text) {
    // Only lines with '=' that do not start with '#' count. At most 8 characters after the sign
    // are kept, enough to spot a key leaking into a message.
    std::vector<std::string> values;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // A last line without a break runs to the end of the text.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos && line[0] != '#') values.push_back(line.substr(eq + 1, 8));
        pos = end + 1;
    }
    return values;
}

// The text must contain name= followed by a line break. The line from name= up to that break is
// replaced, and the break itself is kept.
std::string replaceLine(const std::string& text, const std::string& name, const std::string& line) {
    const std::size_t at = text.find(name + "=");
    const std::size_t end = text.find('\n', at);
    return text.substr(0, at) + line + text.substr(end);
}

// Inserts a CR before every LF, so "a\nb" becomes "a\r\nb".
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST(KeyFile, Table) {
    const KeyTexts keys = makeTestKeys(7);
    const std::string good = keyFileText(keys);
    // The whole dataKey line without its break, reused to make an overlong value and a repeated
    // line.
    const std::string dataLine = good.substr(good.find("dataKey="), good.find('\n', good.find("dataKey=")) - good.find("dataKey="));
    // In the "key named twice" case, the lines from tdAXor2 onward of a text with a new tdAXor2
    // value are appended, so the name repeats with a different value.
    const struct Case {
        const char* what;
        std::string text;
        int result;
        const char8_t* message;  // part of the message, UTF-8
    } cases[] = {
        {"good", good, 0, u8""},
        {"CR LF", crlf(good), 0, u8""},
        {"comments and blank lines", "# keys of the demo\n\n" + good + "#end\n", 0, u8""},
        {"no final line break", good.substr(0, good.size() - 1), 0, u8""},
        {"missing key", replaceLine(good, "gCAes", "# gone"), -1, u8"gCAesがありません"},
        {"key too short", replaceLine(good, "tdAAes", "tdAAes=ABCDEFGHIJKLMNO"), -1, u8"tdAAesの値が不正"},
        {"key too long", replaceLine(good, "dataKey", dataLine + "A"), -1, u8"dataKeyの値が不正"},
        {"bad alphabet", replaceLine(good, "gCXor", "gCXor=ABCDEFGHIJKLMNOPQRSTUVWXYZabc-"), -1, u8"gCXorの値が不正"},
        {"archive default key in small letters", replaceLine(good, "archiveDefaultKey", "archiveDefaultKey=abcdefgh"),
         -1, u8"archiveDefaultKeyの値が不正"},
        {"unknown name", good + "extraKey=ABCDEFGHIJKLMNOP\n", -1, u8"キー名が不明"},
        {"no equals sign", good + "tdAAes ABCDEFGHIJKLMNOP\n", -1, u8"「=」がありません"},
        {"empty file", "", -1, u8"dataKeyがありません"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + good, 0, u8""},
        {"key named twice", good + replaceLine(good, "tdAXor2", "tdAXor2=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef").substr(
                                       good.find("tdAXor2=")),
         -1, u8"tdAXor2は既に指定されています"},
        {"same key and value twice", good + dataLine + "\n", -1, u8"dataKeyは既に指定されています"},
    };
    // The values come from the good text, so every refused case can be checked for leaked values.
    const std::vector<std::string> values = keyValues(good);
    for (const Case& c : cases) {
        // Each case gets its own folder, so no earlier case's file is seen.
        TempDir dir;
        dir.write("Re2022k.cnf", c.text);
        KeyTexts out{};
        char error[256] = "";
        EXPECT_EQ(loadKeyFile("Re2022k.cnf", &out, error, sizeof error), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(std::memcmp(&out, &keys, sizeof keys), 0) << c.what;
            continue;
        }
        EXPECT_NE(std::string(error).find(cp932(c.message)), std::string::npos) << c.what;
        for (const std::string& v : values) EXPECT_EQ(std::string(error).find(v), std::string::npos) << c.what;
        // After a refusal, every byte of out must still be zero.
        for (char ch : std::string(reinterpret_cast<const char*>(&out), sizeof out)) ASSERT_EQ(ch, 0) << c.what;
    }
}

TEST(KeyFile, MissingFile) {
    TempDir dir;
    KeyTexts out{};
    char error[256] = "";
    // Without any file, the message names the key file and says it is missing.
    EXPECT_EQ(loadKeyFile("Re2022k.cnf", &out, error, sizeof error), -1);
    EXPECT_NE(std::string(error).find(cp932(u8"キーファイル：Re2022k.cnfがありません。")), std::string::npos);
}

TEST(KeyFile, FolderIsNotAFile) {
    TempDir dir;
    ASSERT_EQ(makeFolder("Re2022k.cnf"), 0);
    KeyTexts out{};
    char error[256] = "";
    EXPECT_EQ(loadKeyFile("Re2022k.cnf", &out, error, sizeof error), -1);
    EXPECT_NE(std::string(error).find(cp932(u8"キーファイル：Re2022k.cnfはファイルではありません。")), std::string::npos);
}

// A key file that is there but cannot be opened is not reported missing;
// a FIFO in its place is refused at once.
TEST(KeyFile, NotARegularFileCannotBeRead) {
    TempDir dir;
    // A FIFO exists under the name but is not a regular file, so it is reported as unreadable, not
    // missing.
    dir.makeFifo("Re2022k.cnf");
    KeyTexts out{};
    char error[256] = "";
    EXPECT_EQ(loadKeyFile("Re2022k.cnf", &out, error, sizeof error), -1);
    EXPECT_NE(std::string(error).find(cp932(u8"キーファイル：Re2022k.cnfが読めません。")), std::string::npos);
}

TEST(KeyFile, ClearKeyTexts) {
    KeyTexts keys = makeTestKeys(3);
    // Clearing must zero every byte of the struct.
    clearKeyTexts(&keys);
    for (char ch : std::string(reinterpret_cast<const char*>(&keys), sizeof keys)) ASSERT_EQ(ch, 0);
}

}  // namespace
